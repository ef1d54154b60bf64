import QtQuick 2.15
import QtQuick.Window 2.15
import VY.ModelIRInfo 1.0
import VY.WndIRShow 1.0
import "../common"
import "../alarms"

// The window of one opened picture folder: control bar, the IR view with
// its analysis toolbar, the thumbnail strip of the folder's pictures, and
// the property column.
FocusScope {
    id: id_wnd
    objectName: "wnd_ir_image"
    property int mn_wnd_type: ItemCommonDef.wndFunctionImage
    // Window id, number among the picture windows, and folder of its tab.
    property int mn_index: 0
    property int mn_index_type: 0
    property string ms_name: ""
    readonly property alias wndIRShow: id_area_ir.wndIRShow
    // Tip and note hold untranslated texts (QT_TR_NOOP); they are translated
    // where they are shown, so they follow a language switch.
    property string strTip: ""
    // The file a failure to open concerns; other tips name none.
    property string strTipFile: ""
    readonly property string strOpenFailed: QT_TR_NOOP("打开图片失败！")
    readonly property string strSnapshotFailed: QT_TR_NOOP("保存报警图片失败！")
    onStrTipChanged: if (strTip !== strOpenFailed) strTipFile = ""
    // The main window's shared file dialog (ItemFileDialog).
    property var m_file_dialog: null
    readonly property int nReportDialog: 100
    // Status-bar information of the current picture.
    property var m_cur_image_info: ({})
    // What the last opening from the strip answered.
    property bool bLastOpenOk: false

    signal sig_picture_opened(string str_path)

    // Shows the folder in the strip and opens the file.
    function set_open_picture(str_folder, str_file) {
        bLastOpenOk = false
        // The open dialog hands in file: URLs; the strip lists local paths.
        if (str_file.indexOf("file:") === 0) {
            str_file = GlobalFunction.local_path_of_url(str_file)
            str_folder = str_file.substring(0, str_file.lastIndexOf("/"))
        }
        id_pic_list.set_preview_path(str_folder, str_file)
        return bLastOpenOk
    }
    // A picture chosen in the strip: n_index of n_total. A picture that does
    // not open leaves the strip's selection on the picture still shown; the
    // next step goes on from the one that failed.
    function open_picture(str_path, n_total, n_index) {
        // A value typed and not yet accepted belongs to the picture shown.
        if (visible) id_keys.forceActiveFocus()
        if (!bChangesAnswered && has_unsaved_changes()) {
            bLastOpenOk = false
            leave(function() { id_wnd.open_picture(str_path, n_total, n_index) },
                  function() { id_pic_list.return_to_shown(wndIRShow.get_file_path()) })
            return false
        }
        bLastOpenOk = open_file(str_path)
        if (bLastOpenOk) update_pic_text(n_total, n_index)
        else id_pic_list.select_shown(wndIRShow.get_file_path())
        return bLastOpenOk
    }
    // A save still running may yet fail: until it ends the window holds
    // unsaved work.
    function has_unsaved_changes() { return wndIRShow.is_saving() || wndIRShow.has_unsaved_changes() }
    // Before the picture leaves the screen (closed, replaced, quit): every
    // save of the window still running is waited for; a picture with
    // unsaved changes asks to save, drop them or stay. then_go runs once it
    // may go (saved or dropped), on_stay when the user stays or a save
    // failed (its failure shows).
    property var m_leaving: null
    // True while the user's answer is carried out: Discard goes on unasked.
    property bool bChangesAnswered: false
    function leave(then_go, on_stay) {
        if (visible) id_keys.forceActiveFocus()
        if (wndIRShow.is_saving()) {
            m_leaving_saved = { go: then_go, stay: on_stay, failed: false }
            show_note(QT_TR_NOOP("正在保存…"))
            return
        }
        if (!wndIRShow.has_unsaved_changes()) {
            then_go()
            return
        }
        m_leaving = { go: then_go, stay: on_stay }
        var path = wndIRShow.get_file_path()
        id_unsaved_box.show_save_box(id_wnd, ItemCommonText.strUnsavedPicture.arg(GlobalFunction.shown_text(path.substring(path.lastIndexOf("/") + 1))))
    }
    ItemMessageBox {
        id: id_unsaved_box
        objectName: "message_box_unsaved"
        onSig_return: {
            var leaving = id_wnd.m_leaving
            id_wnd.m_leaving = null
            if (!leaving) return
            if (result === 2) {
                id_wnd.go_leaving(leaving)
            } else if (result === 1 && id_wnd.save()) {
                // The picture goes once its save ended whole.
                id_wnd.m_leaving_saved = leaving
            } else if (leaving.stay) {
                leaving.stay()
            }
        }
    }
    // A leaving that waits for the saves running (sig_picture_saved,
    // sig_report_saved, sig_ana_info_saved).
    property var m_leaving_saved: null
    // After each save's end: once none runs, a leaving waiting goes on, or
    // stays when one of them failed.
    function saving_ended(b_saved) {
        var leaving = m_leaving_saved
        if (!leaving) return
        if (!b_saved) leaving.failed = true
        if (wndIRShow.is_saving()) return
        m_leaving_saved = null
        if (!leaving.failed) leave(leaving.go, leaving.stay)
        else if (leaving.stay) leaving.stay()
    }
    function go_leaving(leaving) {
        bChangesAnswered = true
        leaving.go()
        bChangesAnswered = false
    }
    function update_pic_text(n_total, n_index) {
        var path = wndIRShow.get_file_path()
        // A picture the strip no longer lists has no place in it.
        id_ctrl.strPicText = (n_index >= 0 ? n_index + 1 : "-") + " / " + n_total + " - " + path.substring(path.lastIndexOf("/") + 1)
    }
    readonly property var statusKeys: ["strSettingResolution", "strSettingMac", "strSettingLenSN", "strSettingLenType",
                                       "strSettingTempRange", "strSettingSnapTime", "strSettingChangeTime"]
    // Keys without a value show as not known.
    function update_cur_image_info(json) {
        var info = {"nFileType": 1}
        for (var i = 0; i < statusKeys.length; ++i)
            if (json[statusKeys[i]] !== undefined && json[statusKeys[i]] !== "") info[statusKeys[i]] = json[statusKeys[i]]
        m_cur_image_info = info
        report_image_info()
    }
    function report_image_info() {
        var main = Window.window
        if (visible && main && main.statusBar && m_cur_image_info.nFileType !== undefined)
            main.statusBar.update_ir_wnd_image_info(m_cur_image_info)
    }
    // The page shown takes the keys; a hidden one never acts on them.
    onVisibleChanged: {
        report_image_info()
        if (visible) id_keys.forceActiveFocus()
    }
    ModelIRInfo { id: id_ir_info }
    // The status bar follows the picture as it is now (after a rotation or
    // a save too).
    function refresh_image_info() {
        update_cur_image_info(wndIRShow.is_show_normal_image() ? id_ir_info.get_ir_image_info(wndIRShow.get_file_path())
                                                               : wndIRShow.get_ir_property())
    }
    // A passing note over the view (an operation that succeeded), given
    // untranslated like the tip.
    property string strNote: ""
    function show_note(str_text) {
        strNote = str_text
        id_note_timer.restart()
    }

    function open_file(str_path) {
        if (!id_area_ir.open_file(str_path)) {
            strTipFile = str_path.substring(str_path.lastIndexOf("/") + 1)
            strTip = strOpenFailed
            return false
        }
        strTip = ""
        var normal = wndIRShow.is_show_normal_image()
        id_ctrl.bNormalImage = normal
        // A picture without temperatures has no tools.
        if (normal) id_tools.close_all()
        id_area_ir.toolbar.bBatchAna = !normal
        var path = wndIRShow.get_file_path()
        id_property.update_ir_property()
        refresh_image_info()
        // Opened in a hidden tab, the keys stay with the page shown.
        if (visible) id_keys.forceActiveFocus(); else id_keys.focus = true
        sig_picture_opened(path)
        return true
    }
    // The picture is gathered at once and written on a worker:
    // sig_picture_saved ends each save.
    function save() {
        var ok = wndIRShow.save_image_to_file()
        strTip = ok ? "" : QT_TR_NOOP("保存图片失败")
        if (!ok) wndIRShow.ask_save_refusal("")
        if (ok) show_note(QT_TR_NOOP("正在保存…"))
        return ok
    }
    function save_picture_as(str_path, b_sgcc) {
        var ok = b_sgcc ? wndIRShow.save_as_sgcc_image_to_file(str_path) : wndIRShow.save_as_image_to_file(str_path)
        strTip = ok ? "" : save_failed_text(b_sgcc ? WndIRShow.PictureSgcc : WndIRShow.PictureAs)
        if (!ok) wndIRShow.ask_save_refusal(str_path)
        if (ok) show_note(QT_TR_NOOP("正在保存…"))
        return ok
    }
    function save_failed_text(n_kind) {
        switch (n_kind) {
        case WndIRShow.PictureOwn: return QT_TR_NOOP("保存图片失败")
        case WndIRShow.PictureSgcc: return QT_TR_NOOP("保存国网图片失败！")
        default: return QT_TR_NOOP("保存红外图片失败！")
        }
    }
    function picture_saved(n_kind, str_path, b_saved, str_reason) {
        if (n_kind === WndIRShow.PictureSnapshot) {
            // Its failure comes once by sig_snapshot_saved and keeps no one.
            saving_ended(true)
            return
        }
        show_note("")
        strTip = b_saved ? "" : save_failed_text(n_kind)
        strTipFile = str_reason
        if (n_kind === WndIRShow.PictureOwn) {
            if (b_saved) {
                id_pic_list.update_picture_show()
                refresh_image_info()
            }
        } else if (b_saved) {
            // The copy may have joined the folder: the count follows.
            id_pic_list.update_ir_picture_list()
        }
        // Changed again while it was written, the picture asks again.
        saving_ended(b_saved)
    }
    // The save dialog starts in the picture save path; SGCC pictures are
    // saved only as SGCC pictures.
    function show_save_dialog() {
        if (!m_file_dialog) return
        if (wndIRShow.is_sgcc_image()) m_file_dialog.show_save_sgcc_image(id_wnd, ItemCommonDef.fileDialogSaveImage, DataConfig.str_image_save_path)
        else m_file_dialog.show_save_image(id_wnd, ItemCommonDef.fileDialogSaveImage, DataConfig.str_image_save_path)
    }
    function show_ana_dialog(b_import) {
        if (!m_file_dialog) return
        if (b_import) m_file_dialog.show_import_ana(id_wnd, ItemCommonDef.fileDialogImportAna, DataConfig.str_ana_path)
        else m_file_dialog.show_export_ana(id_wnd, ItemCommonDef.fileDialogExportAna, DataConfig.str_ana_path)
    }
    function choose_report_file() {
        if (!m_file_dialog) return false
        m_file_dialog.show_dialog(id_wnd, nReportDialog, DataConfig.str_report_save_path, ItemCommonText.strDlgExportReport,
                                  [m_file_dialog.filter(qsTr("报告文件"), "*.doc")], 0, false, false, false)
        return true
    }
    // Writes the picture's report to the chosen document (a file URL) and
    // offers to open it, or says what failed.
    function export_report(str_url) {
        var result = wndIRShow.print_report(str_url)
        // The report is made and written on a worker: sig_report_saved ends it.
        if (result === 6) show_note(QT_TR_NOOP("正在保存…"))
        else report_ended(result, str_url, "")
        return result
    }
    // What the report's end tells the user; str_reason: the system's why of
    // a failed save, on the message's second line.
    function report_ended(result, str_url, str_reason) {
        switch (result) {
        case 0:
            var note = wndIRShow.get_report_cut_note()
            id_report_message.show_choose_box(id_wnd, (note ? note + "\n" : "") + qsTr("是否打开报告？"))
            break
        case 1:
            id_report_message.show_message_box(qsTr("报告打印失败！！") + (str_reason !== "" ? "\n" + str_reason : ""))
            break
        case 2: id_report_message.show_message_box(qsTr("打开word失败！")); break
        case 3:
            id_report_message.show_message_box_width(qsTr("报告模板无法使用：%1").arg(wndIRShow.get_report_template()), 420, 200)
            break
        case 4: id_report_message.show_message_box(qsTr("报告插入图片失败！")); break
        case 5:
            id_report_message.show_message_box_width(qsTr("不能保存到本次操作正在读取的文件：%1")
                                                     .arg(GlobalFunction.shown_text(GlobalFunction.local_path_of_url(str_url))), 420, 200)
            break
        default: id_report_message.show_message_box(qsTr("报告打印失败！")); break
        }
    }
    Connections {
        target: id_wnd.m_file_dialog
        function onSig_accepted(item, purpose, urls) {
            if (item !== id_wnd || urls.length === 0) return
            if (purpose === id_wnd.nReportDialog) {
                DataConfig.str_report_save_path = id_wnd.m_file_dialog.folder.toString()
                id_wnd.export_report(urls[0].toString())
                return
            }
            var folder = GlobalFunction.local_path_of_url(id_wnd.m_file_dialog.folder)
            var url = urls[0].toString()
            if (purpose === ItemCommonDef.fileDialogSaveImage) {
                DataConfig.str_image_save_path = folder
                var sgcc_filter = ItemCommonText.strFilterSgccImage + " (*.jpg)"
                id_wnd.save_picture_as(url, wndIRShow.is_sgcc_image() || id_wnd.m_file_dialog.strSelectedFilter === sgcc_filter)
            } else if (purpose === ItemCommonDef.fileDialogImportAna || purpose === ItemCommonDef.fileDialogExportAna) {
                DataConfig.str_ana_path = folder
                var b_import = purpose === ItemCommonDef.fileDialogImportAna
                // An export is written on a worker: sig_ana_info_saved ends it.
                var ok = b_import ? wndIRShow.load_ana_info_from_file(url) : wndIRShow.save_ana_info_to_file(url)
                id_wnd.strTip = ok ? "" : (b_import ? QT_TR_NOOP("导入分析文件失败！") : QT_TR_NOOP("导出分析文件失败！"))
                if (ok) id_wnd.show_note(b_import ? QT_TR_NOOP("导入分析文件成功！") : QT_TR_NOOP("正在保存…"))
                if (ok && b_import) id_property.update_ana_temp_info()
            }
        }
    }
    ItemMessageBox {
        id: id_report_message
        objectName: "message_box_report"
        onSig_return: {
            if (result !== 1 || type !== 1) return
            id_wnd.wndIRShow.open_report()
        }
    }

    function rotate(b_clockwise) {
        wndIRShow.rorate_90_degrees(b_clockwise)
        id_property.update_ir_property()
        refresh_image_info()
    }

    Keys.onPressed: {
        if (!visible)
            return
        if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_C) {
            wndIRShow.copy_image_to_clipboard()
            event.accepted = true
        } else if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_S) {
            id_keys.forceActiveFocus()
            if (!wndIRShow.is_show_normal_image()) save()
            event.accepted = true
        } else if (!(event.modifiers & Qt.ControlModifier) && event.key >= Qt.Key_Left
                   && event.key <= Qt.Key_Down && id_area_ir.nCurAna !== 0) {
            wndIRShow.move_ana_position(event.key)
            event.accepted = true
        } else if (!(event.modifiers & Qt.ControlModifier) && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
            if (event.key === Qt.Key_Left) id_pic_list.check_previous_picture(); else id_pic_list.check_next_picture()
            event.accepted = true
        }
    }

    // Holds the focus while no field is edited, so that the page's keys
    // reach its handler after a button or a picture was used.
    Item { id: id_keys; focus: true }

    ItemListIRPicCtrl {
        id: id_ctrl
        anchors { left: parent.left; right: parent.right; top: parent.top }
        onSig_press_btn: {
            // A value typed into a field is accepted before the button acts
            // (a save holds it, a step does not carry it to the next picture).
            id_keys.forceActiveFocus()
            switch (n_id) {
            case ItemCommonDef.idBtnWndZoomRestore: id_area_ir.zoom_restore(); break
            case ItemCommonDef.idBtnWndZoomIn: id_area_ir.zoom_in(); break
            case ItemCommonDef.idBtnWndZoomOut: id_area_ir.zoom_out(); break
            case ItemCommonDef.idBtnRotateLeft90: id_wnd.rotate(false); break
            case ItemCommonDef.idBtnRotateRight90: id_wnd.rotate(true); break
            case ItemCommonDef.idBtnSave: id_wnd.save(); break
            case ItemCommonDef.idBtnSaveTo: id_wnd.show_save_dialog(); break
            case ItemCommonDef.idBtnPicPrevious: id_pic_list.check_previous_picture(); break
            case ItemCommonDef.idBtnPicNext: id_pic_list.check_next_picture(); break
            case ItemCommonDef.idBtnReport: id_wnd.choose_report_file(); break
            }
            id_keys.forceActiveFocus()
        }
    }

    ItemAreaIRShow {
        id: id_area_ir
        anchors { left: parent.left; right: id_property.left; top: id_ctrl.bottom; bottom: id_tools.top }
        onSig_update_cur_ana: { id_property.nCurAna = n_cur_ana; id_keys.forceActiveFocus() }
        onSig_tool_btn: id_wnd.press_tool(n_id, b_checked)
        Component.onCompleted: { toolbar.bBatchAna = true; toolbar.bAnaFile = true }
    }

    // A plain picture has no temperatures: its analysis toolbar is covered.
    ItemCoverPlainImage {
        objectName: "cover_plain_toolbar"
        x: id_area_ir.x; y: id_area_ir.y
        width: id_area_ir.width; height: id_area_ir.nToolbarHeight
        visible: id_ctrl.bNormalImage
    }

    ItemListIRPic {
        id: id_pic_list
        anchors { left: parent.left; right: id_property.left; bottom: parent.bottom }
        onSig_open_ir_picture: id_wnd.open_picture(str_path, n_total, n_index)
        onSig_list_changed: update_ir_picture_list()
        onSig_folder_gone: {
            id_wnd.update_pic_text(0, -1)
            id_report_message.show_message_box(ItemCommonText.strFolderGone.arg(str_folder))
        }
        // The picture shown is selected while the strip lists it.
        onSig_listed: {
            // With no step to go on from (the folder came back), the steps
            // go on from the picture shown.
            if (nStepIndex < 0 && strStepGap === "") return_to_shown(id_wnd.wndIRShow.get_file_path())
            else select_shown(id_wnd.wndIRShow.get_file_path())
            id_wnd.update_pic_text(mn_preview_count, nCurIndex)
        }
    }

    ItemIRViewTools {
        id: id_tools
        anchors { left: parent.left; right: id_property.left; bottom: id_pic_list.top }
        areaIR: id_area_ir
        nRoom: id_pic_list.y - id_area_ir.y - id_area_ir.nToolbarHeight
        strName: qsTr("图片分析 ") + id_wnd.mn_index_type
    }

    // The picture window's own tools; the view tools serve the rest.
    function press_tool(n_id, b_checked) {
        switch (n_id) {
        case ItemCommonDef.idBtnBatchAna: show_batch_ana(); break
        case ItemCommonDef.idBtnImportAna: show_ana_dialog(true); break
        case ItemCommonDef.idBtnExportAna: show_ana_dialog(false); break
        }
    }
    // The batch analysis window of the main window, with this picture's
    // analyses and its folder.
    function show_batch_ana() {
        var main = Window.window
        if (!main || !main.show_batch_ana_wnd)
            return false
        var path = wndIRShow.get_file_path()
        return main.show_batch_ana_wnd(wndIRShow.get_all_anas_json(), path.substring(0, path.lastIndexOf("/")))
    }
    Component.onCompleted: {
        wndIRShow.set_wnd_index(mn_index)
        wndIRShow.set_wnd_type_index(mn_index_type)
    }

    Connections {
        target: id_wnd.wndIRShow
        function onSig_update_ana_temp_info() { id_property.update_ana_temp_info() }
        function onSig_report_not_opened(where) {
            id_report_message.show_message_box_width(ItemCommonText.strNoReportViewer.arg(where), 420, 200)
        }
        function onSig_update_ir_temp_info() { id_property.update_ir_temp_info() }
        function onSig_update_ir_param_info() { id_property.update_ir_property() }
        function onSig_update_cur_ana(n_cur_ana) { id_property.update_ana_temp_info() }
        function onSig_update_ana_alias(b_delete) { id_property.update_ana_temp_info() }
        function onSig_update_sound_sec(n_sec) { id_property.update_pic_sound_sec(n_sec) }
        function onSig_sound_record_failed() { id_property.sound_record_failed() }
        function onSig_ana_info_saved(b_saved, str_reason) {
            id_wnd.strTip = b_saved ? "" : QT_TR_NOOP("导出分析文件失败！")
            id_wnd.strTipFile = str_reason
            id_wnd.show_note(b_saved ? QT_TR_NOOP("导出分析文件成功！") : "")
            id_wnd.saving_ended(b_saved)
        }
        // The why of a save refused at once, while its failure shows.
        function onSig_save_refusal(str_reason) {
            if (id_wnd.strTip !== "") id_wnd.strTipFile = str_reason
        }
        function onSig_picture_saved(b_saved, str_reason, n_kind, str_path) {
            id_wnd.picture_saved(n_kind, str_path, b_saved, str_reason)
        }
        function onSig_snapshot_saved(b_saved, str_reason) {
            if (b_saved) {
                if (id_wnd.strTip === id_wnd.strSnapshotFailed) id_wnd.strTip = ""
                return
            }
            id_wnd.strTip = id_wnd.strSnapshotFailed
            id_wnd.strTipFile = str_reason
        }
        function onSig_report_saved(n_result, str_reason, str_path) {
            id_wnd.show_note("")
            id_wnd.report_ended(n_result, GlobalFunction.url_of_local_path(str_path), str_reason)
            id_wnd.saving_ended(n_result === 0)
        }
    }

    ItemAreaPropertyIR {
        id: id_property
        anchors { right: parent.right; top: id_ctrl.bottom }
        width: 260
        // The fields scroll when the alarm panel would have less than 200.
        height: Math.min(nContentHeight, id_wnd.height - y - 200)
        wndIRShow: id_wnd.wndIRShow
    }

    // The alarm panel takes the property column below its fields.
    ItemAreaWarning {
        anchors { left: id_property.left; right: id_property.right; bottom: parent.bottom
                  top: id_property.bottom; topMargin: 10 }
        wndIRShow: id_wnd.wndIRShow
    }

    // ... and so is its property panel.
    ItemCoverPlainImage {
        objectName: "cover_plain_image"
        anchors { left: id_property.left; right: id_property.right; top: id_property.top; bottom: parent.bottom }
        visible: id_ctrl.bNormalImage
    }

    ItemFailureTip {
        anchors.centerIn: id_area_ir
        nMaxWidth: id_area_ir.width - 40
        strTip: qsTr(id_wnd.strTip)
        strFile: id_wnd.strTipFile
    }
    Text {
        objectName: "text_note"
        anchors { horizontalCenter: id_area_ir.horizontalCenter; bottom: id_area_ir.bottom; bottomMargin: 12 }
        visible: id_wnd.strNote !== "" && id_note_timer.running
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextNormal
        font.pixelSize: 14
        text: qsTr(id_wnd.strNote)
        Rectangle { anchors.fill: parent; anchors.margins: -4; z: -1; color: "#C0101822" }
        Timer { id: id_note_timer; interval: 3000 }
    }
}
