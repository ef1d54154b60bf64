import QtQuick 2.15
import "../common"

// The settings panel beside a chart: a column that scrolls by the wheel and
// by a bar while it is taller than the panel. Items declared in it go into
// the column.
Item {
    id: id_side
    // Pixels at the right edge kept clear for what lies over them (a
    // window's resizing edge).
    property int nRightReserve: 0
    property alias contentY: id_flick.contentY
    readonly property alias moving: id_flick.moving
    default property alias content: id_column.data

    // Scrolls the least that shows the whole of an item of the column (the
    // top of one taller than the panel).
    function reveal(item) {
        var top = item.mapToItem(id_flick.contentItem, 0, 0).y
        var y = id_flick.contentY
        if (top + item.height > y + id_flick.height) y = top + item.height - id_flick.height
        if (top < y) y = top
        id_flick.contentY = Math.max(0, y)
    }

    ItemFlickWheelArea {
        anchors.fill: parent
        flick: id_flick
    }
    Flickable {
        id: id_flick
        anchors.fill: parent
        clip: true
        interactive: false
        contentHeight: id_column.height + 12
        Column {
            id: id_column
            x: 8
            y: 6
            width: id_flick.width - 16 - (id_bar.visible ? id_side.nRightReserve + 4 : 0)
            spacing: 10
        }
    }
    ItemFlickBar {
        id: id_bar
        objectName: id_side.objectName + "_bar"
        anchors { right: parent.right; rightMargin: id_side.nRightReserve }
        flick: id_flick
    }
}
