import QtQuick 2.15
import QtQuick.Window 2.15
import VY.WndIRShow 1.0
import VY.WndIRReconnect 1.0
import "qrc:/qml/common"
import "qrc:/qml/charts"
import "qrc:/qml/views"
import "qrc:/qml/alarms"
import "qrc:/qml/rules"

// The windows that show a text the program's C++ words, each once, for the
// switched texts test. The view holds the test's picture.
Window {
    id: id_root
    width: 800
    height: 600
    visible: true
    color: ItemCommonClr.clrBackground

    WndIRShow {
        id: id_view
        objectName: "view"
        width: 320
        height: 240
    }
    // The alarm dialog offers an object the picture lacks: the view's
    // checker names it.
    QtObject {
        id: id_alarm_view
        function get_warning_condition_anas() {
            return [{"n_ana_type": 0, "n_ana_index": 0, "n_ana_temp_type": 0, "n_ana_handle": 1, "s_ana_name": "P09:Max"}]
        }
        function get_ir_param_info() { return {"strSettingKeyTempUnit": 0} }
        function formula_problem(str_formula, b_has_picture) { return id_view.formula_problem(str_formula, b_has_picture) }
        function add_warning_condition(n_degree, rows, str_text) { return "" }
    }
    // The rule page as the formula dialog asks it: a rule without a picture.
    Item {
        id: id_rule_area
        function formula_problem(s_formula) { return id_view.formula_problem(s_formula, false) }
    }

    ItemWndWarningCondition { wndIRShow: id_alarm_view }
    ItemWndEditFormula { area: id_rule_area }
    ItemWndCopyTemp { wndIRShow: id_view }
    ItemContentIRRecordingSetting { y: 260; ms_name: "switched_texts" }
    // A camera's toolbar without a recording folder, whose messages go to
    // its window's box; the alarm panel of the picture; the rules page's
    // message, showing what the rule page shows when a picture is refused.
    ItemToolbarNetDevice {
        objectName: "toolbar"
        y: 560
        width: 800
        strRecordKey: "switched_texts"
        onSig_message: id_box.show_message_box(text)
    }
    ItemMessageBox { id: id_box; objectName: "message_box_switched" }
    ItemAreaWarning { x: 520; y: 260; width: 260; height: 280; wndIRShow: id_view }
    ItemRuleMessage {
        id: id_rule_message
        function show_picture_refused() { show_message(function() { return ItemRuleText.strErrSavePic }) }
    }
    ItemWndTrendRecordSetting {}
    WndIRReconnect { objectName: "reconnect"; x: 340; width: 300; height: 60 }
}
