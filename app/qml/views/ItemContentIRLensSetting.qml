import QtQuick 2.15
import "../common"
import "../alarms"

// Lens and measuring range of a live camera and the switch of the automatic
// measuring range. Choosing a lens takes its first range; a choice the camera
// refuses, or never answers, leaves the lists on what the camera really uses.
// The camera answers off the GUI thread; meanwhile the lists wait for it.
Column {
    id: id_lens
    objectName: "ir_lens_setting"
    property var wndIRShow: null
    // [{"n_index", "name"}] as the view gives them.
    property var arrLenType: []
    property var arrMeasRange: []
    property int nLenType: -1
    property int nRange: -1
    property bool bAutoRange: false
    // A choice was sent and the camera has not answered yet.
    property bool bPending: false
    // Why the camera gives no frames (ItemCommonDef.noFrames*), as the
    // camera window knows it.
    property int nNoFrames: ItemCommonDef.noFramesNone
    // The camera sends no frame (or is not connected yet): nothing to switch
    // meanwhile.
    readonly property bool bWaiting: (wndIRShow !== null && wndIRShow.b_waiting_frames)
                                     || nNoFrames !== ItemCommonDef.noFramesNone
    // The labels take the width of the longer, the combo boxes what is left
    // of nWidth up to 120.
    property int nWidth: 236
    readonly property int nLabelWidth: Math.min(nWidth - 86,
        Math.ceil(Math.max(id_len_label.implicitWidth, id_range_label.implicitWidth)))
    readonly property int nComboWidth: Math.min(120, nWidth - nLabelWidth - 6)

    signal sig_refused()

    spacing: 6

    function names(arr) {
        var texts = []
        for (var i = 0; i < arr.length; ++i)
            texts.push(arr[i].name)
        return texts
    }
    function index_of(arr, n) {
        for (var i = 0; i < arr.length; ++i)
            if (arr[i].n_index === n)
                return i
        return -1
    }
    // The camera's lens and range from the view's property JSON.
    function update_setting(json) {
        if (wndIRShow === null)
            return
        nLenType = json["strSettingLenTypeIndex"] === undefined ? -1 : json["strSettingLenTypeIndex"]
        arrLenType = wndIRShow.get_array_len_type()
        arrMeasRange = wndIRShow.get_array_meas_range(nLenType)
        id_len.nCurIndex = index_of(arrLenType, nLenType)
        set_cur_range(json["strSettingTempRangeIndex"] === undefined ? -1 : json["strSettingTempRangeIndex"])
    }
    function set_cur_range(n) {
        nRange = n
        id_range.nCurIndex = index_of(arrMeasRange, n)
    }
    function apply(len_type, range) {
        bPending = wndIRShow.set_ir_property({"strSettingLenTypeIndex": len_type, "strSettingTempRangeIndex": range})
        if (!bPending)
            sig_refused()
        update_setting(wndIRShow.get_ir_property())
    }

    Connections {
        target: id_lens.wndIRShow
        function onSig_lens_switched(b_ok) {
            id_lens.bPending = false
            if (!b_ok)
                id_lens.sig_refused()
            id_lens.update_setting(id_lens.wndIRShow.get_ir_property())
        }
    }

    Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextButton; font.pixelSize: 14; text: qsTr("镜头与测温挡") }
    // The open list of a combo lies over the rows below it.
    Row {
        spacing: 6
        enabled: !id_lens.bPending && !id_lens.bWaiting
        z: id_len.bOpen ? 1 : 0
        ItemElidedText { id: id_len_label; width: id_lens.nLabelWidth; anchors.verticalCenter: parent.verticalCenter
            color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: ItemCommonText.strTextLenType }
        ItemWarningCombo {
            id: id_len
            objectName: "combo_len_type"
            width: id_lens.nComboWidth
            listText: id_lens.names(id_lens.arrLenType)
            onSig_activated: {
                var ranges = id_lens.wndIRShow.get_array_meas_range(id_lens.arrLenType[n_index].n_index)
                if (ranges.length > 0)
                    id_lens.apply(id_lens.arrLenType[n_index].n_index, ranges[0].n_index)
                else
                    id_lens.update_setting(id_lens.wndIRShow.get_ir_property())
            }
        }
    }
    Row {
        spacing: 6
        enabled: !id_lens.bPending && !id_lens.bWaiting
        z: id_range.bOpen ? 1 : 0
        ItemElidedText { id: id_range_label; width: id_lens.nLabelWidth; anchors.verticalCenter: parent.verticalCenter
            color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: ItemCommonText.strTextTempRange }
        ItemWarningCombo {
            id: id_range
            objectName: "combo_meas_range"
            width: id_lens.nComboWidth
            listText: id_lens.names(id_lens.arrMeasRange)
            onSig_activated: id_lens.apply(id_lens.nLenType, id_lens.arrMeasRange[n_index].n_index)
        }
    }
    Text {
        objectName: "text_lens_pending"
        width: id_lens.nWidth
        visible: id_lens.bPending || id_lens.bWaiting
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextLabel
        font.pixelSize: 12
        text: id_lens.bPending ? qsTr("正在等待相机应答...")
              : id_lens.nNoFrames === ItemCommonDef.noFramesConnecting ? qsTr("正在连接相机...")
              : id_lens.nNoFrames === ItemCommonDef.noFramesReconnecting ? qsTr("正在重新连接相机...")
              : id_lens.nNoFrames === ItemCommonDef.noFramesCooling ? qsTr("正在等待制冷中...")
              : qsTr("正在等待相机发送画面...")
    }
    ItemCustomRadio {
        objectName: "check_auto_range"
        enabled: !id_lens.bWaiting
        bSquare: true
        checked: id_lens.bAutoRange
        strText: qsTr("自动切换测温挡")
        onSig_clicked: {
            if (id_lens.wndIRShow.set_ir_property({"strSettingAutoTempRange": !id_lens.bAutoRange}))
                id_lens.bAutoRange = !id_lens.bAutoRange
        }
    }
}
