import QtQuick 2.15
import QtQuick.Window 2.15
import "../common"
import "."

// A modal message over its parent: show_message for information, ask for a
// yes/no question whose yes runs the given function. The text is a function
// that words it, so that it follows a language switch; one given as a
// string closes at a switch (as No), as it would stay in its old language.
Rectangle {
    id: id_message
    objectName: "rule_message"
    property string ms_text: ""
    property var m_text: null
    property bool mb_question: false
    property var m_on_yes: null

    anchors.fill: parent
    color: "#40000000"
    visible: false
    z: 100

    // The keys come to it while it shows: Escape answers No (or closes a
    // message), Enter closes a message. Focus goes back where it was.
    property var m_focus_before: null
    onVisibleChanged: {
        if (visible) {
            m_focus_before = Window.activeFocusItem
            forceActiveFocus()
        } else if (m_focus_before !== null) {
            m_focus_before.forceActiveFocus()
            m_focus_before = null
        }
    }
    Keys.onEscapePressed: { visible = false; m_on_yes = null }
    Keys.onReturnPressed: if (!mb_question) visible = false
    Keys.onEnterPressed: if (!mb_question) visible = false

    function show_message(text) { open_message(text, false, null) }
    function ask(text, on_yes) { open_message(text, true, on_yes) }
    function open_message(text, question, on_yes) {
        m_text = typeof text === "function" ? text : null
        if (m_text) ms_text = Qt.binding(m_text)
        else ms_text = text
        mb_question = question
        m_on_yes = on_yes
        visible = true
    }
    // A text made by a function is bound to it, and so worded anew at a
    // language switch; one given as a finished text closes.
    function follow_language() {
        if (!visible || m_text !== null) return
        visible = false
        m_on_yes = null
    }
    Connections {
        target: HTranslator
        function onSig_language_changed() { id_message.follow_language() }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    // A longer text makes the box taller, up to its parent, and scrolls
    // beyond; the buttons stay below it.
    Rectangle {
        width: 340
        height: Math.max(150, Math.min(id_message.height - 20, id_text.implicitHeight + 16 + 56))
        anchors.centerIn: parent
        color: ItemCommonClr.clrBackground
        border.width: 1
        border.color: ItemCommonClr.clrTextBroder

        Flickable {
            id: id_text_area
            objectName: "rule_message_text_area"
            anchors { fill: parent; margins: 16; bottomMargin: 56 }
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, id_text.implicitHeight)
            boundsBehavior: Flickable.StopAtBounds
            interactive: id_text.implicitHeight > height
            Text {
                id: id_text
                objectName: "rule_message_text"
                width: id_text_area.width
                height: id_text_area.contentHeight
                color: ItemCommonClr.clrTextButton
                font.pixelSize: 12
                // Long file names break anywhere.
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: id_message.ms_text
            }
        }
        ItemFlickBar {
            flick: id_text_area
            anchors { left: id_text_area.right; leftMargin: 4; top: id_text_area.top; bottom: id_text_area.bottom }
        }
        Row {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 14
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            ItemRuleButton {
                objectName: "rule_message_yes"
                text: id_message.mb_question ? ItemRuleText.strYes : ItemRuleText.strOK
                onClicked: {
                    const on_yes = id_message.m_on_yes
                    id_message.visible = false
                    id_message.m_on_yes = null
                    if (on_yes) {
                        on_yes()
                    }
                }
            }
            ItemRuleButton {
                objectName: "rule_message_no"
                visible: id_message.mb_question
                text: ItemRuleText.strNo
                onClicked: id_message.visible = false
            }
        }
    }
}
