import QtQuick 2.15
import VY.WholeNumberValidator 1.0
import "../common"

// Control bar of a camera window: focus and zoom motors (held), temperature
// correction, recording, rotation of the picture (refused while recording:
// a recording keeps the picture's size), the lens position with its "set"
// button, and the time.
Rectangle {
    id: id_bar
    objectName: "toolbar_net_device"
    color: ItemCommonClr.clrTitleBackground

    property var wndIRShow: null
    property bool bFocusEnabled: false
    property bool bZoomEnabled: false
    property bool bSupportLenPos: false
    property string strTime: ""
    property bool bRecording: false
    // The recording folder's disk was asked whether the run may start.
    property bool bRecordStarting: false
    property string strRecordTime: "00:00:00"
    // The last run's file: still being saved, or its name once saved whole.
    property bool bRecordSaving: false
    property string strRecordSaved: ""
    property int nRecordSavedSeconds: 0
    // The key of the camera window's recording settings.
    property string strRecordKey: ""
    property bool bRecordSetting: false
    // The camera sends no frame (or is away): its motors wait.
    readonly property bool bWaiting: wndIRShow !== null && wndIRShow.b_waiting_frames
    // Why the camera gives no frames (ItemCommonDef.noFrames*): no
    // recording starts, and a running one pauses, meanwhile.
    property int nNoFrames: ItemCommonDef.noFramesNone
    readonly property bool bNoFrames: bWaiting || nNoFrames !== ItemCommonDef.noFramesNone

    // What recording does while the camera gives no frames, in words of the
    // state it is in.
    function no_frames_text() {
        if (bRecording) {
            return nNoFrames === ItemCommonDef.noFramesReconnecting ? qsTr("录像暂停：正在重新连接相机")
                 : nNoFrames === ItemCommonDef.noFramesCooling ? qsTr("录像暂停：探测器正在制冷")
                 : qsTr("录像暂停：相机没有发送画面")
        }
        return nNoFrames === ItemCommonDef.noFramesConnecting ? qsTr("正在连接相机，无法录像")
             : nNoFrames === ItemCommonDef.noFramesReconnecting ? qsTr("正在重新连接相机，无法录像")
             : nNoFrames === ItemCommonDef.noFramesCooling ? qsTr("探测器正在制冷，无法录像")
             : qsTr("相机没有发送画面，无法录像")
    }

    // A message for the window's box: a function that words it in the
    // language in force, or a text worded already (by the camera's source).
    signal sig_message(var text)

    // The record button: starts a run or stops the running one.
    function toggle_record() {
        if (bRecordStarting) {
            return
        } else if (bRecording) {
            wndIRShow.stop_capture()
            end_record()
            // The file is finished off the window; the recorder tells when.
            bRecordSaving = true
            strRecordSaved = ""
        } else if (bNoFrames) {
            sig_message(function() { return id_bar.no_frames_text() })
        } else if (DataConfig.get_record_path(strRecordKey) === "") {
            sig_message(function() { return qsTr("录像保存路径不能为空") })
        } else if (!DataConfig.get_record_unlimit(strRecordKey) && DataConfig.get_record_duration(strRecordKey) <= 0) {
            sig_message(function() { return qsTr("请设置正确总录像时长") })
        } else if (wndIRShow.start_capture()) {
            bRecordStarting = true
        }
    }
    // The disk answered: the run began, or its refusal came as a message.
    function take_capture_started(b_started) {
        bRecordStarting = false
        if (b_started) {
            bRecording = true
            strRecordSaved = ""
            bRecordSetting = false
        }
    }
    function end_record() {
        bRecording = false
        strRecordTime = "00:00:00"
    }
    // A stopped run's last file was closed: named, with the seconds the run
    // holds, once saved whole (a run not saved was told in a message).
    function take_recording_saved(b_whole, str_file, n_seconds) {
        bRecordSaving = false
        if (b_whole && str_file !== "") {
            strRecordSaved = str_file.substring(str_file.lastIndexOf("/") + 1)
            nRecordSavedSeconds = n_seconds
        }
    }
    // 0: the elapsed time; -1: a message; 1 to 3: the file could not be
    // made, the run could not start or the file could not be switched.
    function take_capture_status(str_text, n_status) {
        if (n_status === 0) {
            strRecordTime = str_text
        } else if (n_status === -1) {
            sig_message(str_text)
        } else {
            // The reason the place refuses the file, when there is one, on a line of its own.
            sig_message(function() {
                var failed = n_status === 2 ? qsTr("开始录像失败") : qsTr("录像文件创建失败")
                return str_text !== "" ? failed + "\n" + str_text : failed
            })
            wndIRShow.stop_capture()
            end_record()
        }
    }

    // 1: electric focus; 2: continuous magnification (nothing changes);
    // anything else: neither focus nor zoom.
    function set_adjust_method(n) {
        if (n === 1) {
            bFocusEnabled = true
            bZoomEnabled = false
        } else if (n !== 2) {
            bFocusEnabled = false
            bZoomEnabled = false
        }
    }
    function set_len_pos(n) { id_len_pos.text = String(n) }
    function rotate(b_clockwise) {
        if (bRecording)
            sig_message(function() { return qsTr("录像中，无法翻转图像！") })
        else
            wndIRShow.rorate_90_degrees(b_clockwise)
    }

    // The buttons wrap onto further rows on a window too narrow for them;
    // the bar grows with them.
    implicitHeight: Math.max(40, id_tools.height + 10)
    Flow {
        id: id_tools
        objectName: "flow_net_device_tools"
        anchors { left: parent.left; leftMargin: 6; right: id_time.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 2
        ItemBtnHold {
            objectName: "btn_focus_in"; strText: qsTr("近焦"); enabled: id_bar.bFocusEnabled && !id_bar.bWaiting
            onSig_pressed: id_bar.wndIRShow.motor_reverse()
            onSig_released: { id_bar.wndIRShow.motor_stop(); id_bar.set_len_pos(id_bar.wndIRShow.get_len_pos()) }
        }
        ItemBtnHold {
            objectName: "btn_focus_out"; strText: qsTr("远焦"); enabled: id_bar.bFocusEnabled && !id_bar.bWaiting
            onSig_pressed: id_bar.wndIRShow.motor_forward()
            onSig_released: { id_bar.wndIRShow.motor_stop(); id_bar.set_len_pos(id_bar.wndIRShow.get_len_pos()) }
        }
        ItemBtnHold {
            objectName: "btn_zoom_lens_in"; strText: qsTr("变倍放大"); enabled: id_bar.bZoomEnabled && !id_bar.bWaiting
            onSig_pressed: id_bar.wndIRShow.zoom_motor_reverse()
            onSig_released: id_bar.wndIRShow.zoom_motor_stop()
        }
        ItemBtnHold {
            objectName: "btn_zoom_lens_out"; strText: qsTr("变倍缩小"); enabled: id_bar.bZoomEnabled && !id_bar.bWaiting
            onSig_pressed: id_bar.wndIRShow.zoom_motor_forward()
            onSig_released: id_bar.wndIRShow.zoom_motor_stop()
        }
        ItemIRToolButton {
            objectName: "btn_correct"; strText: qsTr("校正")
            onSig_press_btn: id_bar.wndIRShow.temperature_correct()
        }
        ItemIRToolButton {
            objectName: "btn_record"; strTexts: [qsTr("停止录像"), qsTr("录像")]
            strText: strTexts[id_bar.bRecording ? 0 : 1]
            bChecked: id_bar.bRecording
            onSig_press_btn: id_bar.toggle_record()
        }
        ItemIRToolButton {
            objectName: "btn_record_setting"; strText: qsTr("录像设置")
            bChecked: id_bar.bRecordSetting
            enabled: !id_bar.bRecording
            onSig_press_btn: id_bar.bRecordSetting = !id_bar.bRecordSetting
        }
        ItemIRToolButton {
            objectName: "btn_rotate_left"; strText: qsTr("左转90°")
            onSig_press_btn: id_bar.rotate(false)
        }
        ItemIRToolButton {
            objectName: "btn_rotate_right"; strText: qsTr("右转90°")
            onSig_press_btn: id_bar.rotate(true)
        }
        Item { width: 12; height: 1 }
        Item {
            visible: id_bar.bSupportLenPos
            width: 60
            height: 30
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 24
                color: ItemCommonClr.clrClientBackground
                ItemNumberInput {
                    id: id_len_pos
                    objectName: "input_len_pos"
                    anchors { fill: parent; margins: 4 }
                    color: ItemCommonClr.clrTextLabel
                    validator: WholeNumberValidator { bottom: 0; top: 65535 }
                    selectByMouse: true
                }
            }
        }
        ItemIRToolButton {
            objectName: "btn_set_len_pos"; visible: id_bar.bSupportLenPos; strText: qsTr("设置")
            onSig_press_btn: {
                var n = parseInt(id_len_pos.text, 10)
                if (!isNaN(n))
                    id_bar.wndIRShow.set_len_pos(n)
            }
        }
        Item { id: id_record_gap; width: 12; height: 1 }
        // The recording's time and note keep their place while the time
        // runs, the state changes and a run starts or stops: the time as
        // wide as its widest, shown while a run records; the note the rest
        // of the row, eliding.
        ItemSteadyText {
            id: id_record_time
            objectName: "text_record_time"
            opacity: id_bar.bRecording ? 1 : 0
            height: 30
            verticalAlignment: Text.AlignVCenter
            color: "#ff5050"
            strForms: ["00:00:00", id_bar.strRecordTime]
            text: id_bar.strRecordTime
        }
        // What recording does now: paused while the camera sends nothing,
        // the last run's file being saved or saved (whatever the camera does
        // since), or why it cannot start.
        ItemSteadyText {
            objectName: "text_record_note"
            itemBefore: id_record_time
            height: 30
            verticalAlignment: Text.AlignVCenter
            readonly property bool bSaved: !id_bar.bRecording && !id_bar.bRecordSaving && id_bar.strRecordSaved !== ""
            color: id_bar.bNoFrames && !bSaved ? "#ff5050" : ItemCommonClr.clrTextLabel
            text: id_bar.bRecording ? (id_bar.bNoFrames ? id_bar.no_frames_text() : "")
                  : id_bar.bRecordSaving ? qsTr("正在保存录像…")
                  : bSaved ? qsTr("录像已保存（%1 秒）：%2").arg(id_bar.nRecordSavedSeconds).arg(id_bar.strRecordSaved)
                  : id_bar.bNoFrames ? id_bar.no_frames_text() : ""
        }
    }
    // Its digits as wide as the widest: the bar keeps its width as the clock ticks.
    ItemSteadyText {
        id: id_time
        objectName: "text_time"
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        height: implicitHeight
        color: ItemCommonClr.clrTextLabel
        text: id_bar.strTime
    }
}
