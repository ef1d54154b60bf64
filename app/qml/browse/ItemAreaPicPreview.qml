import QtQuick 2.15
import QtQuick.Controls 1.4
import VY.ModelDirInfo 1.0
import "../common"
import "../common/ListRows.js" as ListRows

// Thumbnail area of the start page: every picture and recording of the
// chosen folder as a tile, with selection by mouse and keys, opening by
// double-click, and a scroll bar.
Rectangle {
    id: id_area
    objectName: "area_pic_preview"
    color: ItemCommonClr.clrClientBackground

    property string strCurPath: ""
    // Room the header line leaves at its right end.
    property real nHeaderRightRoom: 150
    property bool bShowVideos: DataCommon.nSettingSoftwareVersion !== DataCommon.nSettingImageVersion
    property int nPictures: 0
    property int nVideos: 0
    // One flag per file, the number selected and the last file clicked.
    property var arrSelected: []
    property int nSelected: 0
    property int nLastClicked: -1
    // The tile the keys move from.
    property int nCursor: -1

    signal sig_select_file_info(var record)
    signal sig_open_file(string path, bool jpg)
    // A right press on a file: the report menu opens at (x, y) of this area.
    signal sig_report_menu(real x, real y)
    // The folder shown, or asked for, is not there: the grid was emptied.
    signal sig_folder_gone(string path)

    ModelDirInfo {
        id: id_dir_info
        onSig_path_files: id_area.files_listed(path, files)
        onSig_path_gone: id_area.folder_gone(path)
        // Files made, removed or renamed in the folder shown are listed anew.
        onSig_folder_changed: if (path === id_area.strCurPath) id_area.update_cur_path()
    }
    ListModel { id: id_files }

    function slot_set_cur_path(folder) {
        if (folder === "")
            return
        // The old folder's files leave at once.
        if (folder !== strCurPath)
            show_files([])
        strCurPath = folder
        id_dir_info.watch_folders([folder])
        update_cur_path()
    }
    function folder_gone(path) {
        if (path !== strCurPath)
            return
        show_files([])
        strCurPath = ""
        id_dir_info.watch_folders([])
        sig_folder_gone(path)
    }

    // Shown again, the folder is listed again: it may have changed or gone
    // unseen (a folder renamed away tells its own watch nothing).
    onVisibleChanged: if (visible && strCurPath !== "") update_cur_path()
    // Lists the folder again; the grid is rebuilt when the files come.
    function update_cur_path() {
        id_dir_info.ask_path_files(strCurPath, true, bShowVideos)
    }
    // The grid shows the files of the current folder; the files of a folder
    // left meanwhile are dropped. The folder listed anew keeps its selection,
    // and the grid is not rebuilt when its files are the same.
    function files_listed(path, files) {
        if (path === strCurPath && !same_files(files))
            show_files(files, true)
    }
    function same_files(files) {
        if (files.length !== id_files.count)
            return false
        for (var i = 0; i < files.length; ++i) {
            var row = id_files.get(i)
            if (row.PicPath !== files[i].str_path || row.bJpg !== files[i].b_jpg)
                return false
        }
        return true
    }
    function show_files(files, keep) {
        var kept = {}
        if (keep) {
            for (var k = 0; k < id_files.count; ++k)
                if (arrSelected[k] === true) kept[id_files.get(k).PicPath] = true
        }
        var cursor = keep && nCursor >= 0 && nCursor < id_files.count ? id_files.get(nCursor).PicPath : ""
        var clicked = keep && nLastClicked >= 0 && nLastClicked < id_files.count ? id_files.get(nLastClicked).PicPath : ""
        var pictures = 0
        var flags = []
        var rows = []
        nCursor = -1
        nLastClicked = -1
        for (var i = 0; i < files.length; ++i) {
            rows.push({ PicName: files[i].str_name, PicPath: files[i].str_path, bJpg: files[i].b_jpg })
            if (files[i].b_jpg)
                ++pictures
            flags.push(kept[files[i].str_path] === true)
            if (files[i].str_path === cursor) nCursor = i
            if (files[i].str_path === clicked) nLastClicked = i
        }
        // Tiles of files still there stay as they are, thumbnails and all.
        ListRows.sync(id_files, rows, "PicPath", ["PicName", "bJpg"])
        nPictures = pictures
        nVideos = files.length - pictures
        arrSelected = flags
        nSelected = flags.filter(function(f) { return f }).length
        sig_select_file_info(nSelected === 1 ? id_files.get(flags.indexOf(true)) : null)
    }

    // The selected pictures (recordings are skipped) as report records.
    function selected_pictures() {
        var records = []
        for (var i = 0; i < id_files.count; ++i) {
            var file = id_files.get(i)
            if (arrSelected[i] === true && file.bJpg)
                records.push({ strPicPath: file.PicPath, strPicName: file.PicName })
        }
        return records
    }

    function select_range(from, to, keep) {
        var flags = keep ? arrSelected.slice() : arrSelected.map(function() { return false })
        for (var i = Math.min(from, to); i <= Math.max(from, to); ++i)
            flags[i] = true
        return flags
    }

    function select_all() {
        arrSelected = arrSelected.map(function() { return true })
        nSelected = arrSelected.length
        sig_select_file_info(nSelected === 1 ? id_files.get(0) : null)
    }

    // Home, End, Page Up/Down and the arrows move the selection (Shift
    // extends it) and scroll it into view; Ctrl+A selects every file.
    function key_pressed(event) {
        var count = id_files.count
        if (count === 0)
            return
        if (event.key === Qt.Key_A && (event.modifiers & Qt.ControlModifier)) {
            select_all()
            event.accepted = true
            return
        }
        var columns = Math.max(1, Math.floor(id_grid.width / id_grid.cellWidth))
        var page = columns * Math.max(1, Math.floor(id_grid.height / id_grid.cellHeight))
        var from = nCursor < 0 ? 0 : nCursor
        var to
        switch (event.key) {
        case Qt.Key_Home: to = 0; break
        case Qt.Key_End: to = count - 1; break
        case Qt.Key_PageUp: to = from - page; break
        case Qt.Key_PageDown: to = from + page; break
        case Qt.Key_Left: to = from - 1; break
        case Qt.Key_Right: to = from + 1; break
        case Qt.Key_Up: to = from - columns; break
        case Qt.Key_Down: to = from + columns; break
        default: return
        }
        to = Math.max(0, Math.min(count - 1, to))
        press_file(to, event.modifiers & Qt.ShiftModifier, Qt.LeftButton)
        id_grid.positionViewAtIndex(to, GridView.Contain)
        event.accepted = true
    }

    function press_file(row, modifiers, button) {
        nCursor = row
        if (button === Qt.RightButton) {
            if (!arrSelected[row])
                press_file(row, Qt.NoModifier, Qt.LeftButton)
            return
        }
        var control = modifiers & Qt.ControlModifier
        var shift = modifiers & Qt.ShiftModifier
        var anchor = nLastClicked < 0 ? 0 : nLastClicked
        var flags
        if (control && shift) {
            flags = select_range(anchor, row, true)
            nLastClicked = row
        } else if (control) {
            flags = arrSelected.slice()
            flags[row] = !flags[row]
            nLastClicked = row
        } else if (shift) {
            flags = select_range(anchor, row, false)
        } else {
            flags = select_range(row, row, false)
            nLastClicked = row
        }
        arrSelected = flags
        nSelected = flags.filter(function(f) { return f }).length
        sig_select_file_info(nSelected === 1 ? id_files.get(flags.indexOf(true)) : null)
    }

    // The counts and the folder's label stand whole; the folder's path
    // elides in its middle, whole in its tip.
    Row {
        id: id_header
        objectName: "preview_header"
        x: 10
        // Clear of the main window's open button at the right end.
        width: parent.width - id_area.nHeaderRightRoom
        height: 30
        Text {
            id: id_header_label
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextLabel
            text: " " + qsTr("%n 张图片", "", id_area.nPictures)
                  + (id_area.bShowVideos ? " " + qsTr("%n 个视频", "", id_area.nVideos) : "")
                  + "   " + qsTr("当前目录：")
        }
        ItemElidedText {
            objectName: "preview_path"
            width: Math.max(0, id_header.width - id_header_label.width)
            height: parent.height
            elide: Text.ElideMiddle
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextLabel
            text: id_area.strCurPath === "" ? "" : id_area.strCurPath + (id_area.strCurPath.slice(-1) === "/" ? "" : "/")
        }
    }

    ScrollView {
        anchors { fill: parent; topMargin: 30; leftMargin: 10 }
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
        style: ItemScrollViewStyle {}

        GridView {
            id: id_grid
            objectName: "preview_grid"
            clip: true
            cellWidth: 257
            cellHeight: 215
            keyNavigationEnabled: false
            // Tab from the folder tree brings the grid's keys.
            activeFocusOnTab: true
            Keys.onPressed: id_area.key_pressed(event)
            model: id_files
            delegate: ItemPicPreviewCell {
                objectName: "preview_cell_" + index
                strName: PicName
                strPath: PicPath
                bIsJpg: bJpg
                bSelected: id_area.arrSelected[index] === true
                onSig_pressed: {
                    id_grid.forceActiveFocus()
                    id_area.press_file(index, modifiers, button)
                    if (button === Qt.RightButton) {
                        var at = mapToItem(id_area, width / 2, height / 2)
                        id_area.sig_report_menu(at.x, at.y)
                    }
                }
                onSig_double_clicked: id_area.sig_open_file(PicPath, bJpg)
            }
        }
    }
}
