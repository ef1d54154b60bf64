import QtQuick 2.15
import "."

// Tooltip near the mouse, kept inside its parent, hidden after 2 seconds
// unless held (shown for as long as the pointer rests on its control).
// A text wider than the parent wraps, so that it shows whole.
Rectangle {
    id: id_tip
    objectName: "tool_tip"
    visible: false
    z: 1000
    width: Math.min(id_tip.measure.implicitWidth, parent ? Math.max(40, parent.width - 16) : id_tip.measure.implicitWidth) + 12
    height: id_text.implicitHeight + 8
    color: ItemCommonClr.clrTitleBackground
    border.color: ItemCommonClr.clrTextBroder

    // The text's width unwrapped (its widest line); not a child item, so
    // the tip's children are what it shows.
    property Text measure: Text {
        textFormat: Text.PlainText
        font: id_text.font
        text: id_text.text
    }
    Text {
        id: id_text
        x: 6
        y: 4
        width: id_tip.width - 12
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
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

    function place(x, y, text, b_held) {
        if (text === undefined || text === "")
            return
        id_text.text = text
        // Beside the pointer, on its other side where the tip would leave the parent.
        var at = parent ? ItemCommonDef.beside_pointer(x, y, width, height, Qt.rect(0, 0, parent.width, parent.height), 10)
                        : Qt.point(x + 10, y + 10)
        id_tip.x = Math.max(0, at.x)
        id_tip.y = Math.max(0, at.y)
        id_tip.visible = true
        if (b_held === true)
            id_hide_timer.stop()
        else
            id_hide_timer.restart()
    }

    function show_tip(text, b_held) {
        var pos = GlobalFunction.get_mouse_pos()
        if (parent)
            pos = parent.mapFromGlobal(pos.x, pos.y)
        place(pos.x, pos.y, text, b_held)
    }

    function show_tip_ext(x, y, item, text, b_held) {
        var pos = parent ? item.mapToItem(parent, x, y) : Qt.point(x, y)
        place(pos.x, pos.y, text, b_held)
    }

    // A shown tip takes its control's new text where it stands.
    function set_text(text) {
        id_text.text = text
        if (parent)
            id_tip.x = Math.max(0, Math.min(id_tip.x, parent.width - width))
    }

    function hide_tip() {
        id_hide_timer.stop()
        id_tip.visible = false
    }
}
