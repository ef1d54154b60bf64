import QtQuick 2.15
import VY.WndIRReconnect 1.0
import "../common"
import "../alarms"

// The window of one live camera: its control bar, the live IR view with the
// analysis toolbar, the property column, and the panels for reconnection,
// detector cooling and the automatic measuring range. The function keys of
// the whole program reach the camera while this window shows: F3 corrects,
// F5 and F6 turn the focus motor while held; Ctrl+T shows the sensor
// temperatures.
FocusScope {
    id: id_wnd
    objectName: "wnd_ir_net_device"
    property int mn_wnd_type: ItemCommonDef.wndFunctionNetDevice
    property int mn_index: 0
    property int mn_index_type: 0
    property string ms_name: ""
    readonly property alias wndIRShow: id_area_ir.wndIRShow
    property bool bConnected: false
    // Until the connecting thread brought the camera (or the tab closes).
    property bool bConnecting: true
    readonly property bool bRecording: id_toolbar.bRecording
    // The camera's detector is still cooling.
    property bool bWaitCold: false
    property int nColdDots: 0
    // Why the camera gives no frames (ItemCommonDef.noFrames*): connecting,
    // reconnecting, cooling or silent; none while it gives them.
    readonly property int nNoFrames: bConnecting ? ItemCommonDef.noFramesConnecting
                                     : id_reconnect.visible ? ItemCommonDef.noFramesReconnecting
                                     : bWaitCold ? ItemCommonDef.noFramesCooling
                                     : wndIRShow.b_waiting_frames ? ItemCommonDef.noFramesWaiting
                                     : ItemCommonDef.noFramesNone
    property bool bSensorTemp: false
    // The main window's status bar, handed over by the client area.
    property var m_status_bar: null
    // Untranslated (QT_TR_NOOP), translated where shown; the reason below.
    property string strTip: ""
    property string strTipFile: ""
    // Why alarm pictures fail now ("" while they save): a failure is told
    // once, and again when it keeps the window from closing.
    property string strSnapshotFailure: ""
    readonly property string strSnapshotFailed: QT_TR_NOOP("保存报警图片失败！")
    readonly property string strSaving: QT_TR_NOOP("正在保存…")

    signal sig_camera_moved(string address, string sn)

    // Closed or quit (the user agreed to stop a recording): the recording is
    // stopped and every save of the window still running ends first; one
    // that fails keeps the window, showing why.
    function has_running_saves() { return id_toolbar.bRecording || wndIRShow.is_saving() }
    // Objects, alarm conditions and trend samples not copied: nothing saves
    // them, so closing asks first.
    function has_unsaved_changes() { return wndIRShow.has_unsaved_changes() }
    property var m_leaving: null
    function leave(then_go, on_stay) {
        if (m_leaving === null && wndIRShow.has_unsaved_changes()) {
            m_leaving = { go: then_go, stay: on_stay }
            var name = wndIRShow.get_file_name()
            id_unsaved_box.show_choose_box_width(id_wnd, function() { return qsTr("相机%1的分析对象、报警条件和未复制的趋势数据没有保存，关闭后将丢失。仍要关闭吗？").arg(GlobalFunction.shown_text(name)) }, 320)
            return
        }
        m_leaving = null
        if (id_toolbar.bRecording) id_toolbar.toggle_record()
        if (wndIRShow.is_saving()) strTip = strSaving
        id_leaving.leave(then_go, function() {
            if (strTip === strSaving) show_snapshot_failure()
            if (on_stay) on_stay()
        })
    }
    ItemLeaveAfterSaves { id: id_leaving; wndIRShow: id_wnd.wndIRShow }
    ItemMessageBox {
        id: id_unsaved_box
        objectName: "message_box_unsaved"
        onSig_return: {
            var leaving = id_wnd.m_leaving
            if (!leaving) return
            if (result === 1) {
                id_wnd.leave(leaving.go, leaving.stay)
            } else {
                id_wnd.m_leaving = null
                if (leaving.stay) leaving.stay()
            }
        }
    }
    function show_snapshot_failure() {
        strTip = strSnapshotFailure === "" ? "" : strSnapshotFailed
        strTipFile = strSnapshotFailure
    }

    // The camera being connected: its serial number and address.
    property string strConnectSn: ""
    property string strConnectAddress: ""
    function show_connecting(sn, address) {
        strConnectSn = sn
        strConnectAddress = address
        report_status()
    }

    // The camera's identity and times to the status bar, while this window
    // shows; the camera being connected until it answered.
    function report_status() {
        if (m_status_bar === null || !visible)
            return
        if (bConnecting) {
            var name = strConnectSn === "" ? strConnectAddress : strConnectSn + " (" + strConnectAddress + ")"
            m_status_bar.update_connecting_device_info({"nFileType": 1, "strName": name})
            return
        }
        if (!bConnected) {
            m_status_bar.update_ir_wnd_device_info(null)
            return
        }
        var json = wndIRShow.get_ir_property()
        var record = {"nFileType": 1}
        var keys = ["strSettingResolution", "strSettingMac", "strSettingStartTime", "strSettingEndTime"]
        for (var i = 0; i < keys.length; ++i)
            if (json[keys[i]] !== undefined)
                record[keys[i]] = json[keys[i]]
        m_status_bar.update_ir_wnd_device_info(record)
    }
    // The camera's sensor readings the bottom left shows, in words of the
    // language in force.
    property var mapSensor: ({})
    function update_sensor_temp() {
        // Readings of a camera that sends nothing are not its readings now.
        mapSensor = id_frames.visible ? {} : wndIRShow.get_sensor_temp()
    }

    Component.onCompleted: {
        wndIRShow.set_wnd_index(mn_index)
        wndIRShow.set_wnd_type_index(mn_index_type)
    }

    function set_net_device(str_sn, str_ip, str_discover_mac, n_id_ir) {
        bConnecting = false
        if (!wndIRShow.open_net_device(str_sn, str_ip, str_discover_mac, n_id_ir)) {
            report_status()
            return false
        }
        bConnected = true
        id_area_ir.show_source()
        id_toolbar.strRecordKey = wndIRShow.get_record_settings_key()
        id_toolbar.set_adjust_method(wndIRShow.get_len_adjust_method())
        id_toolbar.bSupportLenPos = wndIRShow.get_ir_support_len_pos()
        id_toolbar.set_len_pos(wndIRShow.get_len_pos())
        id_property.update_ir_property()
        id_area_warning.show_snap_path()
        id_ptz.connect_ptz(str_ip)
        report_status()
        // Connected in a hidden tab, the keys stay with the page shown.
        if (visible) id_wnd.forceActiveFocus()
        return true
    }

    onVisibleChanged: {
        if (visible) {
            report_status()
            forceActiveFocus()
        }
    }

    Keys.onPressed: {
        if (!visible)
            return
        if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_C) {
            wndIRShow.copy_image_to_clipboard()
            event.accepted = true
        } else if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_T && !event.isAutoRepeat) {
            bSensorTemp = !bSensorTemp
            if (bSensorTemp)
                update_sensor_temp()
            event.accepted = true
        }
    }

    // Correction and focus motor from the program's function keys.
    Connections {
        target: GlobalFunction
        enabled: id_wnd.visible && id_wnd.bConnected
        function onSig_correct() { id_wnd.wndIRShow.temperature_correct() }
        function onSig_motor_forward() { id_wnd.wndIRShow.motor_forward() }
        function onSig_motor_reverse() { id_wnd.wndIRShow.motor_reverse() }
        function onSig_motor_stop() {
            id_wnd.wndIRShow.motor_stop()
            id_toolbar.set_len_pos(id_wnd.wndIRShow.get_len_pos())
        }
    }

    ItemToolbarNetDevice {
        id: id_toolbar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        wndIRShow: id_wnd.wndIRShow
        nNoFrames: id_wnd.nNoFrames
        onSig_message: id_message.show_message_box(text)
    }

    ItemMessageBox { id: id_message; objectName: "message_box_net_device" }

    ItemAreaIRShow {
        id: id_area_ir
        nWndType: ItemCommonDef.wndFunctionNetDevice
        bFitSmall: true
        bNoFrames: id_wnd.nNoFrames !== ItemCommonDef.noFramesNone
        anchors { left: parent.left; right: id_property.left; top: id_toolbar.bottom; bottom: id_tools.top }
        onSig_update_cur_ana: id_property.nCurAna = n_cur_ana
    }

    ItemIRViewTools {
        id: id_tools
        anchors { left: parent.left; right: id_property.left; bottom: parent.bottom }
        areaIR: id_area_ir
        nRoom: parent.height - id_area_ir.y - id_area_ir.nToolbarHeight
        strName: id_wnd.ms_name
        bLive: true
        bCamera: true
    }

    ItemAreaPropertyIR {
        id: id_property
        anchors { right: parent.right; top: id_toolbar.bottom }
        width: 260
        // The fields scroll when the alarm panel would have less than 200
        // above the pan-tilt panel.
        height: Math.min(nContentHeight, id_wnd.height - y - 200 - (id_ptz.visible ? id_ptz.height : 0))
        wndIRShow: id_wnd.wndIRShow
        nWndType: id_wnd.mn_wnd_type
        nNoFrames: id_wnd.nNoFrames
        onSig_lens_refused: id_message.show_message_box(function() { return qsTr("相机拒绝了该镜头或测温挡，或没有应答") })
    }

    // The alarm panel takes the property column below its fields, down to
    // the pan-tilt panel when a head answered.
    ItemAreaWarning {
        id: id_area_warning
        anchors { left: id_property.left; right: id_property.right; top: id_property.bottom; topMargin: 10
                  bottom: id_ptz.visible ? id_ptz.top : id_wnd.bottom }
        wndIRShow: id_wnd.wndIRShow
    }

    // The head under the camera, at the foot of the property column.
    ItemContentPtzCtrl {
        id: id_ptz
        anchors { right: parent.right; bottom: parent.bottom }
    }

    Connections {
        target: id_wnd.wndIRShow
        function onSig_update_len_pos(n_pos) { id_toolbar.set_len_pos(n_pos) }
        // The camera's last focus position is not known to be its position
        // while it sends nothing.
        function onSig_waiting_frames_changed() {
            if (id_wnd.wndIRShow.b_waiting_frames && !id_cold.visible)
                id_toolbar.set_len_pos("")
            // The last frame's extremes go at once, not at the panel's next refresh.
            if (id_wnd.wndIRShow.b_waiting_frames) id_property.update_ir_temp_info()
        }
        function onSig_show_wait_cold_wnd() { id_wnd.bWaitCold = true }
        function onSig_start_check_temp_range(n_temp_range) {
            id_range.visible = true
            id_property.set_cur_range(n_temp_range)
        }
        function onSig_end_check_temp_range() { id_range.visible = false }
        function onSig_capture_status(str_text, n_status) { id_toolbar.take_capture_status(str_text, n_status) }
        function onSig_capture_started(b_started) { id_toolbar.take_capture_started(b_started) }
        function onSig_stop_capture() { id_toolbar.end_record() }
        function onSig_recording_saved(b_whole, str_file, n_seconds) {
            id_toolbar.take_recording_saved(b_whole, str_file, n_seconds)
        }
        // Turned, or found again at another size.
        function onSig_update_rotate() { id_wnd.report_status() }
        function onSig_snapshot_saved(b_saved, str_reason) {
            id_wnd.strSnapshotFailure = b_saved ? "" : str_reason
            if (b_saved) {
                if (id_wnd.strTip === id_wnd.strSnapshotFailed) id_wnd.strTip = ""
                return
            }
            id_wnd.show_snapshot_failure()
        }
    }

    // Temperatures once a second, and with the clock at once when the window
    // shows (a tab closed or switched) or connects; the clock follows the
    // one every window shows.
    Connections {
        target: ItemWallClock
        enabled: id_wnd.visible && id_wnd.bConnected
        function onStrNowChanged() { id_toolbar.strTime = ItemWallClock.strNow }
    }
    Timer {
        interval: 1000
        repeat: true
        triggeredOnStart: true
        running: id_wnd.visible && id_wnd.bConnected
        onTriggered: {
            id_property.update_ir_temp_info()
            id_property.update_ana_temp_info()
            ItemWallClock.refresh()
            id_toolbar.strTime = ItemWallClock.strNow
            if (id_wnd.bSensorTemp)
                id_wnd.update_sensor_temp()
            if (id_wnd.bWaitCold) {
                if (id_wnd.wndIRShow.is_wait_cold())
                    id_wnd.nColdDots = id_wnd.nColdDots % 3 + 1
                else
                    id_wnd.bWaitCold = false
            }
        }
    }

    // While a panel below shows, the view takes no mouse.
    Rectangle {
        anchors.fill: id_area_ir
        visible: id_reconnect.visible || id_wnd.bWaitCold || id_range.visible || id_frames.visible
                 || id_toolbar.bRecordSetting
        color: "#80000000"
        MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
    }

    // Panels the user opens lie above every state text of the window.
    ItemContentIRRecordingSetting {
        objectName: "panel_record_setting"
        z: 10
        anchors.centerIn: id_area_ir
        visible: id_toolbar.bRecordSetting
        ms_name: id_toolbar.strRecordKey
        onSig_close: id_toolbar.bRecordSetting = false
    }

    WndIRReconnect {
        id: id_reconnect
        objectName: "wnd_ir_reconnect"
        width: 300
        height: 40
        anchors.centerIn: id_area_ir
        visible: false
        Component.onCompleted: set_ir_show(id_wnd.wndIRShow)
        onSig_camera_moved: {
            id_wnd.ms_name = address
            id_wnd.strConnectAddress = address
            id_wnd.sig_camera_moved(address, id_wnd.strConnectSn)
        }
        onSig_wnd_show: {
            visible = b_show
            // Asked for again once the camera sends frames.
            if (b_show)
                id_toolbar.set_len_pos("")
        }
    }

    Text {
        id: id_cold
        objectName: "text_wait_cold"
        anchors.centerIn: id_area_ir
        // The reconnecting panel in the same place tells more.
        visible: id_wnd.bWaitCold && !id_reconnect.visible
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 16
        text: qsTr("正在等待制冷中") + ".".repeat(id_wnd.nColdDots)
    }

    Text {
        objectName: "text_connecting"
        anchors.centerIn: id_area_ir
        visible: id_wnd.bConnecting
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 16
        text: qsTr("正在连接相机...")
    }

    // A camera that has sent no valid frame has no temperature to show.
    Text {
        id: id_frames
        objectName: "text_wait_frames"
        anchors.centerIn: id_area_ir
        visible: id_wnd.bConnected && id_wnd.wndIRShow.b_waiting_frames && !id_cold.visible && !id_reconnect.visible
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 16
        text: qsTr("正在等待相机发送画面...")
    }
    // Under the waiting text, or under the reconnecting panel.
    Text {
        objectName: "text_last_frame"
        anchors { horizontalCenter: id_area_ir.horizontalCenter; top: id_reconnect.visible ? id_reconnect.bottom : id_frames.bottom
                  topMargin: 8 }
        visible: (id_frames.visible || id_reconnect.visible) && id_wnd.wndIRShow.str_last_frame_time !== ""
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 13
        text: qsTr("最后一帧画面：%1").arg(id_wnd.wndIRShow.str_last_frame_time)
    }

    // Bottom left, wrapped short of the palette bar, which stands right of
    // the centred picture.
    Text {
        id: id_sensor
        objectName: "text_sensor_temp"
        text: qsTr("机芯温度") + ItemCommonText.strColon + (id_wnd.mapSensor["strSettingMovement"] || ItemCommonText.strTextUnknown)
              + "  " + qsTr("主板温度") + ItemCommonText.strColon + (id_wnd.mapSensor["strSettingMotherboard"] || ItemCommonText.strTextUnknown)
        anchors { left: id_area_ir.left; bottom: id_area_ir.bottom; margins: 10 }
        width: Math.min(implicitWidth, Math.max(80, Math.min(id_area_ir.width,
                        id_area_ir.wndIRShow.x + id_area_ir.wndIRShow.width) - 20))
        wrapMode: Text.Wrap
        visible: id_wnd.bSensorTemp
        textFormat: Text.PlainText
        color: "white"
        style: Text.Outline
        styleColor: "black"
        font.pixelSize: 13
    }

    // Above the view's top, clear of the state texts in its middle.
    ItemFailureTip {
        anchors { horizontalCenter: id_area_ir.horizontalCenter; top: id_area_ir.top
                  topMargin: id_area_ir.nToolbarHeight + 10 }
        nMaxWidth: id_area_ir.width - 40
        strTip: qsTr(id_wnd.strTip)
        strFile: id_wnd.strTipFile
    }

    Text {
        id: id_range
        objectName: "text_auto_range"
        anchors.centerIn: id_area_ir
        visible: false
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 16
        text: qsTr("自动切换测温挡中...")
    }
}
