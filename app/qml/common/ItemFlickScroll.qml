import QtQuick 2.15
import "."

// The scroll bar and keys of a list, grid or other Flickable. Placed beside
// the Flickable (same parent) it covers it: it shows the bar along the right
// side (the bottom for a view that scrolls across), takes the focus when the
// Flickable is pressed, and then scrolls it by Home, End, Page Up/Down and
// the arrows along its direction. Presses go on to the content below.
Item {
    id: id_scroll
    property Flickable flick: null
    property bool vertical: true
    property real lineStep: 40
    // False where the page's own arrow keys go on past the view (the
    // picture strip: they walk the pictures, and the strip follows).
    property bool arrowKeys: true

    anchors.fill: flick
    z: flick ? flick.z + 1 : 0
    visible: flick !== null && flick.visible

    // Scrolls by the key pressed; other keys go on to the items around.
    function scroll_key(event) {
        const f = flick
        if (f === null || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)))
            return
        const page = Math.max(lineStep, (vertical ? f.height : f.width) - lineStep)
        const back = vertical ? Qt.Key_Up : Qt.Key_Left
        const ahead = vertical ? Qt.Key_Down : Qt.Key_Right
        switch (event.key) {
        case Qt.Key_Home: to_start(); break
        case Qt.Key_End: to_end(); break
        case Qt.Key_PageUp: move(-page); break
        case Qt.Key_PageDown: move(page); break
        case back: if (!arrowKeys) return; move(-lineStep); break
        case ahead: if (!arrowKeys) return; move(lineStep); break
        default: return
        }
        event.accepted = true
    }
    function move(by) {
        const f = flick
        if (vertical)
            f.contentY = Math.max(f.originY, Math.min(f.originY + f.contentHeight - f.height, f.contentY + by))
        else
            f.contentX = Math.max(f.originX, Math.min(f.originX + f.contentWidth - f.width, f.contentX + by))
    }
    function to_start() {
        if (typeof flick.positionViewAtBeginning === "function")
            flick.positionViewAtBeginning()
        else
            move(-(vertical ? flick.contentHeight : flick.contentWidth))
    }
    // A view's content size is an estimate until the delegates near the end
    // are made: the last item is then brought in whole.
    function to_end() {
        if (typeof flick.positionViewAtEnd === "function") {
            flick.positionViewAtEnd()
            if (flick.count > 0)
                flick.positionViewAtIndex(flick.count - 1, ListView.Contain)
        } else
            move(vertical ? flick.contentHeight : flick.contentWidth)
    }

    Keys.onPressed: scroll_key(event)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: {
            id_scroll.forceActiveFocus()
            mouse.accepted = false
        }
    }
    ItemFlickBar {
        x: id_scroll.vertical ? id_scroll.width - width : 0
        y: id_scroll.vertical ? 0 : id_scroll.height - height
        flick: id_scroll.flick
        vertical: id_scroll.vertical
    }
}
