import QtQuick 2.15

// Window-modal colour dialog without alpha channel, one per window (the main
// window's is id_dialog_color). On acceptance sig_change_color gives the
// calling item its colour. Qt's dialog is lent by ItemColorDialogs while it
// is shown, so that no window's close destroys one.
Item {
    id: id_color
    property var curItem: null
    // Qt's dialog while it is shown, else null.
    property var dialog: null

    signal sig_change_color(var item, color clr)

    function show_color_dialog(item, clr) {
        curItem = item === undefined ? null : item
        if (dialog === null) {
            dialog = ItemColorDialogs.take(id_color)
            dialog.accepted.connect(take_colour)
            dialog.visibilityChanged.connect(hidden)
        }
        dialog.color = clr
        dialog.open()
    }
    function take_colour() {
        if (dialog !== null && curItem !== null) sig_change_color(curItem, dialog.color)
    }
    // Given back once closed, after its answer was taken.
    function hidden() {
        if (dialog !== null && !dialog.visible) Qt.callLater(give_back)
    }
    // A shown dialog is given back only as this item goes: its question
    // goes with the window that asked it.
    function give_back(b_going) {
        if (dialog === null || (dialog.visible && !b_going)) return
        dialog.accepted.disconnect(take_colour)
        dialog.visibilityChanged.disconnect(hidden)
        if (dialog.visible) dialog.close()
        ItemColorDialogs.give_back(dialog)
        dialog = null
    }
    Component.onDestruction: give_back(true)
}
