import QtQuick 2.15
import "../common"

// A temperature field of the dialogs of the view tools: a sign, digits and
// up to two decimals after a point or a comma. A refused value shows a red
// border until the text changes.
Rectangle {
    id: id_field
    width: 125
    height: 26
    color: ItemCommonClr.clrClientBackground
    border.color: bRefused ? "#FF4040" : ItemCommonClr.clrBackground
    readonly property alias input: id_input
    property bool bRefused: false

    TextInput {
        id: id_input
        objectName: parent.objectName + "_text"
        anchors.fill: parent
        anchors.margins: 5
        color: ItemCommonClr.clrTextSecLv
        font.pixelSize: 12
        selectByMouse: true
        validator: RegExpValidator { regExp: ItemCommonDef.reTemperatureInput }
        onTextChanged: id_field.bRefused = false
    }
}
