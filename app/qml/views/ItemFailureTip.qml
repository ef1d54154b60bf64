import QtQuick 2.15
import "../common"

// A failure told over the view: the text (translated by the window, in its
// own context) and the name of the file it concerns, on a box of its own so
// that the picture behind does not hide it.
Rectangle {
    id: id_tip
    objectName: "failure_tip"
    property string strTip: ""
    property string strFile: ""
    visible: strTip !== ""
    width: Math.min(id_text.implicitWidth, nMaxWidth) + 24
    height: id_text.implicitHeight + 16
    property int nMaxWidth: 400
    radius: 4
    color: "#E0101822"
    border.color: "#FF4040"
    Text {
        id: id_text
        objectName: "text_tip"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, id_tip.nMaxWidth)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        textFormat: Text.PlainText
        color: "#FF4040"
        font.pixelSize: 18
        text: id_tip.strTip + (id_tip.strFile !== "" ? "\n" + GlobalFunction.shown_text(id_tip.strFile) : "")
    }
}
