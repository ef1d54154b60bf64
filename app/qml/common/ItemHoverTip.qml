import QtQuick 2.15
import QtQuick.Window 2.15
import "."

// The tool tip of the control it fills: shows its text, control and format
// characters written visibly, for as long as the pointer rests on the
// control, and goes with the control. The tip sits in the window's content
// item so that no box of the control clips it.
Item {
    id: id_hover
    // The text shown; nothing is shown while it is empty.
    property string text: ""
    // Bound to the control's hover state; the pointer's place in the control.
    property bool hovered: false
    property real mouseX: 0
    property real mouseY: 0

    anchors.fill: parent

    onVisibleChanged: if (!visible && id_tip && id_tip.item) id_tip.item.hide_tip()
    // A text that changes under a resting pointer (a clock, a state) shows
    // as it is now.
    onTextChanged: {
        if (!hovered || !id_tip || !id_tip.item || !id_tip.item.visible) return
        if (text === "") id_tip.item.hide_tip()
        else id_tip.item.set_text(GlobalFunction.shown_text(text))
    }
    onHoveredChanged: {
        if (hovered && text !== "") {
            id_tip.active = true
            id_tip.item.show_tip_ext(mouseX, mouseY, id_hover, GlobalFunction.shown_text(text), true)
        } else if (id_tip && id_tip.item) {
            id_tip.item.hide_tip()
        }
    }

    // Made at the first hover that has a text to show: a window holds many
    // controls with tips, and few of them are ever hovered.
    Loader {
        id: id_tip
        active: false
        sourceComponent: ItemToolTip {
            objectName: "hover_tip"
            parent: id_hover.Window.contentItem
        }
    }
}
