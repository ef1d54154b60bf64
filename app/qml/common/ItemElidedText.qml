import QtQuick 2.15
import "."

// A one-line text that elides when its width falls short of it, and then
// shows itself whole as a tool tip. The text may come from outside (a file,
// a camera): label and tip show its control and format characters written
// visibly, so that a right-to-left override cannot reorder what follows.
Item {
    id: id_text
    // The text as it was given; what is shown is its visible form.
    property string text: ""
    // A mouse area over the text that takes the hover itself (a row's), a
    // control with a `hovered` state, or null: the text then watches the
    // pointer on its own.
    property var hoverArea: null
    readonly property bool bHovered: hoverArea === null ? id_mouse.containsMouse
                                     : hoverArea.containsMouse !== undefined ? hoverArea.containsMouse
                                     : hoverArea.hovered === true
    // The shown label's looks and state, set as on a Text.
    property alias color: id_label.color
    property alias font: id_label.font
    property alias elide: id_label.elide
    property alias textFormat: id_label.textFormat
    property alias horizontalAlignment: id_label.horizontalAlignment
    property alias verticalAlignment: id_label.verticalAlignment
    property alias wrapMode: id_label.wrapMode
    property alias maximumLineCount: id_label.maximumLineCount
    property alias leftPadding: id_label.leftPadding
    property alias rightPadding: id_label.rightPadding
    readonly property alias truncated: id_label.truncated
    readonly property alias contentWidth: id_label.contentWidth
    readonly property alias strShown: id_label.text

    implicitWidth: id_label.implicitWidth
    implicitHeight: id_label.implicitHeight

    Text {
        id: id_label
        anchors.fill: parent
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: GlobalFunction.shown_text(id_text.text)
    }
    MouseArea {
        id: id_mouse
        anchors.fill: parent
        hoverEnabled: id_label.truncated && id_text.hoverArea === null
        acceptedButtons: Qt.NoButton
    }
    ItemHoverTip {
        // Where the pointer is, in the text's own coordinates.
        readonly property point ptAt: id_text.hoverArea !== null && id_text.hoverArea.mouseX !== undefined
                                      ? id_text.hoverArea.mapToItem(id_text, id_text.hoverArea.mouseX, id_text.hoverArea.mouseY)
                                      : Qt.point(id_mouse.mouseX, id_mouse.mouseY)
        text: id_label.truncated ? id_label.text : ""
        hovered: id_text.bHovered
        mouseX: ptAt.x
        mouseY: ptAt.y
    }
}
