import QtQuick 2.15
import "../common"

// One labelled field of the property panel. A typed value takes effect when
// it is accepted (Return, or leaving the field), never a half-typed one (the
// "4" of "400"). A number outside the field's range says so as it is typed
// and is not sent; a value the picture refused shows a red border. Return on
// a refused value, or leaving the field, asks for the picture's value back:
// a field that says "Not applied" has applied nothing. Number fields
// (nDecimals >= 0) show and take the language's decimal mark and send a
// point.
Column {
    id: id_field
    property string strLabel: ""
    property string strKey: ""
    // -1 plain text, 0 whole numbers, else the decimals a number may have.
    property int nDecimals: -1
    property bool bNegative: false
    // The range a number is checked against as it is typed (NaN: open).
    property real fMin: NaN
    property real fMax: NaN
    property bool bFilling: false
    property int nLabelWidth: 90
    property int nFieldWidth: 120
    // The width the label asks for, to line up the labels of a panel.
    readonly property real nLabelImplicitWidth: id_label.implicitWidth
    // The picture refused the value sent.
    property bool bRefused: false
    // The values the picture accepts, with points, as the refusal names them.
    property string strRange: ""
    // The text the field showed when it was entered or last accepted.
    property string strEntry: ""
    // Set while the field shows the picture's value.
    property bool bShowing: false
    readonly property string strText: id_input.text
    // The text as the picture reads it.
    readonly property string strNumber: id_input.strNumber
    readonly property bool bOutOfRange: {
        if (nDecimals < 0 || id_input.text === "") return false
        var value = Number(strNumber)
        return isNaN(value) || value < fMin || value > fMax
    }
    readonly property bool bNotApplied: bRefused || bOutOfRange

    signal sig_set_setting(var json)
    signal sig_restore()

    // Shows the picture's value (a number with a point); nothing is typed then.
    function show(str_value) {
        bShowing = true
        id_input.show_number(str_value)
        strEntry = id_input.text
        bRefused = false
        bShowing = false
    }
    // Sends the typed value, unless it is the one in force or cannot be taken.
    function accept() {
        if (id_input.text === strEntry) return
        if (bOutOfRange || (nDecimals >= 0 && id_input.text === "")) {
            restore()
            return
        }
        var json = {}
        json[strKey] = strNumber
        sig_set_setting(json)
        if (!bRefused) strEntry = id_input.text
    }
    function restore() {
        bRefused = false
        sig_restore()
    }

    Row {
        spacing: 6
        height: 26

        ItemElidedText {
            id: id_label
            width: id_field.nLabelWidth
            anchors.verticalCenter: parent.verticalCenter
            color: ItemCommonClr.clrTextLabel
            font.pixelSize: 12
            text: id_field.strLabel
        }
        Rectangle {
            width: id_field.nFieldWidth
            height: 24
            color: ItemCommonClr.clrClientBackground
            border.color: id_field.bNotApplied ? "#FF4040" : id_input.activeFocus ? ItemCommonClr.clrPress : ItemCommonClr.clrTextBroder
            ItemNumberInput {
                id: id_input
                objectName: "input_" + id_field.strKey
                anchors.fill: parent
                anchors.margins: 4
                nDecimals: id_field.nDecimals
                bNegative: id_field.bNegative
                bHintAside: false
                color: ItemCommonClr.clrTextButton
                font.pixelSize: 12
                clip: true
                onActiveFocusChanged: {
                    if (activeFocus || id_field.bFilling || id_field.bShowing) return
                    if (id_field.bNotApplied) id_field.restore()
                    else id_field.accept()
                    if (id_field.bRefused) id_field.restore()
                }
                // Return accepts a value, and gives a refused one up.
                Keys.onReturnPressed: if (id_field.bRefused || id_field.bOutOfRange) id_field.restore(); else id_field.accept()
                Keys.onEnterPressed: if (id_field.bRefused || id_field.bOutOfRange) id_field.restore(); else id_field.accept()
                // A refusal was of the value sent, not of what is typed now.
                onTextChanged: if (!id_field.bFilling && !id_field.bShowing) id_field.bRefused = false
            }
        }
    }
    Text {
        objectName: "refusal_" + id_field.strKey
        visible: id_field.bNotApplied || id_input.bWholeOnly
        width: id_field.nLabelWidth + 6 + id_field.nFieldWidth
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: "#FF4040"
        font.pixelSize: 12
        readonly property string strRefused: id_field.strRange === "" ? qsTr("未被采用")
            : ItemCommonText.strRefusedRange.arg(id_field.strRange.replace(/\./g, ItemCommonDef.decimal_mark()))
        text: id_input.bWholeOnly ? ItemCommonText.strWholeNumbersOnly + (id_field.bNotApplied ? "\n" + strRefused : "")
                                  : strRefused
    }
    // The mark of the entry text follows the language as the shown one does.
    Connections {
        target: HTranslator
        function onSig_language_changed() {
            if (id_field.nDecimals > 0) id_field.strEntry = ItemCommonDef.number_remarked(id_field.strEntry)
        }
    }
}
