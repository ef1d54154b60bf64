import QtQuick 2.15
import QtQuick.Controls.Styles 1.4

// Scroll bars of the dark theme. It lives apart from the common folder, whose
// singleton ItemBtnAllStyle instantiates it, so that the two do not import
// each other; the colours are handed in.
ScrollViewStyle {
    property color clrHandle
    property color clrPress
    property color clrHover
    property color clrTrack

    transientScrollBars: false
    handle: Rectangle {
        implicitWidth: 8
        implicitHeight: 8
        radius: 4
        color: styleData.pressed ? clrPress : (styleData.hovered ? clrHover : clrHandle)
    }
    scrollBarBackground: Rectangle {
        implicitWidth: 10
        implicitHeight: 10
        color: clrTrack
    }
    decrementControl: Item {}
    incrementControl: Item {}
    corner: Rectangle { color: clrTrack }
}
