import QtQuick 2.15
import QtQuick.Window 2.15
import "qrc:/qml/common"
import "qrc:/qml/charts"
import "qrc:/qml/views"
import "qrc:/qml/alarms"

// Every window that takes a temperature, once, for the temperature field
// test. The unit of every source is nUnit; what each window applies is kept
// by the name of its field (applied_value()).
Window {
    id: id_root
    width: 800
    height: 600
    visible: true
    color: ItemCommonClr.clrBackground

    property int nUnit: 0
    property var mapApplied: ({})

    function forget_applied() { mapApplied = {} }
    function apply(field, value) { mapApplied[field] = value }
    function applied_value(field) { return mapApplied[field] }

    // The chart and the isotherm editor as their range boxes see them.
    QtObject {
        id: id_unit
        function temperature_unit() { return id_root.nUnit }
    }
    // The view the alarm dialog asks: one point, every formula evaluable.
    QtObject {
        id: id_view
        function get_warning_condition_anas() {
            return [{"n_ana_type": 0, "n_ana_index": 0, "n_ana_temp_type": 0, "n_ana_handle": 1, "s_ana_name": "P1"}]
        }
        function get_ir_param_info() { return {"strSettingKeyTempUnit": id_root.nUnit} }
        function formula_problem(str_formula, b_has_picture) { return "" }
        function add_warning_condition(n_degree, rows, str_text) { id_root.apply("input_temp_0", rows[0]["f_temp"]) }
    }

    ItemChartTempSetting {
        objectName: "chart_range"
        width: 300
        chart: id_unit
        onSig_min: id_root.apply("chart_range_min", Number(str_min))
        onSig_max: id_root.apply("chart_range_max", Number(str_max))
    }
    // A percentage axis whose automatic range shows its margin past 0 and 100.
    QtObject {
        id: id_percent_chart
        function temperature_unit() { return -1 }
        function get_axis_y_min() { return -10.0 }
        function get_axis_y_max() { return 105.0 }
    }
    ItemChartTempSetting {
        objectName: "chart_percent"
        x: 420
        width: 300
        bPercent: true
        chart: id_percent_chart
        onSig_min: id_root.apply("chart_percent_min", Number(str_min))
        onSig_max: id_root.apply("chart_percent_max", Number(str_max))
    }
    ItemWndTempRange {
        y: 200
        wndIsotherm: id_unit
        onSig_accept: { id_root.apply("input_range_min", f_min); id_root.apply("input_range_max", f_max) }
    }
    ItemWndPixelRange {
        nUnit: id_root.nUnit
        onSig_success: {
            id_root.apply("field_all_max", f_max)
            id_root.apply("field_all_min", f_min)
            id_root.apply("field_focus_max", f_ana_max)
            id_root.apply("field_focus_min", f_ana_min)
        }
    }
    ItemWndTrendRecordSetting {
        nUnit: id_root.nUnit
        arrIr: [{"nIr": 1, "strName": "camsim"}]
        arrAna: [{"n_ana_id": 0, "s_ana_name": "P1", "n_ana_type": 0}]
        onSig_success: id_root.apply("field_record_temp", f_temp)
    }
    ItemWndWarningCondition {
        wndIRShow: id_view
    }
}
