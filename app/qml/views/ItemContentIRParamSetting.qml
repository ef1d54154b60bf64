import QtQuick 2.15
import "../common"

// Measuring parameters of a picture: each field sends its key as soon as its
// text changes; a picture object with "bSgcc" true shows them read-only and
// without the default button, which a camera does not show either. The
// panel that holds the fields places that button where it stays in sight.
Column {
    id: id_param
    objectName: "ir_param_setting"
    property string strTitle: ""
    property bool bSgcc: false
    property bool bCamera: false
    // A still picture (not a recording's or a camera's frames): only it has
    // a reflected temperature to set.
    property bool bStill: true
    property bool bFilling: false
    // The labels take the width of the widest, the fields what is left of
    // nWidth up to 120; a label elides only past nWidth - 6 - 80.
    property int nWidth: 256
    readonly property int nLabelWidth: Math.min(nWidth - 86, Math.ceil(Math.max(id_emiss.nLabelImplicitWidth,
        id_dist.nLabelImplicitWidth, id_temp.nLabelImplicitWidth, id_ref.nLabelImplicitWidth,
        id_hum.nLabelImplicitWidth, id_mdf.nLabelImplicitWidth)))
    readonly property int nFieldWidth: Math.min(120, nWidth - nLabelWidth - 6)

    // Whether the default button shows, its text and its action, for the
    // panel that places it.
    readonly property bool bDefaults: !bSgcc && !bCamera
    readonly property string strDefaults: qsTr("恢复默认参数")
    function restore_defaults() { sig_set_setting({"strSettingDefaultParam": true}) }

    signal sig_set_setting(var json)
    // A refused field was left: the picture's values are wanted back.
    signal sig_restore()

    spacing: 6

    // Marks the field of key as refused (or not).
    function set_refused(key, b_refused) {
        var fields = [id_emiss, id_dist, id_temp, id_ref, id_hum, id_mdf]
        for (var i = 0; i < fields.length; ++i)
            if (fields[i].strKey === key || key === "") fields[i].bRefused = b_refused
    }
    function update_setting(json) {
        set_refused("", false)
        bFilling = true
        bSgcc = json["bSgcc"] === true
        id_emiss.show(json["strSettingEmiss"] || "")
        id_dist.show(json["strSettingDist"] || "")
        id_temp.show(json["strSettingTemp"] || "")
        id_ref.show(json["strSettingKeyEnviromentReference"] || "")
        id_hum.show(json["strSettingRelHum"] || "")
        id_mdf.show(json["strSettingMdf"] || "")
        bFilling = false
    }

    Text {
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextButton
        font.pixelSize: 14
        text: id_param.strTitle
    }
    Column {
        spacing: 6
        enabled: !id_param.bSgcc
        ItemIRSettingField { id: id_emiss; strLabel: qsTr("发射率"); strKey: "strSettingEmiss"; strRange: "0.01 – 1.00"; nLabelWidth: id_param.nLabelWidth; nFieldWidth: id_param.nFieldWidth; bFilling: id_param.bFilling
            nDecimals: 2; fMin: 0.01; fMax: 1
            onSig_set_setting: id_param.sig_set_setting(json); onSig_restore: id_param.sig_restore() }
        ItemIRSettingField { id: id_dist; strLabel: qsTr("距离(m)"); strKey: "strSettingDist"; strRange: "0.1 – 100000"; nLabelWidth: id_param.nLabelWidth; nFieldWidth: id_param.nFieldWidth; bFilling: id_param.bFilling
            nDecimals: 1; fMin: 0.1; fMax: 100000
            onSig_set_setting: id_param.sig_set_setting(json); onSig_restore: id_param.sig_restore() }
        ItemIRSettingField { id: id_temp; strLabel: qsTr("环境温度"); strKey: "strSettingTemp"; strRange: "-273.1 – 300.0"; nLabelWidth: id_param.nLabelWidth; nFieldWidth: id_param.nFieldWidth; bFilling: id_param.bFilling
            nDecimals: 1; bNegative: true; fMin: -273.1; fMax: 300
            onSig_set_setting: id_param.sig_set_setting(json); onSig_restore: id_param.sig_restore() }
        ItemIRSettingField { id: id_ref; strLabel: qsTr("反射温度"); strKey: "strSettingKeyEnviromentReference"; strRange: "-273.1 – 299.9"; nLabelWidth: id_param.nLabelWidth; nFieldWidth: id_param.nFieldWidth
            visible: id_param.bStill && !id_param.bSgcc; bFilling: id_param.bFilling
            nDecimals: 1; bNegative: true; fMin: -273.1; fMax: 299.9
            onSig_set_setting: id_param.sig_set_setting(json); onSig_restore: id_param.sig_restore() }
        ItemIRSettingField { id: id_hum; strLabel: qsTr("相对湿度(%)"); strKey: "strSettingRelHum"; strRange: "1 – 100"; nLabelWidth: id_param.nLabelWidth; nFieldWidth: id_param.nFieldWidth; bFilling: id_param.bFilling
            nDecimals: 0; fMin: 1; fMax: 100
            onSig_set_setting: id_param.sig_set_setting(json); onSig_restore: id_param.sig_restore() }
        ItemIRSettingField { id: id_mdf; strLabel: qsTr("修正温度"); strKey: "strSettingMdf"; strRange: "≤ 300.0"; nLabelWidth: id_param.nLabelWidth; nFieldWidth: id_param.nFieldWidth; bFilling: id_param.bFilling
            nDecimals: 1; bNegative: true; fMax: 300
            onSig_set_setting: id_param.sig_set_setting(json); onSig_restore: id_param.sig_restore() }
    }
}
