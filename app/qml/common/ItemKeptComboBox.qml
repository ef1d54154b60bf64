import QtQuick 2.15
import QtQuick.Controls 1.4

// A list box that keeps its entry through a change of language: the change
// evaluates every binding again, the model's too, and a new model would put
// the box back on its first entry.
ComboBox {
    id: id_combo
    // The entry chosen outside a change of language.
    property int nKept: -1

    function restore_kept() {
        if (nKept < count && currentIndex !== nKept)
            currentIndex = nKept
    }

    onCurrentIndexChanged: {
        if (HTranslator.switching)
            Qt.callLater(id_combo.restore_kept)
        else
            nKept = currentIndex
    }
}
