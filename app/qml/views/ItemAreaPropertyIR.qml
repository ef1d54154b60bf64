import QtQuick 2.15
import "../common"

// Property column of an IR window, scrolled: the picture's measuring
// parameters and temperatures, a camera's lens and measuring range, the
// selected analysis object's panel, and a picture's site data and voice note.
Rectangle {
    id: id_prop
    objectName: "area_property_ir"
    color: ItemCommonClr.clrBackground
    property var wndIRShow: null
    property int nCurAna: 0
    // The window kind (ItemCommonDef): 1 picture, 2 recording, 3 camera.
    property int nWndType: ItemCommonDef.wndFunctionImage
    // Picture windows show the picture's site data and voice note.
    readonly property bool bPicture: nWndType === ItemCommonDef.wndFunctionImage
    // A refused parameter value, shown under the parameter fields.
    // Untranslated, translated where shown (follows a language switch).
    // The picture's and the selected object's temperatures as the view last
    // gave them; the labels are bindings, so they follow a language change.
    property var jsonTemp: ({})
    // Why a camera gives no frames (ItemCommonDef.noFrames*): its
    // temperatures are hidden meanwhile.
    property int nNoFrames: ItemCommonDef.noFramesNone
    property var jsonAnaTemp: ({})
    property string strAnaAlias: ""
    // Height that shows every field without scrolling.
    readonly property real nContentHeight: id_column.height + 20 + id_defaults.height

    signal sig_lens_refused()

    // The object panel is made when an object is first selected.
    property bool bAnaSelected: false
    onNCurAnaChanged: {
        if (nCurAna !== 0) bAnaSelected = true
        update_ana_property()
        update_ana_temp_info()
    }

    function update_ir_property() {
        if (wndIRShow === null) return
        var json = wndIRShow.get_ir_property()
        id_param.update_setting(json)
        // SGCC pictures show their site data but keep no voice note.
        id_pic_setting.bSgcc = wndIRShow.is_sgcc_image()
        id_pic_setting.update_setting(json)
        if (id_lens.item)
            id_lens.item.update_setting(json)
        update_ir_temp_info()
        update_ana_property()
    }
    function update_ir_temp_info() {
        if (wndIRShow === null) return
        jsonTemp = wndIRShow.get_ir_temp_info()
        update_ana_temp_info()
    }
    function update_ana_temp_info() {
        if (wndIRShow === null || nCurAna === 0) { jsonAnaTemp = {}; strAnaAlias = ""; return }
        jsonAnaTemp = wndIRShow.get_cur_ana_temp_info()
        strAnaAlias = wndIRShow.get_ana_alias()
    }
    function update_ana_property() {
        if (wndIRShow !== null && nCurAna !== 0 && id_ana_setting.item)
            id_ana_setting.item.update_ana_property(wndIRShow.get_cur_ana_property())
    }
    function update_pic_sound_sec(n_sec) { id_pic_setting.update_pic_sound_sec(n_sec) }
    function sound_record_failed() { id_pic_setting.record_failed() }
    // The range the camera switched to by itself.
    function set_cur_range(n_range) { if (id_lens.item) id_lens.item.set_cur_range(n_range) }
    // A refused value is marked and the panel says why; the field gets the
    // picture's value back when it is left.
    function set_setting(json) {
        if (wndIRShow === null) return false
        var ok = wndIRShow.set_ir_property(json)
        id_param.set_refused(Object.keys(json)[0], !ok)
        return ok
    }

    Flickable {
        id: id_flick
        objectName: "flick_property"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: id_defaults.top }
        contentHeight: id_prop.nContentHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: id_column
            x: 10; y: 10
            spacing: 6
            ItemContentIRParamSetting {
                id: id_param
                strTitle: qsTr("参数设置")
                nWidth: id_prop.width - 20
                bCamera: id_prop.nWndType === ItemCommonDef.wndFunctionNetDevice
                bStill: id_prop.nWndType === ItemCommonDef.wndFunctionImage
                onSig_set_setting: {
                    // An emptied field is still being typed: nothing to send.
                    if (json[Object.keys(json)[0]] === "") return
                    id_prop.set_setting(json)
                    if (json["strSettingDefaultParam"] !== undefined)
                        id_prop.update_ir_property()
                }
                // The restored value is the picture's own: nothing is refused any more.
                onSig_restore: if (id_prop.wndIRShow !== null) update_setting(id_prop.wndIRShow.get_ir_property())
            }
            // Cameras only.
            Loader {
                id: id_lens
                active: id_prop.nWndType === ItemCommonDef.wndFunctionNetDevice
                visible: active
                z: 1
                sourceComponent: ItemContentIRLensSetting {
                    nWidth: id_prop.width - 20
                    wndIRShow: id_prop.wndIRShow
                    nNoFrames: id_prop.nNoFrames
                    onSig_refused: id_prop.sig_lens_refused()
                }
            }
            Item { width: 1; height: 8 }
            Text { objectName: "text_max_temp"; visible: id_prop.nNoFrames === ItemCommonDef.noFramesNone; textFormat: Text.PlainText; color: ItemCommonClr.clrTextSecLv; font.pixelSize: 12
                text: qsTr("最高温: ") + (id_prop.jsonTemp["strSettingMaxTemp"] || "") }
            Text { objectName: "text_min_temp"; visible: id_prop.nNoFrames === ItemCommonDef.noFramesNone; textFormat: Text.PlainText; color: ItemCommonClr.clrTextSecLv; font.pixelSize: 12
                text: qsTr("最低温: ") + (id_prop.jsonTemp["strSettingMinTemp"] || id_prop.jsonTemp["setSettingMinTemp"] || "") }
            Item { width: 1; height: 8 }
            Text { visible: id_prop.nCurAna !== 0; textFormat: Text.PlainText; color: ItemCommonClr.clrTextButton; font.pixelSize: 14; text: qsTr("分析对象") }
            Text { objectName: "text_ana_temp"; width: id_prop.width - 20; wrapMode: Text.Wrap
                textFormat: Text.PlainText; color: ItemCommonClr.clrTextSecLv; font.pixelSize: 12
                text: id_prop.nCurAna === 0 || id_prop.wndIRShow === null ? ""
                      : id_prop.strAnaAlias + "  " + qsTr("最高") + (id_prop.jsonAnaTemp["strSettingAnaTextMax"] || "")
                        + " " + qsTr("最低") + (id_prop.jsonAnaTemp["strSettingAnaTextMin"] || "")
                        + " " + qsTr("平均") + (id_prop.jsonAnaTemp["strSettingAnaTextAvg"] || "") }
            Loader {
                id: id_ana_setting
                active: id_prop.bAnaSelected
                visible: id_prop.nCurAna !== 0
                sourceComponent: ItemContentIRAnaSetting {
                    nWidth: id_prop.width - 20
                    wndIRShow: id_prop.wndIRShow
                }
            }
            Item { width: 1; height: 8 }
            ItemContentIRPicSetting {
                id: id_pic_setting
                visible: id_prop.bPicture
                nWidth: id_prop.width - 20
                wndIRShow: id_prop.wndIRShow
                onSig_set_setting: id_prop.set_setting(json)
            }
        }
    }
    ItemFlickBar {
        objectName: "scroll_property"
        flick: id_flick
        anchors { right: parent.right; top: id_flick.top; bottom: id_flick.bottom }
    }
    // The parameters' default button stays below the scrolled fields, in
    // sight however long the panel's other sections make them.
    Item {
        id: id_defaults
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: id_param.bDefaults
        height: visible ? id_default_btn.height + 8 : 0
        ItemIRToolButton {
            id: id_default_btn
            objectName: "btn_default_param"
            x: 10
            y: 4
            strText: id_param.strDefaults
            onSig_press_btn: id_param.restore_defaults()
        }
    }
}
