import QtQuick 2.15
import VY.WndVideoEditProgress 1.0
import "../common"
import "../rules"

// The progress of a clip job over the player window: while it runs the
// window under it takes no input.
MouseArea {
    id: id_wnd
    objectName: "wnd_video_edit_progress"
    visible: false
    z: 20
    hoverEnabled: true
    acceptedButtons: Qt.AllButtons
    onWheel: wheel.accepted = true

    readonly property alias progress: id_progress
    signal sig_finished(bool b_ok)
    // Stopped by the user after n_done of n_total frames; no file is left.
    signal sig_stopped(int n_done, int n_total)
    // Refused once the disk answered; progress.get_refusal() tells why.
    signal sig_refused()

    function start(editor, str_path) {
        if (!id_progress.set_video_clip_info(editor, str_path))
            return false
        visible = true
        return true
    }

    Rectangle { anchors.fill: parent; color: "#80000000" }
    Rectangle {
        anchors.centerIn: parent
        width: 480
        height: 80
        color: ItemCommonClr.clrTitleBackground
        border.color: ItemCommonClr.clrBackground
        Text {
            x: 12; y: 8
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextLabel
            font.pixelSize: 12
            text: qsTr("视频剪辑中")
        }
        WndVideoEditProgress {
            id: id_progress
            objectName: "video_edit_progress"
            x: 12; y: 32
            width: id_stop.x - 20
            height: 30
            onSig_record_ok: { id_wnd.visible = false; id_wnd.sig_finished(true) }
            onSig_record_err: { id_wnd.visible = false; id_wnd.sig_finished(false) }
            onSig_record_stopped: { id_wnd.visible = false; id_wnd.sig_stopped(done, total) }
            onSig_record_refused: { id_wnd.visible = false; id_wnd.sig_refused() }
        }
        ItemRuleButton {
            id: id_stop
            objectName: "video_edit_stop"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: id_progress.verticalCenter }
            width: Math.max(80, Math.ceil(text_width) + 16)
            height: 30
            text: qsTr("停止")
            onClicked: id_progress.cancel_clip()
        }
    }
}
