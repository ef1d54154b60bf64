pragma Singleton
import QtQuick 2.15
import QtQuick.Dialogs 1.3

// Qt's colour dialogs, kept for the program's life and lent to the windows'
// colour dialogs (ItemColorDialog): a Qt colour dialog that is destroyed
// writes Qt's settings file, waiting on the disk, once the user added a
// custom colour.
QtObject {
    id: id_dialogs
    property var listFree: []
    property Component dialogComponent: Component {
        ColorDialog {
            modality: Qt.WindowModal
            showAlphaChannel: false
        }
    }

    // A dialog owned by owner until it is given back: it opens over owner's
    // window.
    function take(owner) {
        var dialog = listFree.length > 0 ? listFree.pop() : null
        if (dialog === null) return dialogComponent.createObject(owner)
        GlobalFunction.set_dialog_owner(dialog, owner)
        return dialog
    }
    function give_back(dialog) {
        GlobalFunction.set_dialog_owner(dialog, id_dialogs)
        listFree.push(dialog)
    }
}
