import QtQuick 2.15
import "."

// A table's cell (the item delegate of the shared table style): elided, and
// whole in a tool tip while the pointer rests on it. Made in the cell's
// loader, which gives styleData.
Rectangle {
    color: styleData.selected ? ItemCommonClr.clrPress : ItemCommonClr.clrClientBackground
    ItemElidedText {
        objectName: "table_cell"
        anchors.fill: parent
        anchors.leftMargin: 4
        verticalAlignment: Text.AlignVCenter
        text: styleData.value === undefined ? "" : styleData.value
        color: ItemCommonClr.clrTextSecLv
        font.pixelSize: 12
    }
}
