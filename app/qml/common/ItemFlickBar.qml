import QtQuick 2.15
import "."

// Where a Flickable's view lies in its content: a track along one side of
// the item's parent, anchored by the user, with a handle shown while the
// view does not show the content whole; dragging the handle scrolls. The
// handle keeps a length a pointer can catch however long the content.
Item {
    id: id_bar
    property Flickable flick: null
    property bool vertical: true
    readonly property real track: vertical ? height : width
    readonly property real ratio: flick === null ? 1
                                  : Math.min(1, vertical ? flick.visibleArea.heightRatio : flick.visibleArea.widthRatio)
    readonly property real handle: Math.min(track, Math.max(20, ratio * track))
    // Content pixels per pixel the handle moves.
    readonly property real scale: flick === null || track <= handle ? 0
                                  : (vertical ? flick.contentHeight - flick.height : flick.contentWidth - flick.width)
                                    / (track - handle)

    width: vertical ? 8 : (parent ? parent.width : 0)
    height: vertical ? (parent ? parent.height : 0) : 8
    visible: flick !== null && ratio < 1

    Rectangle {
        readonly property real at: id_bar.flick === null || id_bar.ratio >= 1 ? 0
            : Math.max(0, Math.min(1, (id_bar.vertical ? id_bar.flick.visibleArea.yPosition
                                                        : id_bar.flick.visibleArea.xPosition) / (1 - id_bar.ratio)))
                                   * (id_bar.track - id_bar.handle)
        x: id_bar.vertical ? 0 : at
        y: id_bar.vertical ? at : 0
        width: id_bar.vertical ? 8 : id_bar.handle
        height: id_bar.vertical ? id_bar.handle : 8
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
                        f.contentY + (mouse.y - press_at) * id_bar.scale))
                else
                    f.contentX = Math.max(0, Math.min(f.contentWidth - f.width,
                        f.contentX + (mouse.x - press_at) * id_bar.scale))
            }
        }
    }
}
