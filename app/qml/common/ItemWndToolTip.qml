import QtQuick 2.15
import QtQuick.Window 2.15
import "."

// Tooltip as a frameless window, for use inside other windows; (x, y) are
// screen positions and the tip stays inside the window it belongs to. A tip
// goes after two seconds, unless held: a readout that follows the pointer
// stays until hide_tip (the pointer left what it reads).
Window {
    id: id_tip
    flags: Qt.ToolTip | Qt.FramelessWindowHint
    visible: false
    width: id_text.implicitWidth + 12
    height: id_text.implicitHeight + 8
    color: ItemCommonClr.clrTitleBackground
    readonly property alias strText: id_text.text

    Text {
        id: id_text
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextSecLv
        font.pixelSize: 12
    }
    Timer {
        id: id_hide_timer
        objectName: "timer_tip_hide"
        interval: 2000
        onTriggered: id_tip.visible = false
    }

    function show_tip_plus(x, y, text, b_held) {
        if (text === undefined || text === "")
            return
        id_text.text = text
        var at = ItemCommonDef.beside_pointer(x, y, width, height, ItemCommonDef.popup_area(x, y, transientParent), 10)
        id_tip.x = at.x
        id_tip.y = at.y
        id_tip.visible = true
        if (b_held === true)
            id_hide_timer.stop()
        else
            id_hide_timer.restart()
    }
    function show_tip(text, b_held) {
        var pos = GlobalFunction.get_mouse_pos()
        show_tip_plus(pos.x, pos.y, text, b_held)
    }
    function show_tip_ext(x, y, item, text, b_held) {
        var pos = item.mapToGlobal(x, y)
        show_tip_plus(pos.x, pos.y, text, b_held)
    }
    function hide_tip() {
        id_hide_timer.stop()
        id_tip.visible = false
    }
}
