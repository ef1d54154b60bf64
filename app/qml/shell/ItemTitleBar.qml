import QtQuick 2.15
import VY.ModelIRInfo 1.0
import "../common"

// Title bar: the fixed page buttons, a tab per document window, the window
// buttons and the software name. Dragging moves the window, a double click
// maximises or restores it.
Rectangle {
    id: id_title
    objectName: "title_bar"
    property var mainWindow: null
    property int nCurId: ItemCommonDef.showWndPreviewFile
    // Running counts: every window ever opened, and per kind.
    property int nWndCount: 0
    property int nImageCount: 0
    property int nPlayerCount: 0
    property int nNetDeviceCount: 0
    readonly property int nLanguage: DataConfig.n_language_type

    signal sig_create_wnd(int index, int index_type, int type, string path, string folder)
    signal sig_open_wnd(int index, string folder, string path)
    signal sig_open_nd_wnd(int index, string sn, string address, string mac, int camera_id)
    // A camera window starts connecting its camera.
    signal sig_connecting_nd_wnd(int index, string sn, string address)
    signal sig_show_wnd(int index)
    signal sig_close_wnd(int index)
    signal sig_about()
    signal sig_setting()

    height: 54
    color: ItemCommonClr.clrTitleBackground

    ListModel { id: id_tabs }

    function tab_name(type, index_type, path) {
        if (type === ItemCommonDef.wndFunctionImage)
            return ItemCommonText.strTextPictureAnalysis + index_type
        if (type === ItemCommonDef.wndFunctionPlayer)
            return ItemCommonText.strTextVideoAnalysis + index_type
        return path
    }
    function folder_of(path) {
        var at = path.lastIndexOf("/")
        return at < 0 ? "" : path.substring(0, at)
    }
    function insert_tab_sheet(type, index_type, wnd_path, name, file_path) {
        nWndCount += 1
        id_tabs.append({ IndexWnd: nWndCount, IndexTypeWnd: index_type, WndPath: wnd_path,
                         WndName: name, WndType: type })
        sig_create_wnd(nWndCount, index_type, type, file_path, wnd_path)
        return id_tabs.count - 1
    }
    function open_picture_wnd(file_path, folder) {
        for (var i = 0; i < id_tabs.count; ++i) {
            var tab = id_tabs.get(i)
            if (tab.WndType === ItemCommonDef.wndFunctionImage && tab.WndPath === folder) {
                set_cur_tab_sheet(i)
                sig_open_wnd(tab.IndexWnd, folder, file_path)
                return
            }
        }
        nImageCount += 1
        var at = insert_tab_sheet(ItemCommonDef.wndFunctionImage, nImageCount, folder,
                                  tab_name(ItemCommonDef.wndFunctionImage, nImageCount, ""), file_path)
        set_cur_tab_sheet(at)
        sig_open_wnd(id_tabs.get(at).IndexWnd, folder, file_path)
    }
    function open_player_wnd(file_path, folder) {
        nPlayerCount += 1
        var at = insert_tab_sheet(ItemCommonDef.wndFunctionPlayer, nPlayerCount, folder,
                                  tab_name(ItemCommonDef.wndFunctionPlayer, nPlayerCount, ""), file_path)
        set_cur_tab_sheet(at)
        sig_open_wnd(id_tabs.get(at).IndexWnd, folder, file_path)
    }
    // One window per camera: its address and serial number together, as
    // two cameras may send one serial number, or none.
    function camera_key(address, sn) { return address + "\n" + sn }
    // The window keeps its camera at the new address: opening the camera
    // there finds this tab.
    function camera_moved(index, address, sn) {
        var at = tab_at_index(index)
        if (at < 0)
            return
        id_tabs.setProperty(at, "WndPath", camera_key(address, sn))
        id_tabs.setProperty(at, "WndName", address)
    }
    function open_net_device_wnd(address, sn, mac) {
        for (var i = 0; i < id_tabs.count; ++i) {
            if (id_tabs.get(i).WndType === ItemCommonDef.wndFunctionNetDevice && id_tabs.get(i).WndPath === camera_key(address, sn)) {
                set_cur_tab_sheet(i)
                return
            }
        }
        // The tab shows the camera connecting at once; the camera answers
        // on the connecting thread.
        var from = nCurId
        var at = insert_tab_sheet(ItemCommonDef.wndFunctionNetDevice, 0, camera_key(address, sn), address, address)
        set_cur_tab_sheet(at)
        var request = id_model_ir_info.connect_net_device(address)
        mConnecting[request] = { index: id_tabs.get(at).IndexWnd, sn: sn, address: address, mac: mac, from: from }
        sig_connecting_nd_wnd(id_tabs.get(at).IndexWnd, sn, address)
    }
    // Cameras being connected, by request: their window and identity.
    property var mConnecting: ({})
    function tab_at_index(index) {
        for (var i = 0; i < id_tabs.count; ++i)
            if (id_tabs.get(i).IndexWnd === index)
                return i
        return -1
    }

    ModelIRInfo {
        id: id_model_ir_info
        onSig_net_device_connected: {
            var wnd = mConnecting[request]
            delete mConnecting[request]
            var at = wnd === undefined ? -1 : tab_at_index(wnd.index)
            if (at >= 0 && camera_id === 0) {
                // The user goes back to the page or window the camera was
                // opened from, when it is still there.
                remove_tab_sheet_to(at, wnd.from)
                mainWindow.show_message(ItemCommonText.strTextConnectFailed.arg(wnd.address))
            } else if (at >= 0) {
                sig_open_nd_wnd(wnd.index, wnd.sn, wnd.address, wnd.mac, camera_id)
            }
            // A stream that no window took (its tab closed meanwhile) is let go.
            if (camera_id !== 0)
                id_model_ir_info.release_net_device(camera_id)
        }
    }
    // The tab's close mark: a camera that records asks first.
    function close_tab(at) {
        var index = id_tabs.get(at).IndexWnd
        if (!mainWindow || !mainWindow.close_after_asking) {
            remove_tab_sheet(at)
            return
        }
        mainWindow.close_after_asking(mainWindow.wnd_recording(index), function() { remove_tab_sheet(tab_at_index(index)) })
    }
    // A window with unsaved work asks first; the tab closes once it may.
    function remove_tab_sheet(at) { remove_tab_sheet_to(at, undefined) }
    // The same; a tab shown gives way to the window or page `back` when it is
    // still there, else to its neighbour.
    function remove_tab_sheet_to(at, back) {
        if (at < 0 || at >= id_tabs.count)
            return
        var index = id_tabs.get(at).IndexWnd
        if (mainWindow && mainWindow.leave_wnd) mainWindow.leave_wnd(index, function() { id_title.close_tab_to(index, back) })
        else close_tab_to(index, back)
    }
    function close_tab_of(index) { close_tab_to(index, undefined) }
    function close_tab_to(index, back) {
        var at = -1
        for (var i = 0; i < id_tabs.count; ++i)
            if (id_tabs.get(i).IndexWnd === index) at = i
        if (at < 0)
            return
        var closed = index
        var was_current = closed === nCurId
        sig_close_wnd(closed)
        id_tabs.remove(at)
        if (was_current && back !== undefined && (back < 0 || tab_at_index(back) >= 0)) {
            show_id(back)
        } else if (was_current) {
            set_cur_tab_sheet(at)
        } else {
            show_id(nCurId)
        }
    }
    function set_cur_tab_sheet(at) {
        if (id_tabs.count === 0) {
            show_id(ItemCommonDef.showWndPreviewFile)
            return
        }
        if (at >= id_tabs.count)
            at = id_tabs.count - 1
        show_id(id_tabs.get(at).IndexWnd)
    }
    function show_id(index) {
        nCurId = index
        sig_show_wnd(index)
    }
    function tab_count() { return id_tabs.count }
    function rename_tabs() {
        for (var i = 0; i < id_tabs.count; ++i) {
            var tab = id_tabs.get(i)
            if (tab.WndType !== ItemCommonDef.wndFunctionNetDevice)
                id_tabs.setProperty(i, "WndName", tab_name(tab.WndType, tab.IndexTypeWnd, tab.WndPath))
        }
    }

    Connections {
        target: HTranslator
        function onSig_language_changed() { id_title.rename_tabs() }
    }

    MouseArea {
        id: id_drag
        anchors.fill: parent
        property point pressPos
        onPressed: pressPos = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            if (!pressed)
                return
            var window = id_title.mainWindow
            var restoring = window.nWndType === 1
            var wide = window.width
            window.move_window(mouse.x - pressPos.x, mouse.y - pressPos.y, pressPos.x)
            // The restored window keeps the pointer's relative place, and
            // so does the point pressed.
            if (restoring)
                pressPos = Qt.point(pressPos.x * window.width / wide, pressPos.y)
        }
        onDoubleClicked: id_title.mainWindow.toggle_maximized()
    }

    Image {
        id: id_logo
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        sourceSize: Qt.size(32, 32)
        source: DataCommon.strSettingSofwareIco
    }

    // The pages and tabs run in a clipped strip. Past the room they have,
    // arrows at its end move the row by a tab, the wheel over it moves it
    // too, and the page or tab shown is moved into view. The row always
    // starts at a page's left edge and the strip ends after the last page
    // whole in it, so no page is cut at either edge.
    property real nScroll: 0
    readonly property real nTabRoom: width - 4 - id_strip.x
    readonly property bool bTabsOverflow: id_pages.width > nTabRoom + 0.5
    readonly property real nStripRoom: Math.max(0, nTabRoom - (bTabsOverflow ? id_tab_arrows.width + 2 : 0))
    readonly property real nMaxShift: bTabsOverflow ? start_fitting(id_pages.width) : 0
    readonly property real nShift: bTabsOverflow ? start_from(Math.min(nScroll, nMaxShift)) : 0
    onNStripRoomChanged: scroll_to(nShift)
    // The pages shown, left to right (read in bindings: no layout forced).
    function row_pages() {
        var shown = []
        var children = id_pages.visibleChildren
        for (var i = 0; i < children.length; ++i)
            if (children[i].width > 0)
                shown.push(children[i])
        shown.sort(function(a, b) { return a.x - b.x })
        return shown
    }
    // The left edge of the first page at or past x.
    function start_from(x) {
        var shown = row_pages()
        for (var i = 0; i < shown.length; ++i)
            if (shown[i].x >= x - 0.5)
                return shown[i].x
        return shown.length > 0 ? shown[shown.length - 1].x : 0
    }
    // The smallest page edge from which the row up to `right` fits the strip.
    function start_fitting(right) {
        return start_from(right - nStripRoom)
    }
    // Width of the pages whole in the strip from the shift on; a single page
    // wider than the room is cut, having no other place.
    function whole_width() {
        var shown = row_pages()
        var end = 0
        for (var i = 0; i < shown.length; ++i) {
            var right = shown[i].x + shown[i].width - nShift
            if (shown[i].x >= nShift - 0.5 && right <= nStripRoom + 0.5)
                end = Math.max(end, right)
        }
        return end > 0 ? end : nStripRoom
    }
    function shown_pages() {
        id_pages.forceLayout()
        return row_pages()
    }
    function scroll_to(x) {
        nScroll = Math.max(0, Math.min(x, nMaxShift))
    }
    function scroll_ahead() {
        var shown = shown_pages()
        for (var i = 0; i < shown.length; ++i) {
            if (shown[i].x + shown[i].width > nShift + id_strip.width + 0.5) {
                scroll_to(Math.max(start_fitting(shown[i].x + shown[i].width), start_from(nShift + 1)))
                return
            }
        }
    }
    function scroll_back() {
        var shown = shown_pages()
        for (var i = shown.length - 1; i >= 0; --i) {
            if (shown[i].x < nShift - 0.5) {
                scroll_to(shown[i].x)
                return
            }
        }
    }
    function reveal_current() {
        var shown = shown_pages()
        for (var i = 0; i < shown.length; ++i) {
            var item = shown[i]
            if (!item.checked)
                continue
            if (item.x < nShift - 0.5)
                scroll_to(item.x)
            else if (item.x + item.width > nShift + id_strip.width + 0.5)
                scroll_to(start_fitting(item.x + item.width))
            return
        }
    }
    onNCurIdChanged: Qt.callLater(reveal_current)
    onBTabsOverflowChanged: Qt.callLater(reveal_current)

    Item {
        id: id_strip
        objectName: "doc_tab_strip"
        anchors.left: id_logo.right
        anchors.leftMargin: 12
        anchors.bottom: parent.bottom
        height: id_pages.height
        width: id_title.bTabsOverflow ? id_title.whole_width() : id_pages.width
        clip: true
        // Scrolled as a Flickable is: its row is what the arrows reach.
        readonly property bool bScroller: true
        readonly property Item contentItem: id_pages
        readonly property real contentWidth: id_pages.width
        readonly property real contentHeight: height

        Row {
            id: id_pages
            x: -id_title.nShift
            anchors.bottom: parent.bottom
            spacing: 2
            ItemCustomBtnTitle {
                objectName: "page_file_preview"
                width: Math.max(id_title.nLanguage === 3 ? 130 : 80, nTextWidth + 16)
                ms_text: ItemCommonText.strTextFilePreview
                checked: id_title.nCurId === ItemCommonDef.showWndPreviewFile
                onSig_on_click: id_title.show_id(ItemCommonDef.showWndPreviewFile)
            }
            ItemCustomBtnTitle {
                objectName: "page_camera"
                width: Math.max(80, nTextWidth + 16)
                visible: DataCommon.nSettingSoftwareVersion === DataCommon.nSettingResearchVersion
                ms_text: ItemCommonText.strTextCamera
                checked: id_title.nCurId === ItemCommonDef.showWndPreviewCamera
                onSig_on_click: id_title.show_id(ItemCommonDef.showWndPreviewCamera)
            }
            ItemCustomBtnTitle {
                objectName: "page_report_edit"
                width: Math.max(id_title.nLanguage === 3 ? 130 : 80, nTextWidth + 16)
                visible: DataCommon.nSettingSoftwareVersion !== DataCommon.nSettingImageVersion && DataCommon.bIsEnableReportEdit
                ms_text: ItemCommonText.strReportEdit
                checked: id_title.nCurId === ItemCommonDef.showWndReprotEdit
                onSig_on_click: id_title.show_id(ItemCommonDef.showWndReprotEdit)
            }
            ItemCustomBtnTitle {
                objectName: "page_detect_rule"
                width: Math.max(80, nTextWidth + 16)
                visible: DataCommon.nSettingSoftwareVersion !== DataCommon.nSettingImageVersion && DataCommon.bIsEnableDetectRule
                ms_text: ItemCommonText.strDetectRuleSetting
                checked: id_title.nCurId === ItemCommonDef.showWndDetectRule
                onSig_on_click: id_title.show_id(ItemCommonDef.showWndDetectRule)
            }
            Repeater {
                model: id_tabs
                ItemCustomBtnTitle {
                    objectName: "doc_tab_" + index
                    width: 80
                    bClosable: true
                    ms_text: WndName
                    checked: id_title.nCurId === IndexWnd
                    onSig_on_click: id_title.set_cur_tab_sheet(index)
                    onSig_on_close: id_title.close_tab(index)
                }
            }
        }

        // Wheel only: presses and hovering reach the tabs beneath.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: {
                var delta = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x
                wheel.accepted = id_title.bTabsOverflow
                if (id_title.bTabsOverflow && delta > 0)
                    id_title.scroll_back()
                else if (id_title.bTabsOverflow && delta < 0)
                    id_title.scroll_ahead()
            }
        }
    }
    Item {
        id: id_tab_arrows
        // The strip these arrows scroll.
        property Item flick: id_strip
        visible: id_title.bTabsOverflow
        // At the end of the room, where the strip ends moved or not.
        x: id_strip.x + id_title.nStripRoom + 2
        anchors.bottom: parent.bottom
        width: id_arrow_row.width
        height: id_arrow_row.height
        // Clicks on an arrow that cannot move the row stop here: the title
        // bar beneath would take a double click as maximise.
        MouseArea { anchors.fill: parent }
        Row {
            id: id_arrow_row
            spacing: 2
            ItemCustomBtnTitle {
                objectName: "doc_tabs_back"
                width: 22
                ms_text: "\u2039"
                enabled: id_title.nShift > 0
                onSig_on_click: id_title.scroll_back()
            }
            ItemCustomBtnTitle {
                objectName: "doc_tabs_ahead"
                width: 22
                ms_text: "\u203A"
                enabled: id_title.nShift + id_strip.width < id_pages.width - 0.5
                onSig_on_click: id_title.scroll_ahead()
            }
        }
    }

    Row {
        id: id_buttons
        anchors.right: parent.right
        anchors.rightMargin: 1
        anchors.top: parent.top
        anchors.topMargin: 1
        layoutDirection: Qt.RightToLeft
        ItemCustomBtnIcon {
            objectName: "btn_close"
            strTip: ItemCommonText.strTextClose
            strIconPath: "qrc:/images/title/btn_close.svg"
            clrHover: "#C0392B"
            onSig_btn_click: id_title.mainWindow.close_exe()
        }
        ItemCustomBtnIcon {
            objectName: "btn_max"
            strTip: id_title.mainWindow && id_title.mainWindow.nWndType === 1 ? ItemCommonText.strTextRestore
                                                                               : ItemCommonText.strTextMaximize
            strIconPath: id_title.mainWindow && id_title.mainWindow.nWndType === 1
                         ? "qrc:/images/title/btn_restore.svg" : "qrc:/images/title/btn_max.svg"
            onSig_btn_click: id_title.mainWindow.toggle_maximized()
        }
        ItemCustomBtnIcon {
            objectName: "btn_min"
            strTip: ItemCommonText.strTextMinimize
            strIconPath: "qrc:/images/title/btn_min.svg"
            onSig_btn_click: id_title.mainWindow.showMinimized()
        }
        ItemCustomBtnIcon {
            objectName: "btn_about"
            strTip: ItemCommonText.strTextAbout
            strIconPath: "qrc:/images/title/btn_about.svg"
            onSig_btn_click: id_title.sig_about()
        }
        ItemCustomBtnIcon {
            objectName: "btn_setting"
            strTip: ItemCommonText.strTextSetting
            width: id_title.nLanguage === 3 ? 200 : (id_title.nLanguage === 4 ? 70 : 50)
            strIconPath: "qrc:/images/title/btn_setting.svg"
            onSig_btn_click: id_title.sig_setting()
        }
    }

    // The software name sits under the buttons, in the room the tabs leave.
    // Where that room is too short for it, it moves up beside the buttons,
    // above the tabs, and elides there only when that row is too short too
    // (whole in its tip).
    readonly property real nNameRoomBelow: width - 10 - ((bTabsOverflow ? id_tab_arrows.x + id_tab_arrows.width
                                                                           : id_strip.x + id_strip.width) + 16)
    readonly property real nNameRoomAbove: id_buttons.x - 10 - id_strip.x
    readonly property bool bNameAbove: id_name.implicitWidth > nNameRoomBelow && nNameRoomAbove > nNameRoomBelow
    ItemElidedText {
        id: id_name
        objectName: "software_name"
        x: (id_title.bNameAbove ? id_buttons.x : id_title.width) - 10 - width
        y: id_title.bNameAbove ? id_buttons.y + (id_buttons.height - height) / 2 : id_title.height - 6 - height
        width: Math.max(0, Math.min(implicitWidth, id_title.bNameAbove ? id_title.nNameRoomAbove : id_title.nNameRoomBelow))
        visible: width >= 24
        text: DataCommon.strSettingSofwareName
        color: ItemCommonClr.clrTextLabel
        font.pixelSize: 12
    }
}
