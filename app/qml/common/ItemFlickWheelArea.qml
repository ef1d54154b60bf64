import QtQuick 2.15

// Scrolls a non-interactive Flickable by the wheel, in steps that follow
// the wheel at once (shift or a sideways wheel scrolls across). Placed under
// the Flickable, it takes the wheel events its content leaves.
MouseArea {
    property Flickable flick: null

    acceptedButtons: Qt.NoButton
    onWheel: {
        if (flick === null) return
        const across = (wheel.modifiers & Qt.ShiftModifier) || wheel.angleDelta.x !== 0
        const delta = across && wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y
        if (across)
            flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width, flick.contentX - delta / 2))
        else
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, flick.contentY - delta / 2))
    }
}
