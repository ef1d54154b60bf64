import QtQuick 2.15
import QtQuick.Window 2.15

// Declared inside a dialog laid over a page: the dialog takes the focus as
// soon as it shows, opened by mouse or by key, so that its keys (Escape
// first) reach it. A hidden item keeps the focus it had: when the dialog
// hides holding it, the focus falls back to the focus scope around it (the
// page's keys).
Item {
    id: id_focus
    readonly property Item dialog: parent

    function shown_changed() {
        if (dialog.visible) {
            dialog.forceActiveFocus()
            return
        }
        var now = Window.window !== null ? Window.window.activeFocusItem : null
        if (now !== null && inside(now, dialog))
            now.focus = false
    }
    // Whether item is outer or lies inside it.
    function inside(item, outer) {
        for (var p = item; p !== null; p = p.parent)
            if (p === outer)
                return true
        return false
    }
    Connections {
        target: id_focus.dialog
        function onVisibleChanged() { id_focus.shown_changed() }
    }
    Component.onCompleted: if (dialog.visible) shown_changed()
}
