import QtQuick 2.15
import "../common"

// One labelled text field of the property panel. The typed text is sent as
// soon as it changes, unless the panel is filling the field itself. A value
// the picture refused shows a red border; leaving the field then asks for
// the picture's value back, and the value the field held when it was
// entered is applied again: a refused text never leaves a half-typed value
// (the "1" of "1.5") in force. A refused field says its allowed range.
Column {
    id: id_field
    property string strLabel: ""
    property string strKey: ""
    property alias strValue: id_input.text
    property alias validator: id_input.validator
    property bool bFilling: false
    property int nLabelWidth: 90
    property int nFieldWidth: 120
    // The width the label asks for, to line up the labels of a panel.
    readonly property real nLabelImplicitWidth: id_label.implicitWidth
    property bool bRefused: false
    // The values the picture accepts, as the refusal names them.
    property string strRange: ""
    property string strEntry: ""

    signal sig_set_setting(var json)
    signal sig_restore()

    function restore() {
        if (id_field.strEntry !== "" && id_field.strEntry !== id_input.text) {
            var json = {}
            json[id_field.strKey] = id_field.strEntry
            id_field.sig_set_setting(json)
        }
        id_field.sig_restore()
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
            border.color: id_field.bRefused ? "#FF4040" : id_input.activeFocus ? ItemCommonClr.clrPress : ItemCommonClr.clrTextBroder
            TextInput {
                id: id_input
                objectName: "input_" + id_field.strKey
                anchors.fill: parent
                anchors.margins: 4
                color: ItemCommonClr.clrTextButton
                font.pixelSize: 12
                selectByMouse: true
                clip: true
                onActiveFocusChanged: {
                    if (activeFocus) id_field.strEntry = text
                    else if (id_field.bRefused) id_field.restore()
                }
                // A decimal comma, as the Russian and Hungarian keyboards give
                // it, is typed as the point the number fields read.
                Keys.onPressed: {
                    if (event.text === "," && id_input.validator !== null && !id_input.readOnly) {
                        if (id_input.selectedText.length > 0) id_input.remove(id_input.selectionStart, id_input.selectionEnd)
                        id_input.insert(id_input.cursorPosition, ".")
                        event.accepted = true
                    }
                }
                // Return keeps an accepted value, and gives a refused one up.
                Keys.onReturnPressed: if (id_field.bRefused) id_field.restore(); else id_field.strEntry = text
                Keys.onEnterPressed: if (id_field.bRefused) id_field.restore(); else id_field.strEntry = text
                onTextChanged: {
                    // A value the panel fills in is the picture's own.
                    if (id_field.bFilling) id_field.strEntry = text
                    else if (activeFocus) {
                        var json = {}
                        json[id_field.strKey] = text
                        id_field.sig_set_setting(json)
                    }
                }
            }
        }
    }
    Text {
        objectName: "refusal_" + id_field.strKey
        visible: id_field.bRefused
        width: id_field.nLabelWidth + 6 + id_field.nFieldWidth
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: "#FF4040"
        font.pixelSize: 12
        text: id_field.strRange !== "" ? ItemCommonText.strRefusedRange.arg(id_field.strRange) : qsTr("未被采用")
    }
}
