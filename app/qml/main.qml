import QtQuick 2.15
import QtQuick.Window 2.15
import "common"
import "charts"
import "shell"
import "reports"
import "rules"
import VY.BatchingFile 1.0

// The program's one top-level window: frameless, with its own title bar,
// client area and status bar, and the dialogs the whole interface shares.
Window {
    id: id_main_window
    objectName: "main_window"
    visible: true
    width: 1084
    height: 700
    minimumWidth: 800
    minimumHeight: 600
    flags: Qt.Window | Qt.FramelessWindowHint
    color: ItemCommonClr.clrBackground
    title: DataCommon.strSettingSofwareName

    // 0 normal, 1 maximised by the program.
    property int nWndType: 0
    property int nLastWidth: 1000
    property int nLastHeight: 700
    property int nLastX: 0
    property int nLastY: 0
    // The shared file dialog, for pages of the client area.
    readonly property alias dialogFile: id_dialog_file
    // The shared colour dialog, for the property panels.
    readonly property alias dialogColor: id_dialog_color
    // The trend menu and windows, for the document windows' views.
    readonly property alias trendCharts: id_trend_charts
    // The status bar, for pages that clear or fill it.
    readonly property alias statusBar: id_status_bar
    // The rule selection window of the editions with detection rules, else
    // null; the alarm panels open it and take its sig_set_rule.
    readonly property var ruleSelect: id_rule_select.item ? id_rule_select.item.wnd : null

    signal sig_close_exe()

    Component.onCompleted: {
        nLastX = x
        nLastY = y
        show_maximized()
        sig_close_exe.connect(close_wnd)
        sig_close_exe.connect(id_trend_charts.list.destroy_all_trend_wnd)
        load_language_config()
        var aside = DataConfig.take_config_kept_aside()
        if (aside !== "")
            id_messge_box.show_message_box_width(qsTr("设置文件无法读取，所有设置已恢复为默认值。原文件已另存为：%1").arg(aside), 420, 200)
        // Unsaved work that the last quit, unasked, kept in recovery copies
        // or could not keep.
        var notes = []
        var recovered = DataConfig.take_recovered_folder()
        if (recovered !== "")
            notes.push(qsTr("程序上次被系统结束时有未保存的修改，已另存到文件夹：%1").arg(recovered))
        var lost = DataConfig.take_recovery_lost().map(function(path) { return GlobalFunction.shown_text(path) })
        if (lost.length > 0)
            notes.push(qsTr("程序上次被系统结束时，以下文件的未保存修改无法另存，已丢失：\n%1").arg(lost.join("\n")))
        if (notes.length > 0)
            (aside !== "" ? id_messge_box2 : id_messge_box).show_message_box_width(notes.join("\n\n"), 420, 200)
        DataConfig.check_settings_folder()
    }

    function language_file(n) {
        switch (n) {
        case 0: return "language/PyravueCN.qm"
        case 2: return "language/PyravueHK.qm"
        case 3: return "language/PyravueRU.qm"
        case 4: return "language/PyravueHU.qm"
        default: return "language/PyravueEN.qm"
        }
    }
    function load_language_config() {
        HTranslator.load(language_file(DataConfig.n_language_type))
    }
    function set_language(n) {
        DataConfig.n_language_type = n
        load_language_config()
    }
    function move_window(dx, dy, pointer_x) {
        if (nWndType === 1) {
            // Leave the maximised state under the pointer, keeping its
            // relative place on the title bar.
            var shift = pointer_x - pointer_x * normal_rect(x, y).width / width
            show_normal_size(x + shift, y)
        }
        x += dx
        y += dy
        nLastX = x
        nLastY = y
    }
    // The restored place and size at (nx, ny): the size the user last gave,
    // no larger than the screen there and moved onto it.
    function normal_rect(nx, ny) {
        var w = nLastWidth
        var h = nLastHeight
        var r = GlobalFunction.get_screen_rect(nx, ny, w, h)
        if (r.width > 0 && r.height > 0) {
            w = Math.min(w, r.width)
            h = Math.min(h, r.height)
            nx = Math.max(r.x, Math.min(nx, r.x + r.width - w))
            ny = Math.max(r.y, Math.min(ny, r.y + r.height - h))
        }
        return Qt.rect(nx, ny, w, h)
    }
    function show_normal_size(nx, ny) {
        var r = normal_rect(nx, ny)
        nWndType = 0
        x = r.x
        y = r.y
        height = r.height
        width = r.width - 1
        width = r.width
    }
    function show_normal() { show_normal_size(nLastX, nLastY) }
    function show_maximized() {
        var r = GlobalFunction.get_screen_rect(x, y, width, height)
        if (r.width > 0 && r.height > 0) {
            x = r.x
            y = r.y
            width = r.width
            height = r.height + 1
        }
        nWndType = 1
    }
    function show_fullscreen() {
        var r = GlobalFunction.get_screen_true_rect(x, y, width, height)
        if (r.width > 0 && r.height > 0) {
            x = r.x
            y = r.y
            width = r.width
            height = r.height + 1
        }
    }
    function toggle_maximized() {
        if (nWndType === 1)
            show_normal()
        else
            show_maximized()
    }
    function close_wnd() {
        id_wnd_about.visible = false
        id_wnd_setting.visible = false
        id_heart_timer.stop()
    }
    // Each window with unsaved work is shown and asks in turn; a Cancel
    // keeps the program open.
    property bool bQuitAgreed: false
    function close_exe() {
        // A recording camera asks first, then each window with unsaved work.
        close_after_asking(id_wnd_client.any_recording(), function() {
            var pending = id_wnd_client.leaving_wnds()
            var next = function() {
                if (pending.length === 0) {
                    bQuitAgreed = true
                    sig_close_exe()
                    close()
                    return
                }
                var index = pending.shift()
                id_title_bar.show_id(index)
                id_wnd_client.leave_wnd(index, next)
            }
            next()
        })
    }
    // Ended from outside (a quit signal): nothing is asked, as no one may be
    // there to answer; unsaved work goes to recovery copies, settings and
    // recordings are closed as on every quit. Answers the files whose
    // unsaved changes cannot be kept.
    function quit_now() {
        var dropped = id_wnd_client.keep_unsaved_files()
        bQuitAgreed = true
        sig_close_exe()
        close()
        return dropped
    }
    function leave_wnd(index, then_go) { id_wnd_client.leave_wnd(index, then_go) }
    // Closed by the desktop (its close button or keys): a recording camera
    // and unsaved work ask too.
    onClosing: {
        if (!bQuitAgreed && (id_wnd_client.any_recording() || id_wnd_client.leaving_wnds().length > 0)) {
            close.accepted = false
            close_exe()
        }
    }
    // A camera window that records closes only when the user confirms.
    function close_after_asking(recording, close_fn) {
        if (!recording) {
            close_fn()
            return
        }
        id_close_recording.fnClose = close_fn
        id_close_recording.show_choose_box(null, qsTr("相机正在录像。停止录像并关闭吗？"))
    }
    function wnd_recording(index) { return id_wnd_client.is_recording(index) }
    function show_message(text) {
        id_messge_box.show_message_box(text)
    }

    // Database keep-alive.
    Timer {
        id: id_heart_timer
        objectName: "heart_timer"
        interval: 10000
        repeat: true
        running: true
        onTriggered: GlobalFunction.set_mysql_heart()
    }

    ItemTitleBar {
        id: id_title_bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        mainWindow: id_main_window
        onSig_create_wnd: id_wnd_client.create_wnd(index, index_type, type, path, folder)
        onSig_open_wnd: id_wnd_client.open_wnd(index, folder, path)
        onSig_open_nd_wnd: id_wnd_client.open_nd_wnd(index, sn, address, mac, camera_id)
        onSig_connecting_nd_wnd: id_wnd_client.connecting_nd_wnd(index, sn, address)
        onSig_show_wnd: id_wnd_client.show_wnd(index)
        onSig_close_wnd: id_wnd_client.close_wnd(index)
        onSig_about: { ItemCommonDef.centre_dialog(id_wnd_about, id_main_window); id_wnd_about.visible = true }
        onSig_setting: { ItemCommonDef.centre_dialog(id_wnd_setting, id_main_window); id_wnd_setting.visible = true }
    }

    ItemWndClient {
        id: id_wnd_client
        anchors { left: parent.left; right: parent.right; top: id_title_bar.bottom; bottom: id_status_bar.top }
        mainWindow: id_main_window
        onSig_open_picture: id_title_bar.open_picture_wnd(path, folder)
        onSig_open_player: id_title_bar.open_player_wnd(path, folder)
        onSig_open_net_device: id_title_bar.open_net_device_wnd(address, sn, mac)
        onSig_camera_moved: id_title_bar.camera_moved(index, address, sn)
    }

    ItemStatusBar {
        id: id_status_bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    }

    // Resizing from the bottom-right corner, never below 800 x 600.
    MouseArea {
        objectName: "resize_corner"
        width: 20
        height: 20
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        cursorShape: Qt.SizeFDiagCursor
        property point pressPos
        onPressed: pressPos = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            if (!pressed)
                return
            id_main_window.nWndType = 0
            id_main_window.width = Math.max(800, id_main_window.width + mouse.x - pressPos.x)
            id_main_window.height = Math.max(600, id_main_window.height + mouse.y - pressPos.y)
            id_main_window.nLastWidth = id_main_window.width
            id_main_window.nLastHeight = id_main_window.height
        }
    }

    ItemToolTip { id: toolTip }

    ItemMessageBox { id: id_messge_box; objectName: "message_box" }
    ItemMessageBox { id: id_messge_box2; objectName: "message_box2" }
    // Settings that cannot be written are told once a run, with the folder
    // and the reason; they hold until the program ends.
    ItemMessageBox { id: id_settings_unwritable; objectName: "message_box_settings_unwritable" }
    Connections {
        target: DataConfig
        function onSig_settings_unwritable(folder, reason) {
            id_settings_unwritable.show_message_box_width(function() {
                return qsTr("设置无法保存到文件夹：%1\n原因：%2\n本次的更改在程序结束后将丢失。").arg(GlobalFunction.shown_text(folder)).arg(reason)
            }, 420, 200)
        }
    }
    ItemMessageBox {
        id: id_close_recording
        objectName: "message_box_close_recording"
        property var fnClose: null
        onSig_return: {
            var close_fn = fnClose
            fnClose = null
            if (result === 1 && close_fn)
                close_fn()
        }
    }

    ItemFileDialog {
        id: id_dialog_file
        objectName: "file_dialog"
        onSig_accepted: {
            if (purpose === ItemCommonDef.fileDialogImportReport && item === id_wnd_setting) {
                DataConfig.str_report_save_path = id_dialog_file.folder.toString()
                var name = DataConfig.set_report_template(id_wnd_setting.nBrowsing, urls[0].toString())
                if (name !== "")
                    id_wnd_setting.set_template_name(id_wnd_setting.nBrowsing, name)
            }
        }
    }

    ItemColorDialog { id: id_dialog_color }

    // Trend windows, their menu and the pixel range dialog; document windows
    // call id_trend_charts.popup(...) from sig_show_trend_chart_menu.
    ItemTrendCharts { id: id_trend_charts; objectName: "trend_charts"; messageBox: id_messge_box }

    ItemWndAbout { id: id_wnd_about }

    // The rule selection window, over the whole window.
    Loader {
        id: id_rule_select
        anchors.fill: parent
        z: 50
        active: DataCommon.nSettingSoftwareVersion !== DataCommon.nSettingImageVersion && DataCommon.bIsEnableDetectRule
        sourceComponent: Item {
            readonly property alias wnd: id_wnd_rule_select
            ItemWndDetectRuleSelect {
                id: id_wnd_rule_select
                m_message: id_rule_select_message
            }
            ItemRuleMessage {
                id: id_rule_select_message
                objectName: "rule_select_message"
            }
        }
    }
    function show_rule_select(item) {
        if (ruleSelect)
            ruleSelect.show_setting(item)
    }

    // The batch report and batch analysis windows over their one worker item,
    // each made when it is first shown.
    BatchingFile { id: id_batching_file; objectName: "batching_file" }
    Loader {
        id: id_wnd_report
        anchors.fill: parent
        z: 50
        active: false
        sourceComponent: ItemWndReport {
            m_batching: id_batching_file
            m_file_dialog: id_dialog_file
        }
    }
    Loader {
        id: id_wnd_batch_ana
        anchors.fill: parent
        z: 50
        active: false
        sourceComponent: ItemWndBatchAna {
            m_batching: id_batching_file
            m_file_dialog: id_dialog_file
            m_main_window: id_main_window
        }
    }
    function show_report_wnd(records) {
        id_wnd_report.active = true
        id_wnd_report.item.show_wnd(records)
    }
    function show_batch_ana_wnd(anas, path) {
        id_wnd_batch_ana.active = true
        return id_wnd_batch_ana.item.show_wnd(anas, path)
    }

    ItemWndSetting {
        id: id_wnd_setting
        property int nBrowsing: 0
        onSig_browse_template: {
            nBrowsing = n
            id_dialog_file.show_open_report_template(id_wnd_setting, ItemCommonDef.fileDialogImportReport,
                                                     DataConfig.str_report_save_path)
        }
        onSig_language: id_main_window.set_language(n_language)
    }

    // The help menu, made when first asked for (the window does not place
    // it): popup_help_menu() shows it.
    Loader {
        id: id_menu_help
        active: false
        sourceComponent: ItemMenuHelp {
            onSig_language: id_main_window.set_language(n_language)
            onSig_about: id_wnd_about.visible = true
        }
    }
    function popup_help_menu() {
        id_menu_help.active = true
        id_menu_help.item.popup()
    }
}
