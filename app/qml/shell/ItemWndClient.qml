import QtQuick 2.15
import "../common"
import "../views"
import "../browse"
import "../rules"
import "../sources"

// Client area: the start page and the document windows, one per title-bar
// tab; exactly one of them is visible.
Rectangle {
    id: id_client
    objectName: "wnd_client"
    color: ItemCommonClr.clrClientBackground

    property var mainWindow: null
    // Page or window id currently shown: a negative start-page id or a
    // document window id.
    property int nCurId: ItemCommonDef.showWndPreviewFile
    // Document windows by window id.
    property var wnds: ({})
    // Windows closed that wait, unseen, for their frame thread to end.
    property var closingWnds: []

    // The document window of each kind.
    readonly property var wndFiles: ({ "1": "qrc:/qml/views/ItemWndIRImage.qml",
                                       "2": "qrc:/qml/views/ItemWndIRPlayer.qml",
                                       "3": "qrc:/qml/views/ItemWndIRNetDevice.qml" })
    // What the last open_wnd answered.
    property bool bLastOpenOk: false

    // Ask the title bar for the picture tab of the file's folder, or for a
    // player tab.
    signal sig_open_picture(string path, string folder)
    signal sig_open_player(string path, string folder)
    signal sig_open_net_device(string address, string sn, string mac)
    // A camera window's camera came back under another address.
    signal sig_camera_moved(int index, string address, string sn)

    function folder_of(path) {
        var at = path.lastIndexOf("/")
        return at < 0 ? "" : path.substring(0, at)
    }
    property var components: ({})

    function component_of(type) {
        if (components[type] !== undefined)
            return components[type]
        var file = wndFiles[type]
        if (file === undefined)
            return null
        var component = Qt.createComponent(file)
        if (component.status === Component.Error) {
            console.log("ItemWndClient: " + component.errorString())
            component = null
        }
        components[type] = component
        return component
    }
    function create_wnd(index, index_type, type, path, folder) {
        var component = component_of(type)
        if (component === null)
            return
        var wnd = component.createObject(id_docs, { focus: true, mn_index: index, mn_index_type: index_type,
                                                    ms_name: path, visible: false })
        if (wnd !== null) {
            if (wnd.m_file_dialog !== undefined && mainWindow)
                wnd.m_file_dialog = mainWindow.dialogFile
            if (wnd.m_status_bar !== undefined && mainWindow)
                wnd.m_status_bar = mainWindow.statusBar
            wnd.anchors.fill = id_docs
            wnds[index] = wnd
            if (wnd.sig_camera_moved !== undefined)
                wnd.sig_camera_moved.connect(function(address, sn) { id_client.sig_camera_moved(index, address, sn) })
            // A right click on an object of a recording or camera opens the
            // trend menu; a renamed object is renamed in its trend windows.
            if (wnd.wndIRShow && mainWindow && mainWindow.trendCharts) {
                var show = wnd.wndIRShow
                var trends = mainWindow.trendCharts
                show.sig_show_trend_chart_menu.connect(trends.popup)
                show.sig_update_ana_alias.connect(function() { trends.list.update_all_trend_ana_name(show.get_ir_handle()) })
            }
        }
    }
    function open_wnd(index, folder, path) {
        var wnd = wnds[index]
        bLastOpenOk = wnd && wnd.set_open_picture ? wnd.set_open_picture(folder, path) === true : false
    }
    function open_nd_wnd(index, sn, address, mac, camera_id) {
        var wnd = wnds[index]
        if (wnd && wnd.set_net_device && !wnd.set_net_device(sn, address, mac, camera_id) && mainWindow)
            mainWindow.show_message(qsTr("连接[%1]失败").arg(address))
    }
    function connecting_nd_wnd(index, sn, address) {
        var wnd = wnds[index]
        if (wnd && wnd.show_connecting)
            wnd.show_connecting(sn, address)
    }
    function show_wnd(index) {
        // A fixed page takes the keys from the document shown before; a
        // page that handles keys takes them on when it shows.
        if (index < 0 && index !== nCurId)
            id_client.forceActiveFocus()
        nCurId = index
        for (var key in wnds)
            wnds[key].visible = (Number(key) === index)
        // A fixed page shows no document's line (the last tab may just
        // have closed).
        if (index < 0 && mainWindow && mainWindow.statusBar)
            mainWindow.statusBar.update_preview_file_info(null)
    }
    // then_go runs once the window may leave the screen: at once, or after
    // a picture with unsaved changes asked and was saved or dropped.
    function leave_wnd(index, then_go) {
        var wnd = wnd_or_page(index)
        if (wnd && wnd.leave) wnd.leave(then_go, null)
        else then_go()
    }
    // A document window, or the report designer page (which may hold
    // unsaved work too).
    function wnd_or_page(index) {
        return index === ItemCommonDef.showWndReprotEdit ? id_report_page.item : wnds[index]
    }
    function report_page_unsaved() {
        return id_report_page.item !== null && id_report_page.item.has_unsaved_changes()
    }
    // The windows holding unsaved work or a save of their own still running:
    // each leaves in turn before the program quits.
    function leaving_wnds() {
        var list = []
        for (var key in wnds) {
            var wnd = wnds[key]
            if ((wnd.has_unsaved_changes && wnd.has_unsaved_changes()) || (wnd.has_running_saves && wnd.has_running_saves()))
                list.push(Number(key))
        }
        if (report_page_unsaved()) list.push(ItemCommonDef.showWndReprotEdit)
        return list
    }
    // The file of a window holding unsaved work (its name when it shows no
    // file).
    function unsaved_file(key) {
        var wnd = wnd_or_page(key)
        var path = wnd.wndIRShow ? wnd.wndIRShow.get_file_path() : ""
        return path !== "" ? path : (wnd.ms_name !== undefined ? wnd.ms_name : "report designer")
    }
    // At a quit no one can answer: each window's unsaved work, and work
    // whose save still runs, goes to recovery copies. Answers the files whose
    // changes cannot be kept.
    function keep_unsaved_files() {
        return leaving_wnds().filter(function(key) {
            var wnd = wnd_or_page(key)
            return !(wnd.wndIRShow ? wnd.wndIRShow : wnd.wndReport).keep_unsaved_changes()
        }).map(unsaved_file)
    }
    function close_wnd(index) {
        var wnd = wnds[index]
        if (!wnd)
            return
        delete wnds[index]
        // A frame thread uses the window: asked to stop, the window leaves
        // the screen at once and goes once the thread ended, so that the GUI
        // thread never waits for it.
        var show = wnd.wndIRShow
        if (show && !show.stop_frames()) {
            wnd.visible = false
            closingWnds.push(wnd)
            show.sig_frames_stopped.connect(function() {
                closingWnds.splice(closingWnds.indexOf(wnd), 1)
                wnd.destroy()
            })
        } else {
            wnd.destroy()
        }
    }
    function wnd_count() { return Object.keys(wnds).length }
    function is_recording(index) { return wnds[index] !== undefined && wnds[index].bRecording === true }
    function any_recording() {
        for (var key in wnds)
            if (wnds[key].bRecording === true)
                return true
        return false
    }
    // The document window shown, or null on a fixed page.
    function current_wnd() { return wnds[nCurId] === undefined ? null : wnds[nCurId] }

    Component.onDestruction: {
        for (var key in wnds)
            wnds[key].destroy()
        wnds = {}
        for (var i = 0; i < closingWnds.length; ++i)
            closingWnds[i].destroy()
        closingWnds = []
    }

    ItemWndPreview {
        id: id_start_page
        objectName: "start_page"
        anchors.fill: parent
        nHeaderRightRoom: id_open_picture.width + 30
        visible: id_client.nCurId === ItemCommonDef.showWndPreviewFile
        onSig_open_pic: id_client.open_picture(path)
        onSig_open_video: id_client.sig_open_player(path, id_client.folder_of(path))
        onSig_message: if (id_client.mainWindow) id_client.mainWindow.show_message(text)
        onSig_show_report: id_client.show_report_wnd(records)
        onSig_file_info: if (id_client.mainWindow) id_client.mainWindow.statusBar.update_preview_file_info(record)
    }

    // The cameras page, made when first shown.
    Loader {
        id: id_camera_page
        anchors.fill: parent
        active: id_client.nCurId === ItemCommonDef.showWndPreviewCamera || item !== null
        visible: id_client.nCurId === ItemCommonDef.showWndPreviewCamera
        sourceComponent: ItemAreaDevicePreview {
            onSig_open_net_device: id_client.sig_open_net_device(address, sn, mac)
        }
    }

    // The report designer, in the editions that offer it, made when first shown.
    Loader {
        id: id_report_page
        objectName: "report_edit_page"
        anchors.fill: parent
        active: DataCommon.nSettingSoftwareVersion !== DataCommon.nSettingImageVersion && DataCommon.bIsEnableReportEdit
                && (id_client.nCurId === ItemCommonDef.showWndReprotEdit || item !== null)
        visible: id_client.nCurId === ItemCommonDef.showWndReprotEdit
        source: active ? "qrc:/qml/reports/ItemAreaReportEdit.qml" : ""
        onLoaded: item.mainWindow = id_client.mainWindow
    }

    // The detection rules, in the editions that offer them.
    Loader {
        id: id_rule_page
        objectName: "detect_rule_page"
        anchors.fill: parent
        active: DataCommon.nSettingSoftwareVersion !== DataCommon.nSettingImageVersion && DataCommon.bIsEnableDetectRule
        visible: id_client.nCurId === ItemCommonDef.showWndDetectRule
        sourceComponent: ItemPageDetectRule {
            m_file_dialog: id_client.mainWindow ? id_client.mainWindow.dialogFile : null
            m_wnd_rule_select: id_client.mainWindow ? id_client.mainWindow.ruleSelect : null
        }
    }

    Item {
        id: id_docs
        anchors.fill: parent
    }

    // Opens a picture file in the picture window and shows it; the start
    // page and the open dialog both come here. False when it cannot be
    // opened (the window then says so).
    function open_picture(str_path) {
        bLastOpenOk = false
        sig_open_picture(str_path, folder_of(str_path))
        return bLastOpenOk
    }
    // The shared file dialog, in the last folder used: pictures and recordings.
    readonly property int nOpenPicturePurpose: 100
    function show_open_picture_dialog() {
        if (mainWindow)
            mainWindow.dialogFile.show_open_picture_or_recording(id_client, nOpenPicturePurpose, "")
    }
    Connections {
        target: id_client.mainWindow ? id_client.mainWindow.dialogFile : null
        function onSig_accepted(item, purpose, urls) {
            if (item !== id_client || purpose !== id_client.nOpenPicturePurpose || urls.length === 0)
                return
            var path = GlobalFunction.local_path_of_url(urls[0])
            // A recording typed into the picture dialog opens where recordings open.
            if (/\.irv$/i.test(path))
                id_client.sig_open_player(path, id_client.folder_of(path))
            else
                id_client.open_picture(path)
        }
    }

    // The report window of the main window, with the start page's records.
    function show_report_wnd(records) {
        if (mainWindow)
            mainWindow.show_report_wnd(records)
    }

    Rectangle {
        id: id_open_picture
        objectName: "btn_open_picture"
        visible: id_client.nCurId === ItemCommonDef.showWndPreviewFile
        // At the right end of the thumbnails' header line.
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        // As wide as its text needs in every language.
        width: Math.max(120, id_open_picture_text.implicitWidth + 16)
        height: 22
        radius: 4
        color: ItemCommonClr.clrPress
        Text {
            id: id_open_picture_text
            objectName: "text_open_picture"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextButton
            text: qsTr("打开图片…")
        }
        MouseArea { anchors.fill: parent; onClicked: id_client.show_open_picture_dialog() }
    }
}
