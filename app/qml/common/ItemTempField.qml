import QtQuick 2.15
import "."

// The one field a temperature is typed into: a sign, up to five digits and
// two decimals after the language's decimal mark (a point or a comma typed
// goes in as that mark). check() answers whether the text is
// a temperature in the unit in force; a refused text keeps its reason in
// strError, which marks the field and which the window shows, until the text
// changes. A number below absolute zero, or a percentage outside 0 to 100,
// says so as soon as it is typed.
ItemCustomTextField {
    id: id_field
    // The unit in force: 0 Celsius, 1 Fahrenheit, -1 a percentage (0 to
    // 100), which absolute zero does not bound. unitSource, when set, names it instead (temperature_unit()).
    property int nUnit: 0
    property var unitSource: null
    property string strError: ""
    // The function behind a reason of the window's own (refuse()), else null.
    property var fnRefusal: null
    // Set while the window fills the text in: no check, no reason.
    property bool bFilling: false
    readonly property real value: ItemCommonDef.typed_temperature(text)

    bRefused: strError !== ""
    nDecimals: 2
    validator: RegExpValidator { regExp: ItemCommonDef.reTemperatureInput }

    function unit() { return unitSource ? unitSource.temperature_unit() : nUnit }
    // Why the text cannot be taken ("" when it can).
    function problem() {
        var n_unit = unit()
        return n_unit < 0 ? ItemCommonDef.percent_error(text) : ItemCommonDef.temperature_error(text, n_unit)
    }
    function check() {
        fnRefusal = null
        strError = problem()
        return strError === ""
    }
    // A reason of the window's own (the limits out of order): a function
    // answering it in the language in force, asked again on a switch.
    function refuse(fn_reason) {
        fnRefusal = fn_reason
        strError = fn_reason()
    }
    // Shows a number text with a point ("12.5") in the language's way.
    function show_text(str_text) {
        bFilling = true
        text = ItemCommonDef.number_shown(str_text)
        strError = ""
        fnRefusal = null
        bFilling = false
    }
    onTextChanged: {
        if (bFilling || bRemarking) return
        fnRefusal = null
        strError = !isNaN(value) ? problem() : ""
    }

    // A shown reason follows the language: the text is unchanged, so the
    // field's own reason is found again.
    Connections {
        target: HTranslator
        function onSig_language_changed() {
            if (id_field.strError !== "")
                id_field.strError = id_field.fnRefusal ? id_field.fnRefusal() : id_field.problem()
        }
    }
}
