import QtQuick 2.15
import "../common"

// The temperature-range dialog of an isotherm band: two fields, OK and
// cancel. A limit that is not a number, or lies below absolute zero in the
// unit of the band's source, or a minimum not the band's least span below the
// maximum, is refused with the reason and the field marked; the band keeps
// its range. It lies over the page while shown.
Rectangle {
    id: id_dlg
    // The keys come to it as soon as it shows; Escape closes it.
    Keys.onEscapePressed: id_dlg.visible = false
    width: 280
    height: Math.max(130, id_error.y + id_error.height + 44)
    visible: false
    z: 10
    color: ItemCommonClr.clrTitleBackground
    border.color: ItemCommonClr.clrBackground
    // The isotherm editor the range goes to: it names the unit.
    property var wndIsotherm: null
    // The reason a field gives, until its text changes.
    readonly property string strError: id_min_field.strError !== "" ? id_min_field.strError : id_max_field.strError

    signal sig_accept(real f_min, real f_max)

    function show_range(str_min, str_max) {
        id_min_field.show_text(str_min)
        id_max_field.show_text(str_max)
        visible = true
        id_min_field.forceActiveFocus()
    }
    // The picture's unit changed while open: the numbers typed keep their
    // temperatures, in the new unit (two decimals, as typed).
    function follow_unit(n_from, n_to) {
        var fields = [id_min_field, id_max_field]
        for (var i = 0; i < fields.length; ++i) {
            var value = fields[i].value
            if (isNaN(value)) continue
            var refused = fields[i].strError !== ""
            fields[i].show_text(String(Number(ItemCommonDef.temperature_in_unit(value, n_from, n_to).toFixed(2))))
            if (refused) fields[i].check()
        }
    }
    function refuse(field, fn_reason) {
        field.refuse(fn_reason)
        field.forceActiveFocus()
        return false
    }
    function accept() {
        var fields = [id_min_field, id_max_field]
        for (var i = 0; i < fields.length; ++i) {
            if (!fields[i].check()) {
                fields[i].forceActiveFocus()
                return false
            }
        }
        // The band applies the range typed, never one widened to its least span.
        if (id_max_field.value - id_min_field.value < 0.2 - 1e-6)
            return refuse(id_min_field, function() { return qsTr("最小值须比最大值至少低0.2度，请修改！") })
        visible = false
        sig_accept(id_min_field.value, id_max_field.value)
        return true
    }

    Text {
        x: 10; y: 8
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextButton
        font.pixelSize: 13
        text: qsTr("温度范围设置")
    }
    Row {
        id: id_fields
        x: 10; y: 40
        spacing: 10
        ItemTempField { id: id_min_field; objectName: "input_range_min"; width: 125; height: 26; unitSource: id_dlg.wndIsotherm }
        ItemTempField { id: id_max_field; objectName: "input_range_max"; width: 125; height: 26; unitSource: id_dlg.wndIsotherm }
    }
    Text {
        id: id_error
        objectName: "text_range_error"
        x: 10
        anchors { top: id_fields.bottom; topMargin: 6 }
        width: id_dlg.width - 20
        visible: id_dlg.strError !== ""
        height: visible ? implicitHeight : 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: id_dlg.strError
        color: "#FF4040"
        font.pixelSize: 12
    }
    Row {
        anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
        spacing: 8
        ItemIRToolButton { objectName: "btn_range_ok"; strText: qsTr("确定"); onSig_press_btn: id_dlg.accept() }
        ItemIRToolButton { objectName: "btn_range_cancel"; strText: qsTr("取消"); onSig_press_btn: id_dlg.visible = false }
    }
    ItemDialogFocus {}
}
