import QtQuick 2.15
import QtQuick.Window 2.15

// Closes a pop-up on Escape and on a press outside it: while the pop-up is
// shown, a layer over its whole window takes the keys and the presses that
// miss the pop-up; a press inside passes through to it.
MouseArea {
    id: id_closer
    property Item popup: null
    signal sig_close()

    parent: popup !== null && popup.Window.window !== null ? popup.Window.window.contentItem : null
    anchors.fill: parent
    z: 100000
    visible: popup !== null && popup.visible
    acceptedButtons: Qt.AllButtons
    onVisibleChanged: if (visible) forceActiveFocus()
    onPressed: {
        const at = mapToItem(id_closer.popup, mouse.x, mouse.y)
        if (at.x >= 0 && at.y >= 0 && at.x < id_closer.popup.width && at.y < id_closer.popup.height) {
            mouse.accepted = false
            return
        }
        id_closer.sig_close()
    }
    Keys.onEscapePressed: id_closer.sig_close()
}
