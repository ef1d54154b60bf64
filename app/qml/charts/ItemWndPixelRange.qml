import QtQuick 2.15
import QtQuick.Window 2.15
import "../common"

// The range dialog of a pixel-count trend: a focus range inside an overall
// range, started from the object's own minimum and maximum.
Window {
    id: id_dlg
    objectName: "wnd_pixel_range"
    property int nIndex: -1
    property int nIr: 0
    property int nAna: 0
    property var chartWnd: null
    // Temperature unit of the object's camera (0 Celsius, 1 Fahrenheit).
    property int nUnit: 0
    // The range asked for is there already.
    property string strExists: ""
    // The object's readings the dialog started from, as the window reads them.
    property string strAnaRange: ""
    // The reason a field gives, until its text changes; else strExists.
    readonly property string strError: id_all_min.strError || id_focus_min.strError || id_focus_max.strError
                                       || id_all_max.strError || strExists

    signal sig_success(int n_index, int h_ir, int h_ana, real f_max, real f_min, real f_ana_max, real f_ana_min)

    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.WindowModal
    width: DataConfig.n_language_type === 3 || DataConfig.n_language_type === 4 ? 450 : 320
    height: DataConfig.n_language_type === 3 || DataConfig.n_language_type === 4 ? 340 : 280
    color: ItemCommonClr.clrBackground
    // Its size follows the language: kept centred and on the screen.
    onWidthChanged: if (visible) ItemCommonDef.centre_dialog(id_dlg)
    onHeightChanged: if (visible) ItemCommonDef.centre_dialog(id_dlg)

    // False (nothing shown) when the object's temperatures cannot be read.
    function show_wnd(n_index, h_ir, h_ana, chart_wnd) {
        var range = ManagerChartTrend.get_ana_temp_range(h_ir, h_ana)
        if (range.f_max === undefined || range.f_max < -888.0 || range.f_min < -888.0) return false
        nIndex = n_index; nIr = h_ir; nAna = h_ana; chartWnd = chart_wnd === undefined ? null : chart_wnd
        nUnit = ManagerChartTrend.get_ir_unit(h_ir)
        id_focus_min.show_text(range.f_min.toFixed(1))
        id_focus_max.show_text(range.f_max.toFixed(1))
        id_all_min.show_text((range.f_min - 5).toFixed(1))
        id_all_max.show_text((range.f_max + 5).toFixed(1))
        strAnaRange = range.str_range
        strExists = ""
        ItemCommonDef.centre_dialog(id_dlg)
        visible = true
        return true
    }
    function exists_text() { return qsTr("已存在当前温度范围的像素数趋势曲线！") }
    Connections {
        target: HTranslator
        function onSig_language_changed() { if (id_dlg.strExists !== "") id_dlg.strExists = id_dlg.exists_text() }
    }
    function accept() {
        strExists = ""
        var fields = [id_all_min, id_focus_min, id_focus_max, id_all_max]
        for (var i = 0; i < fields.length; ++i) {
            if (!fields[i].check()) return
        }
        // Each limit at or above the one before it.
        for (var j = 1; j < fields.length; ++j) {
            if (fields[j].value < fields[j - 1].value) {
                fields[j].refuse(function() { return qsTr("温度顺序不正确，须为：") + qsTr("整体最小温度 ≤ 关注最小温度 ≤ 关注最大温度 ≤ 整体最大温度") })
                return
            }
        }
        var a = id_all_min.value, b = id_focus_min.value, c = id_focus_max.value, d = id_all_max.value
        if (chartWnd !== null && chartWnd.chart.has_ana(nIr, nAna, "(" + b.toFixed(1) + "-" + c.toFixed(1) + ")/(" + a.toFixed(1) + "-" + d.toFixed(1) + ")")) {
            strExists = exists_text()
            return
        }
        visible = false
        sig_success(nIndex, nIr, nAna, d, a, c, b)
    }

    ItemDialogWindowKeys { onSig_escape: id_dlg.visible = false }
    ItemWndHead { strTitle: qsTr("像素数温度范围设置"); onSig_close: id_dlg.visible = false }
    Grid {
        id: id_grid
        x: 16
        y: 42
        columns: 2
        spacing: 8
        // Limits may be negative: cold objects have cold ranges.
        Text { text: qsTr("关注最小温度"); color: ItemCommonClr.clrTextLabel; font.pixelSize: 12 }
        ItemTempField { id: id_focus_min; objectName: "field_focus_min"; width: 80; nUnit: id_dlg.nUnit }
        Text { text: qsTr("关注最大温度"); color: ItemCommonClr.clrTextLabel; font.pixelSize: 12 }
        ItemTempField { id: id_focus_max; objectName: "field_focus_max"; width: 80; nUnit: id_dlg.nUnit }
        Text { text: qsTr("整体最小温度"); color: ItemCommonClr.clrTextLabel; font.pixelSize: 12 }
        ItemTempField { id: id_all_min; objectName: "field_all_min"; width: 80; nUnit: id_dlg.nUnit }
        Text { text: qsTr("整体最大温度"); color: ItemCommonClr.clrTextLabel; font.pixelSize: 12 }
        ItemTempField { id: id_all_max; objectName: "field_all_max"; width: 80; nUnit: id_dlg.nUnit }
    }
    Column {
        x: 16
        anchors { top: id_grid.bottom; topMargin: 8 }
        spacing: 2
        Text { objectName: "text_ana_range"; text: qsTr("分析温度范围：") + id_dlg.strAnaRange; color: ItemCommonClr.clrTextSecLv; font.pixelSize: 12; textFormat: Text.PlainText }
        Text { text: qsTr("范围设置说明：") + qsTr("整体最小温度 ≤ 关注最小温度 ≤ 关注最大温度 ≤ 整体最大温度"); width: id_dlg.width - 32; wrapMode: Text.Wrap; color: ItemCommonClr.clrTextLabel; font.pixelSize: 11 }
        Text { objectName: "text_pixel_range_error"; text: id_dlg.strError; width: id_dlg.width - 32; wrapMode: Text.Wrap
            color: "#FF4040"; font.pixelSize: 12; textFormat: Text.PlainText }
    }
    Row {
        id: id_buttons
        anchors { right: parent.right; rightMargin: 16; bottom: parent.bottom; bottomMargin: 10 }
        spacing: 8
        ItemCustomBtnNormal { objectName: "btn_pixel_ok"; width: 70; height: 24; strText: qsTr("确定"); onSig_btn_release: id_dlg.accept() }
        ItemCustomBtnNormal { objectName: "btn_pixel_range_cancel"; width: 70; height: 24; strText: ItemCommonText.strTextCancel; onSig_btn_release: id_dlg.visible = false }
    }
}
