import QtQuick 2.15
import "."

// A one-line text that elides when its width falls short of it, and then
// shows itself whole as a tool tip.
Text {
    id: id_text
    // A mouse area over the text that takes the hover itself (a row's), or
    // null: the text then watches the pointer on its own.
    property var hoverArea: null
    readonly property bool bHovered: hoverArea !== null ? hoverArea.containsMouse : id_mouse.containsMouse

    elide: Text.ElideRight
    textFormat: Text.PlainText

    MouseArea {
        id: id_mouse
        anchors.fill: parent
        hoverEnabled: id_text.truncated && id_text.hoverArea === null
        acceptedButtons: Qt.NoButton
    }
    ItemHoverTip {
        text: id_text.truncated ? id_text.text : ""
        hovered: id_text.bHovered
        mouseX: id_text.hoverArea !== null ? id_text.hoverArea.mapToItem(id_text, id_text.hoverArea.mouseX, 0).x : id_mouse.mouseX
        mouseY: id_text.hoverArea !== null ? id_text.hoverArea.mapToItem(id_text, 0, id_text.hoverArea.mouseY).y : id_mouse.mouseY
    }
}
