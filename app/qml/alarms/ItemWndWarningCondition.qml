import QtQuick 2.15
import QtQuick.Window 2.15
import "../common"

// The alarm dialog: up to four rows, all of which must hold, joined with
// " and " into one condition of the chosen degree.
Window {
    id: id_dlg
    objectName: "wnd_warning_condition"
    property var wndIRShow: null
    property var listAna: []
    property int nDegree: 1
    property int nColorDegree: 1
    property string strError: ""
    // The function behind strError, asked again on a language switch.
    property var fnError: null
    // The unit of the source's temperatures (0 Celsius, 1 Fahrenheit).
    property int nUnit: 0
    property color clrDegree1: "#ff0000"
    property color clrDegree2: "#ff8000"

    signal sig_new_add_warning_condition_text(int n_type, string str_text)

    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    width: 443
    height: 334 + 35 + (DataConfig.n_language_type === 3 || DataConfig.n_language_type === 4 ? 40 : 10)
    color: ItemCommonClr.clrBackground
    // Its size follows the language: kept centred and on the screen.
    onWidthChanged: if (visible) ItemCommonDef.centre_dialog(id_dlg)
    onHeightChanged: if (visible) ItemCommonDef.centre_dialog(id_dlg)
    title: qsTr("报警条件设置")

    function open_dialog() {
        var anas = wndIRShow !== null ? wndIRShow.get_warning_condition_anas() : []
        listAna = [{"n_ana_type": -1, "n_ana_index": -1, "n_ana_temp_type": -1, "n_ana_handle": -1, "s_ana_name": ""}]
                .concat(anas)
        nUnit = unit_of_source()
        for (var i = 0; i < id_rows.count; ++i) id_rows.itemAt(i).reset()
        nDegree = 1
        fail(null)
        ItemCommonDef.centre_dialog(id_dlg)
        show()
    }
    function unit_of_source() {
        return wndIRShow !== null && wndIRShow.get_ir_param_info()["strSettingKeyTempUnit"] === 1 ? 1 : 0
    }
    function formula_problem(str_formula) { return wndIRShow !== null ? wndIRShow.formula_problem(str_formula, true) : "" }
    // Shows the reason fn_error answers (none for null); false.
    function fail(fn_error) {
        fnError = fn_error
        strError = fn_error ? fn_error() : ""
        return false
    }
    function accept() {
        var rows = [], texts = []
        var unit = unit_of_source()
        nUnit = unit
        for (var i = 0; i < id_rows.count; ++i) {
            var row = id_rows.itemAt(i)
            if (!row.bUsed) continue
            var n_row = i + 1
            if (!row.is_valid())
                return fail(function() { return qsTr("第%1行参数设置不正确，请修改！").arg(n_row) })
            var fn_temp = null
            if (!row.has_number()) {
                fn_temp = function() { return qsTr("第%1行的温度不是数值，请修改！").arg(n_row) }
            } else if (row.below_absolute_zero(unit)) {
                fn_temp = function() {
                    return qsTr("第%1行的温度低于绝对零度（%2），请修改！").arg(n_row).arg(ItemCommonDef.absolute_zero_text(unit))
                }
            }
            if (fn_temp !== null) {
                row.refuse(fn_temp)
                return fail(fn_temp)
            }
            var formula = row.formula()
            // The view words the problem: asked again in the language switched to.
            if (formula_problem(formula) !== "")
                return fail(function() { return qsTr("第%1行：").arg(n_row) + id_dlg.formula_problem(formula) })
            rows.push(row.row_json())
            texts.push(row.formula())
        }
        if (rows.length > 0) {
            var text = texts.join(" and ")
            wndIRShow.add_warning_condition(nDegree, rows, text)
            sig_new_add_warning_condition_text(nDegree, text)
        }
        close()
        return true
    }

    Connections {
        target: HTranslator
        function onSig_language_changed() { if (id_dlg.fnError) id_dlg.strError = id_dlg.fnError() }
    }

    ItemDialogWindowKeys { onSig_escape: id_dlg.close() }
    Rectangle {
        anchors.fill: parent
        color: ItemCommonClr.clrTransparent
        border.color: ItemCommonClr.clrTextBroder
    }
    Text { x: 12; y: 10; textFormat: Text.PlainText; color: ItemCommonClr.clrTextButton; font.pixelSize: 14; text: id_dlg.title }
    ItemWarningButton { objectName: "btn_warning_dialog_close"; x: id_dlg.width - width - 8; y: 6; strText: "\u2715"
        onSig_clicked: id_dlg.close() }

    Column {
        x: 12; y: 44
        spacing: 10
        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12
            text: qsTr("报警判断方式") + ItemCommonText.strColon + qsTr("满足所有条件") }
        Row {
            spacing: 8
            ItemCustomRadio { objectName: "radio_degree_1"; strText: qsTr("报警"); checked: id_dlg.nDegree === 1; onSig_clicked: id_dlg.nDegree = 1 }
            Rectangle { id: id_color_1; objectName: "color_degree_1"; color: id_dlg.clrDegree1; width: 24; height: 16; anchors.verticalCenter: parent.verticalCenter
                MouseArea { anchors.fill: parent; onClicked: { id_dlg.nColorDegree = 1; id_color_dialog.show_color_dialog(id_dlg, parent.color) } } }
            Item { width: 20; height: 1 }
            ItemCustomRadio { objectName: "radio_degree_2"; strText: qsTr("预警"); checked: id_dlg.nDegree === 2; onSig_clicked: id_dlg.nDegree = 2 }
            Rectangle { id: id_color_2; objectName: "color_degree_2"; color: id_dlg.clrDegree2; width: 24; height: 16; anchors.verticalCenter: parent.verticalCenter
                MouseArea { anchors.fill: parent; onClicked: { id_dlg.nColorDegree = 2; id_color_dialog.show_color_dialog(id_dlg, parent.color) } } }
        }
        Repeater {
            id: id_rows
            model: 4
            ItemWarningConditionRow { nRow: index; listAna: id_dlg.listAna; nUnit: id_dlg.nUnit; z: bOpen ? 10 : 0 }
        }
        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("注：减号(-)表示两值差值的绝对值！") }
        Text { objectName: "text_warning_error"; width: id_dlg.width - 24; wrapMode: Text.Wrap
            textFormat: Text.PlainText; color: "#FF4040"; font.pixelSize: 12
            visible: id_dlg.strError !== ""; text: id_dlg.strError }
    }
    Row {
        anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
        spacing: 10
        ItemWarningButton { objectName: "btn_warning_ok"; width: 70; strText: ItemCommonText.strTextOK; onSig_clicked: id_dlg.accept() }
        ItemWarningButton { objectName: "btn_warning_cancel"; width: 70; strText: ItemCommonText.strTextCancel; onSig_clicked: id_dlg.close() }
    }

    ItemColorDialog {
        id: id_color_dialog
        objectName: "dialog_warning_colour"
        onSig_change_color: {
            var str_clr = String(clr)
            DataConfig.set_warning_color(id_dlg.nColorDegree, str_clr)
            DataCommon.sig_change_warning_color(id_dlg.nColorDegree, str_clr)
        }
    }
}
