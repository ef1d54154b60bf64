import QtQuick 2.15
import "."

// A table's column heading (the header delegate of the shared table style):
// elided, and whole in a tool tip while the pointer rests on it. The
// heading's own mouse area takes the hover; styleData tells it.
Rectangle {
    height: 26
    color: ItemCommonClr.clrPropertyTitleBackground
    border.color: ItemCommonClr.clrScrollBorder
    ItemElidedText {
        objectName: "table_heading"
        anchors.fill: parent
        anchors.leftMargin: 4
        hoverArea: styleData
        verticalAlignment: Text.AlignVCenter
        text: styleData.value === undefined ? "" : styleData.value
        color: ItemCommonClr.clrTextLabel
        font.pixelSize: 12
    }
}
