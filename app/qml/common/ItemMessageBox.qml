import QtQuick 2.15
import QtQuick.Window 2.15
import "."

// Window-modal message box: one OK button, OK and Cancel for a choice, or
// Save, Don't save and Cancel for unsaved changes (type 2). sig_return gives
// 1 for OK or Save, 2 for Don't save, 0 for Cancel or close, the box type and
// the item. The text is a string, or a function that words it: such a text
// follows a language switch; a message given as a string closes at one, as
// it would stay in the language it was made in.
Window {
    id: id_box
    property int nType: -1
    property var curItem: null
    property string strText: ""
    property var fnText: null
    // The height asked for; a longer text makes the box taller, up to the
    // window it belongs to (else its screen), and scrolls beyond.
    property int nAskedHeight: 160
    readonly property int nMaxHeight: Math.max(nAskedHeight,
        (transientParent ? transientParent.height : Screen.desktopAvailableHeight) - 40)

    signal sig_return(int result, int type, var item)

    width: 250
    height: Math.min(nMaxHeight, Math.max(nAskedHeight,
        id_title.height + id_text.implicitHeight + id_buttons.height + 12 * 3))
    visible: false
    modality: Qt.WindowModal
    flags: Qt.Dialog | Qt.FramelessWindowHint
    color: ItemCommonClr.clrBackground
    title: ItemCommonText.strTextWarningTitle

    onVisibleChanged: if (!visible) { nType = -1; fnText = null }

    function show_message_box(text) { show_message_box_width(text, 250, 160) }
    function show_message_box_width(text, w, h) {
        open_box(0, null, text, w, h)
    }
    function show_choose_box(item, text) { show_choose_box_width(item, text, 250) }
    function show_choose_box_width(item, text, w) {
        open_box(1, item, text, w, 160)
    }
    function show_save_box(item, text) {
        open_box(2, item, text, 360, 170)
    }
    function open_box(type, item, text, w, h) {
        fnText = typeof text === "function" ? text : null
        if (fnText) strText = Qt.binding(fnText)
        else strText = text
        curItem = item
        width = w
        nAskedHeight = h
        // Centred over the window it belongs to, else over its screen.
        if (transientParent) {
            ItemCommonDef.centre_dialog(id_box)
        } else {
            x = Screen.virtualX + (Screen.width - w) / 2
            y = Screen.virtualY + (Screen.height - h) / 2
        }
        nType = type
        visible = true
    }
    // A text made by a function is bound to it, and so worded anew at a
    // language switch; a message given as a finished text closes.
    function follow_language() {
        if (visible && fnText === null && nType === 0) finish(0)
    }
    function finish(result) {
        var type = nType
        var item = curItem
        visible = false
        sig_return(result, type, item)
    }

    Connections {
        target: HTranslator
        function onSig_language_changed() { id_box.follow_language() }
    }

    ItemDialogWindowKeys { onSig_escape: id_box.finish(0) }
    ItemWndHead {
        id: id_title
        strTitle: id_box.title
        closeObjectName: "message_box_close"
        onSig_close: id_box.finish(0)
    }
    Flickable {
        id: id_text_area
        objectName: "message_box_text_area"
        anchors { left: parent.left; right: parent.right; top: id_title.bottom; bottom: id_buttons.top; margins: 12 }
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, id_text.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        interactive: id_text.implicitHeight > height
        Text {
            id: id_text
            objectName: "message_box_text"
            width: id_text_area.width
            height: id_text_area.contentHeight
            // Long file names break anywhere.
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: id_box.strText
            color: ItemCommonClr.clrTextSecLv
            font.pixelSize: 12
        }
    }
    ItemFlickBar {
        flick: id_text_area
        // In the margin beside the text.
        anchors { left: id_text_area.right; leftMargin: 2; top: id_text_area.top; bottom: id_text_area.bottom }
    }
    Row {
        id: id_buttons
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        spacing: 16
        ItemCustomBtnNormal {
            objectName: "message_box_ok"
            strText: id_box.nType === 2 ? ItemCommonText.strTextSave : ItemCommonText.strTextOK
            onSig_btn_release: id_box.finish(1)
        }
        ItemCustomBtnNormal {
            objectName: "message_box_discard"
            visible: id_box.nType === 2
            strText: ItemCommonText.strTextDiscard
            onSig_btn_release: id_box.finish(2)
        }
        ItemCustomBtnNormal {
            objectName: "message_box_cancel"
            visible: id_box.nType >= 1
            strText: ItemCommonText.strTextCancel
            onSig_btn_release: id_box.finish(0)
        }
    }
}
