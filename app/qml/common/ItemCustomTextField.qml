import QtQuick 2.15
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "."

// Text field of the dark theme. A number field (nDecimals >= 0, with a
// validator of its own) shows and takes the language's decimal mark, as
// ItemNumberInput does; a whole-number field says that a mark is not taken.
TextField {
    id: id_field
    activeFocusOnPress: true
    menu: null
    implicitWidth: 60
    implicitHeight: 24
    // A refused text shows a red border.
    property bool bRefused: false
    // -1 any text, 0 whole numbers, else the decimals a number may have.
    property int nDecimals: -1
    // Set while a language switch changes the decimal mark shown.
    property bool bRemarking: false

    Keys.onPressed: if (ItemCommonDef.number_key(event, id_field, id_field.nDecimals)) id_hint.show()
    onTextChanged: if (text === "") id_hint.bShown = false
    onActiveFocusChanged: if (!activeFocus) id_hint.bShown = false
    Connections {
        target: HTranslator
        function onSig_language_changed() {
            if (id_field.nDecimals <= 0) return
            id_field.bRemarking = true
            id_field.text = ItemCommonDef.number_remarked(id_field.text)
            id_field.bRemarking = false
        }
    }
    ItemNumberHint { id: id_hint; target: id_field }
    style: TextFieldStyle {
        textColor: control.enabled ? ItemCommonClr.clrTextButton : ItemCommonClr.clrTextDisable
        selectionColor: ItemCommonClr.clrPress
        selectedTextColor: ItemCommonClr.clrTextPress
        background: Rectangle {
            implicitWidth: 60
            implicitHeight: 24
            radius: 2
            border.color: control.bRefused ? "#FF4040"
                          : (control.hovered || control.activeFocus) ? ItemCommonClr.clrPress : ItemCommonClr.clrTextBroder
            color: (control.enabled && !control.readOnly) ? ItemCommonClr.clrScrollBorder : ItemCommonClr.clrTitleBackground
        }
    }
}
