import QtQuick 2.15
import "."

// The one field a temperature is typed into: a sign, up to five digits and
// two decimals after a point or a comma. check() answers whether the text is
// a temperature in the unit in force; a refused text keeps its reason in
// strError, which marks the field and which the window shows, until the text
// changes. A number below absolute zero says so as soon as it is typed.
ItemCustomTextField {
    id: id_field
    // The unit in force: 0 Celsius, 1 Fahrenheit, -1 no temperature of its
    // own (a difference, an axis of other values), which absolute zero does
    // not bound. unitSource, when set, names it instead (temperature_unit()).
    property int nUnit: 0
    property var unitSource: null
    property string strError: ""
    // Set while the window fills the text in: no check, no reason.
    property bool bFilling: false
    readonly property real value: ItemCommonDef.typed_temperature(text)

    bRefused: strError !== ""
    validator: RegExpValidator { regExp: ItemCommonDef.reTemperatureInput }

    function unit() { return unitSource ? unitSource.temperature_unit() : nUnit }
    // Why the text cannot be taken ("" when it can).
    function problem() {
        var n_unit = unit()
        return n_unit < 0 && !isNaN(value) ? "" : ItemCommonDef.temperature_error(text, Math.max(0, n_unit))
    }
    function check() {
        strError = problem()
        return strError === ""
    }
    // A reason of the window's own (the limits out of order).
    function refuse(str_error) { strError = str_error }
    function show_text(str_text) {
        bFilling = true
        text = str_text
        strError = ""
        bFilling = false
    }
    onTextChanged: {
        if (bFilling) return
        var n_unit = unit()
        strError = n_unit >= 0 && !isNaN(value) ? ItemCommonDef.temperature_error(text, n_unit) : ""
    }
}
