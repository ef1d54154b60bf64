import QtQuick 2.15
import "."

// The text input of a number field: it shows and takes the language's
// decimal mark (a point or a comma typed goes in as that mark) and reads
// either. A whole-number field (nDecimals 0) takes no mark and says so
// under the field. A language switch changes the mark of the text shown,
// typed or not, and nothing else. A field with a validator of its own
// keeps it; nDecimals -1 makes a plain text input.
TextInput {
    id: id_input
    // Decimals a value may have: 0 whole numbers, -1 any text.
    property int nDecimals: 0
    property bool bNegative: false
    // The text as the program reads it (with a point).
    readonly property string strNumber: nDecimals >= 0 ? ItemCommonDef.number_read(text) : text
    // A mark was typed into a whole-number field; bHintAside shows why under
    // the field, else the field that holds the input says it.
    readonly property bool bWholeOnly: id_hint.bShown
    property bool bHintAside: true

    selectByMouse: true
    validator: nDecimals >= 0 ? id_pattern : null
    RegExpValidator { id: id_pattern; regExp: ItemCommonDef.number_pattern(id_input.nDecimals, id_input.bNegative) }

    // Shows a stored number text ("12.5") with the language's mark.
    function show_number(str_number) {
        text = nDecimals >= 0 ? ItemCommonDef.number_shown(str_number) : str_number
        id_hint.bShown = false
    }

    Keys.onPressed: if (ItemCommonDef.number_key(event, id_input, id_input.nDecimals)) id_hint.show()
    onTextChanged: if (text === "") id_hint.bShown = false
    onActiveFocusChanged: if (!activeFocus) id_hint.bShown = false

    Connections {
        target: HTranslator
        function onSig_language_changed() {
            if (id_input.nDecimals > 0) id_input.text = ItemCommonDef.number_remarked(id_input.text)
        }
    }
    ItemNumberHint { id: id_hint; target: id_input; bAside: id_input.bHintAside }
}
