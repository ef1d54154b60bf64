import QtQuick 2.15
import QtQuick.Window 2.15

// The keys of a dialog window from the moment it shows, opened by mouse or
// by key: the window is made active (a window shown is not, until clicked,
// where no window manager does it), and Escape asks it to close.
Item {
    id: id_keys
    // Escape is refused while this is false.
    property bool bEscape: true
    readonly property var wnd: Window.window

    signal sig_escape()

    Shortcut {
        sequence: "Esc"
        enabled: id_keys.bEscape
        onActivated: id_keys.sig_escape()
    }
    Connections {
        target: id_keys.wnd
        function onVisibleChanged() {
            if (id_keys.wnd.visible)
                id_keys.wnd.requestActivate()
        }
    }
}
