import QtQuick 2.15
import "../common"

// A text button of the picture window's bars; checkable buttons stay down
// until pressed again or released by the page. strTip, when set, shows while
// the pointer rests on it. A button whose text changes when pressed lists
// all its texts in strTexts and keeps the width of the widest, so the
// pointer stays on it.
Rectangle {
    id: id_btn
    property int nBtnId: 0
    property string strText: ""
    property var strTexts: []
    property string strTip: ""
    property bool bCheckable: false
    property bool bChecked: false

    signal sig_press_btn(int n_id, bool b_checked)

    width: Math.max(34, id_text.implicitWidth + 12, widest_text() + 12)
    function widest_text() {
        var widest = 0
        for (var i = 0; i < strTexts.length; ++i)
            widest = Math.max(widest, Math.ceil(id_metrics.advanceWidth(strTexts[i])))
        return widest
    }
    FontMetrics { id: id_metrics; font: id_text.font }
    height: 30
    radius: 3
    color: bChecked ? ItemCommonClr.clrPress
                    : (id_mouse.containsMouse ? ItemCommonClr.clrBtnTitleHover : ItemCommonClr.clrTransparent)
    opacity: enabled ? 1.0 : 0.4

    Text {
        id: id_text
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextButton
        font.pixelSize: 12
        text: id_btn.strText
    }

    MouseArea {
        id: id_mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (id_btn.bCheckable) {
                id_btn.bChecked = !id_btn.bChecked
            }
            id_btn.sig_press_btn(id_btn.nBtnId, id_btn.bChecked)
        }
    }
    ItemHoverTip {
        text: id_btn.strTip
        hovered: id_mouse.containsMouse
        mouseX: id_mouse.mouseX
        mouseY: id_mouse.mouseY
    }
}
