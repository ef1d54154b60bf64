import QtQuick 2.15
import "../common"

// Range box of a chart's settings panel: automatic, or a manual minimum and
// maximum at least one degree apart. A limit goes to the chart when its field
// is left or Return is pressed, never half typed; one that is no number, lies
// below absolute zero in the chart's unit or is not one degree below the
// maximum (above the minimum) is refused: its field marked, the reason under
// the fields until the text changes, and the chart keeps its limit.
Column {
    id: id_setting
    // True when the limits are a percentage (the pixel-count trend's axis).
    property bool bPercent: false
    property string strTitle: bPercent ? qsTr("纵轴范围（%）") : qsTr("温度范围设置")
    property bool bAuto: true
    property bool bFilling: false
    // The chart the limits are for: it names their unit (temperature_unit(),
    // -1 when they are no temperatures).
    property var chart: null
    // The side panel the box lies in: a refusal is scrolled into view.
    property var panel: null
    // Why the text of a field is refused ("" while it is not).
    readonly property string strMinError: id_min.strError
    readonly property string strMaxError: id_max.strError
    readonly property string strError: strMinError !== "" ? strMinError : strMaxError

    signal sig_auto(bool b_auto)
    signal sig_min(string str_min)
    signal sig_max(string str_max)

    // Shows the chart's range without sending it back.
    function show_range(b_auto, str_min, str_max) {
        bFilling = true
        bAuto = b_auto
        id_min.show_text(str_min)
        id_max.show_text(str_max)
        bFilling = false
    }
    function clear_errors() { id_min.strError = ""; id_max.strError = "" }
    function reveal_error() { if (panel && id_error.visible) panel.reveal(id_error) }
    // A field left (or Return pressed): both limits go to the chart, or the
    // reason they cannot stays shown.
    function finish(b_min) {
        if (bAuto || bFilling) return
        var field = b_min ? id_min : id_max, other = b_min ? id_max : id_min
        var ok = field.check(), other_ok = other.check()
        if (!ok || !other_ok) return
        var lo = id_min.value, hi = id_max.value
        if (hi < lo + 0.99) {
            field.refuse(function() {
                return id_setting.bPercent ? qsTr("最小值须比最大值至少低1%，请修改！") : qsTr("最小值须比最大值至少低1度，请修改！")
            })
            return
        }
        // The one typed first: the other may have waited for it. The chart's
        // echo then shows what it took.
        if (b_min) { sig_min(String(lo)); sig_max(String(hi)) } else { sig_max(String(hi)); sig_min(String(lo)) }
    }

    spacing: 6
    Text { text: id_setting.strTitle; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; textFormat: Text.PlainText }
    // The two choices share a line when the panel is wide enough.
    Flow {
        width: id_setting.width
        spacing: 12
        ItemCustomRadio {
            objectName: id_setting.objectName + "_auto"
            strText: qsTr("自动")
            checked: id_setting.bAuto
            onSig_clicked: { id_setting.bAuto = true; id_setting.clear_errors(); id_setting.sig_auto(true) }
        }
        ItemCustomRadio {
            objectName: id_setting.objectName + "_manual"
            strText: id_setting.bPercent ? qsTr("手动（最小间隔1%）") : qsTr("手动（最小间隔1度）")
            checked: !id_setting.bAuto
            onSig_clicked: {
                id_setting.bAuto = false
                id_setting.sig_auto(false)
                // The automatic percentage range shows a margin past 0 and
                // 100; Manual starts from the scale's own ends.
                if (id_setting.bPercent && id_setting.chart) {
                    id_setting.show_range(false, Math.max(0, id_setting.chart.get_axis_y_min()).toFixed(1),
                                          Math.min(100, id_setting.chart.get_axis_y_max()).toFixed(1))
                    id_setting.finish(true)
                }
            }
        }
    }
    Row {
        spacing: 6
        ItemTempField {
            id: id_min
            objectName: id_setting.objectName + "_min"
            width: 70
            text: "0"
            enabled: !id_setting.bAuto
            unitSource: id_setting.chart
            onEditingFinished: id_setting.finish(true)
        }
        Text { text: "-"; color: ItemCommonClr.clrTextLabel; anchors.verticalCenter: parent.verticalCenter }
        ItemTempField {
            id: id_max
            objectName: id_setting.objectName + "_max"
            width: 70
            text: "80"
            enabled: !id_setting.bAuto
            unitSource: id_setting.chart
            onEditingFinished: id_setting.finish(false)
        }
    }
    Text {
        id: id_error
        objectName: id_setting.objectName + "_error"
        width: id_setting.width
        visible: id_setting.strError !== ""
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: id_setting.strError
        color: "#FF4040"
        font.pixelSize: 12
        // The column places it when it shows.
        onVisibleChanged: id_setting.reveal_error()
        onYChanged: id_setting.reveal_error()
        onHeightChanged: id_setting.reveal_error()
    }
}
