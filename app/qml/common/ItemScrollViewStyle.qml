import QtQuick 2.15
import "."
import "styles"

// Scroll bars of the dark theme.
ThemeScrollViewStyle {
    clrHandle: ItemCommonClr.clrTextBroder
    clrPress: ItemCommonClr.clrPress
    clrHover: ItemCommonClr.clrHover
    clrTrack: ItemCommonClr.clrScrollBorder
}
