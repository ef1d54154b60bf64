import QtQuick 2.15
import "."

// Where a Flickable's view lies in its content: a track along one side of
// the item's parent, anchored by the user, with a handle shown while the
// view does not show the content whole; dragging the handle scrolls.
Item {
    id: id_bar
    property Flickable flick: null
    property bool vertical: true
    readonly property real track: vertical ? height : width

    width: vertical ? 8 : (parent ? parent.width : 0)
    height: vertical ? (parent ? parent.height : 0) : 8
    visible: flick !== null && (vertical ? flick.visibleArea.heightRatio : flick.visibleArea.widthRatio) < 1

    Rectangle {
        x: id_bar.vertical || id_bar.flick === null ? 0 : id_bar.flick.visibleArea.xPosition * id_bar.track
        y: !id_bar.vertical || id_bar.flick === null ? 0 : id_bar.flick.visibleArea.yPosition * id_bar.track
        width: id_bar.vertical ? 8 : (id_bar.flick !== null ? id_bar.flick.visibleArea.widthRatio * id_bar.track : 0)
        height: !id_bar.vertical ? 8 : (id_bar.flick !== null ? id_bar.flick.visibleArea.heightRatio * id_bar.track : 0)
        radius: 4
        color: ItemCommonClr.clrTextBroder

        MouseArea {
            property real press_at: 0
            anchors.fill: parent
            onPressed: press_at = id_bar.vertical ? mouse.y : mouse.x
            onPositionChanged: {
                const f = id_bar.flick
                if (id_bar.vertical)
                    f.contentY = Math.max(0, Math.min(f.contentHeight - f.height,
                        f.contentY + (mouse.y - press_at) * f.contentHeight / id_bar.track))
                else
                    f.contentX = Math.max(0, Math.min(f.contentWidth - f.width,
                        f.contentX + (mouse.x - press_at) * f.contentWidth / id_bar.track))
            }
        }
    }
}
