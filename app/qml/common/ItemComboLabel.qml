import QtQuick 2.15
import "."

// The entry a list box shows (the label of the shared list box style):
// elided, and whole in a tool tip while the pointer rests on the box, whose
// own mouse area takes the hover.
ItemElidedText {
    // The list box shown.
    property var combo: null

    hoverArea: combo
    verticalAlignment: Text.AlignVCenter
    text: combo ? combo.currentText : ""
    color: ItemCommonClr.clrTextButton
    font.pixelSize: 12
}
