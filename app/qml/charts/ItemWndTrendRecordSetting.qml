import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 1.4
import "../common"

// The dialog that builds one sampling condition of a live trend: a camera of
// the chart, one of its objects (or the whole picture), the temperature
// kind, how the value is taken, a comparison and a threshold.
Window {
    id: id_dlg
    objectName: "wnd_trend_record_setting"
    property var curItem: null
    property var arrIr: []
    property var arrAna: []
    // Temperature unit of the chosen camera (0 Celsius, 1 Fahrenheit).
    property int nUnit: 0
    // The reason the threshold's field gives, until its text changes.
    readonly property string strError: id_temp.strError

    signal sig_success(var item, string str_type, string str_operator, int h_ir, string str_ir_name, int h_ana,
                       int n_type, int n_attach, int n_operator, real f_temp)

    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.WindowModal
    width: 360
    // Room for the refusal, two lines at most.
    height: (DataConfig.n_language_type === 0 ? 190 : 222) + 34
    color: ItemCommonClr.clrBackground
    // Its size follows the language: kept centred and on the screen.
    onWidthChanged: if (visible) ItemCommonDef.centre_dialog(id_dlg)
    onHeightChanged: if (visible) ItemCommonDef.centre_dialog(id_dlg)

    readonly property var arrType: ["[Max]", "[Min]", "[Avg]"]
    readonly property var arrOperator: [">", "<"]
    function attach_text(n) { return n === 1 ? qsTr("帧温差") : (n === 2 ? qsTr("绝对值") : "") }

    // False (nothing shown) when no camera of the list is known.
    function show_wnd(item, ir_list) {
        var irs = []
        for (var i = 0; i < ir_list.length; ++i) {
            var name = ManagerChartTrend.get_ir_name(ir_list[i])
            if (name !== "") irs.push({ "nIr": ir_list[i], "strName": name })
        }
        if (irs.length === 0) return false
        curItem = item
        arrIr = irs
        id_ir.currentIndex = 0
        load_anas()
        id_type.currentIndex = 0
        id_attach.currentIndex = 0
        id_operator.currentIndex = 0
        id_temp.show_text("25")
        ItemCommonDef.centre_dialog(id_dlg)
        visible = true
        return true
    }
    function load_anas() {
        arrAna = id_ir.currentIndex >= 0 && id_ir.currentIndex < arrIr.length
                 ? ManagerChartTrend.get_ir_anas(arrIr[id_ir.currentIndex].nIr) : []
        id_ana.currentIndex = 0
        nUnit = id_ir.currentIndex >= 0 && id_ir.currentIndex < arrIr.length
                ? ManagerChartTrend.get_ir_unit(arrIr[id_ir.currentIndex].nIr) : 0
    }
    // The cameras' and objects' names in the language just chosen (the
    // whole picture's among them); the choices stay.
    function rename() {
        arrIr = arrIr.map(function (e) {
            var name = ManagerChartTrend.get_ir_name(e.nIr)
            return { "nIr": e.nIr, "strName": name !== "" ? name : e.strName }
        })
        if (id_ir.currentIndex < 0 || id_ir.currentIndex >= arrIr.length) return
        var anas = ManagerChartTrend.get_ir_anas(arrIr[id_ir.currentIndex].nIr)
        arrAna = arrAna.map(function (e) {
            for (var i = 0; i < anas.length; ++i)
                if (anas[i].n_ana_id === e.n_ana_id) return anas[i]
            return e
        })
    }
    Connections {
        target: HTranslator
        function onSig_language_changed() { if (id_dlg.visible) id_dlg.rename() }
    }
    // A point has only its one temperature.
    readonly property bool bPoint: id_ana.currentIndex > 0 && id_ana.currentIndex < arrAna.length
                                   && arrAna[id_ana.currentIndex].n_ana_type === 0
    onBPointChanged: if (bPoint) id_type.currentIndex = 0
    readonly property string strAnaName: id_ana.currentIndex >= 0 && id_ana.currentIndex < arrAna.length
                                         ? arrAna[id_ana.currentIndex].s_ana_name : ""
    readonly property string strPreview: strAnaName + arrType[Math.max(0, id_type.currentIndex)]
                                         + attach_text(id_attach.currentIndex) + " "
                                         + arrOperator[Math.max(0, id_operator.currentIndex)] + " " + id_temp.text
    // A threshold that is not a number, or lies below absolute zero, is
    // refused with the reason.
    function accept() {
        if (id_ir.currentIndex < 0 || id_ana.currentIndex < 0 || id_ana.currentIndex >= arrAna.length
                || !id_temp.check())
            return false
        var ir = arrIr[id_ir.currentIndex]
        var threshold = id_temp.value
        visible = false
        sig_success(curItem, arrType[id_type.currentIndex], " " + arrOperator[id_operator.currentIndex] + " " + id_temp.text.replace(",", "."),
                    ir.nIr, ir.strName, arrAna[id_ana.currentIndex].n_ana_id, id_type.currentIndex,
                    id_attach.currentIndex, id_operator.currentIndex, threshold)
        return true
    }

    Rectangle { anchors.fill: parent; color: "transparent"; border.width: 1; border.color: ItemCommonClr.clrTitleBackground; z: 10 }
    ItemDialogWindowKeys { onSig_escape: id_dlg.visible = false }
    ItemWndHead { id: id_head; strTitle: qsTr("采样条件设置"); onSig_close: id_dlg.visible = false }
    Column {
        x: 16
        anchors { top: id_head.bottom; topMargin: 10 }
        spacing: 8
        Row {
            spacing: 6
            Text {
                id: id_ir_label
                // As wide as the label needs; the list takes the rest.
                width: Math.max(80, implicitWidth); height: 24; verticalAlignment: Text.AlignVCenter
                text: qsTr("设备名称") + ItemCommonText.strColon
                color: ItemCommonClr.clrTextLabel; font.pixelSize: 12
            }
            ItemKeptComboBox {
                id: id_ir
                objectName: "combo_record_ir"
                width: id_dlg.width - 32 - id_ir_label.width - 6
                style: ItemBtnAllStyle.g_combo_style
                model: id_dlg.arrIr.map(function (e) { return e.strName })
                onActivated: id_dlg.load_anas()
            }
        }
        Row {
            spacing: 3
            ItemKeptComboBox {
                id: id_ana
                objectName: "combo_record_ana"
                width: 94
                style: ItemBtnAllStyle.g_combo_style
                model: id_dlg.arrAna.map(function (e) { return e.s_ana_name })
            }
            ItemKeptComboBox {
                id: id_type
                objectName: "combo_record_type"
                width: 60
                enabled: !id_dlg.bPoint
                style: ItemBtnAllStyle.g_combo_style
                model: id_dlg.arrType
            }
            ItemKeptComboBox {
                id: id_attach
                objectName: "combo_record_attach"
                width: 64
                style: ItemBtnAllStyle.g_combo_style
                model: ["", id_dlg.attach_text(1), id_dlg.attach_text(2)]
            }
            ItemKeptComboBox {
                id: id_operator
                objectName: "combo_record_operator"
                width: 36
                style: ItemBtnAllStyle.g_combo_style
                model: id_dlg.arrOperator
            }
            ItemTempField {
                id: id_temp
                objectName: "field_record_temp"
                width: 58
                text: "25"
                nUnit: id_dlg.nUnit
            }
            Text { objectName: "text_record_unit"; height: 24; verticalAlignment: Text.AlignVCenter; text: id_dlg.nUnit === 1 ? "℉" : "℃"; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12 }
        }
        ItemElidedText {
            objectName: "text_record_preview"
            width: id_dlg.width - 32
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: qsTr("设置条件") + ItemCommonText.strColon + id_dlg.strPreview
            color: ItemCommonClr.clrTextSecLv
            font.pixelSize: 12
        }
        Text {
            objectName: "text_record_error"
            width: id_dlg.width - 32
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            visible: id_dlg.strError !== ""
            text: id_dlg.strError
            color: "#FF4040"
            font.pixelSize: 12
        }
    }
    Row {
        anchors { right: parent.right; rightMargin: 16; bottom: parent.bottom; bottomMargin: 10 }
        spacing: 8
        ItemCustomBtnNormal { objectName: "btn_record_ok"; width: 70; height: 24; strText: ItemCommonText.strTextOK; onSig_btn_release: id_dlg.accept() }
        ItemCustomBtnNormal { objectName: "btn_record_cancel"; width: 70; height: 24; strText: ItemCommonText.strTextCancel; onSig_btn_release: id_dlg.visible = false }
    }
}
