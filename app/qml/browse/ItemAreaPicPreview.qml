import QtQuick 2.15
import QtQuick.Controls 1.4
import VY.ModelDirInfo 1.0
import "../common"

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
    // The files shown, with their selection.
    readonly property var modelFiles: id_dir_info.files
    readonly property int nPictures: modelFiles.pictures
    readonly property int nVideos: modelFiles.count - modelFiles.pictures
    readonly property int nSelected: modelFiles.selectedCount
    // The last file clicked and the tile the keys move from; their files,
    // so that they keep their place as the folder changes.
    property int nLastClicked: -1
    property int nCursor: -1
    property string strLastClicked: ""
    property string strCursor: ""

    signal sig_select_file_info(var record)
    signal sig_open_file(string path, bool jpg)
    // A right press on a file: the report menu opens at (x, y) of this area.
    signal sig_report_menu(real x, real y)
    // The folder shown, or asked for, is not there: the grid was emptied.
    signal sig_folder_gone(string path)

    ModelDirInfo {
        id: id_dir_info
        onSig_path_files: id_area.files_listed(path)
        onSig_path_gone: id_area.folder_gone(path)
        // Files made, removed or renamed in the folder shown are listed anew.
        onSig_folder_changed: if (path === id_area.strCurPath) id_area.update_cur_path()
    }
    Connections {
        target: id_area.modelFiles
        function onSelectionChanged() { id_area.tell_selection() }
    }

    function slot_set_cur_path(folder) {
        if (folder === "")
            return
        // The old folder's files leave at once.
        if (folder !== strCurPath)
            clear_files()
        strCurPath = folder
        id_dir_info.watch_folders([folder])
        update_cur_path()
    }
    function folder_gone(path) {
        if (path !== strCurPath)
            return
        clear_files()
        strCurPath = ""
        id_dir_info.watch_folders([])
        sig_folder_gone(path)
    }

    // Shown again, the folder is listed again: it may have changed or gone
    // unseen (a folder renamed away tells its own watch nothing).
    onVisibleChanged: if (visible && strCurPath !== "") update_cur_path()
    // Lists the folder again; the grid follows when the files come.
    function update_cur_path() {
        id_dir_info.ask_path_files(strCurPath, true, bShowVideos)
    }
    // The files listed anew are in the grid already, tiles of files that
    // stay as they were, selection kept; the cursor and the last file
    // clicked keep their files.
    function files_listed(path) {
        if (path !== strCurPath)
            return
        nCursor = modelFiles.index_of(strCursor)
        nLastClicked = modelFiles.index_of(strLastClicked)
    }
    function clear_files() {
        modelFiles.clear()
        set_cursor(-1)
        set_last_clicked(-1)
    }
    function set_cursor(row) {
        nCursor = row
        strCursor = modelFiles.path_at(row)
    }
    function set_last_clicked(row) {
        nLastClicked = row
        strLastClicked = modelFiles.path_at(row)
    }
    // The status bar gets the file selected alone, or nothing.
    function tell_selection() {
        sig_select_file_info(modelFiles.selectedCount === 1 ? modelFiles.record_at(modelFiles.first_selected()) : null)
    }

    // The selected pictures (recordings are skipped) as report records.
    function selected_pictures() {
        return modelFiles.selected_pictures()
    }

    // Home, End, Page Up/Down and the arrows move the selection (Shift
    // extends it) and scroll it into view; Ctrl+A selects every file.
    function key_pressed(event) {
        var count = modelFiles.count
        if (count === 0)
            return
        if (event.key === Qt.Key_A && (event.modifiers & Qt.ControlModifier)) {
            modelFiles.select_all()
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
        set_cursor(row)
        if (button === Qt.RightButton) {
            if (!modelFiles.is_selected(row))
                press_file(row, Qt.NoModifier, Qt.LeftButton)
            return
        }
        var control = modifiers & Qt.ControlModifier
        var shift = modifiers & Qt.ShiftModifier
        var anchor = nLastClicked < 0 ? 0 : nLastClicked
        if (control && shift) {
            modelFiles.select_range(anchor, row, true)
            set_last_clicked(row)
        } else if (control) {
            modelFiles.toggle(row)
            set_last_clicked(row)
        } else if (shift) {
            modelFiles.select_range(anchor, row, false)
        } else {
            modelFiles.select_range(row, row, false)
            set_last_clicked(row)
        }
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
            model: id_area.modelFiles
            delegate: ItemPicPreviewCell {
                objectName: "preview_cell_" + index
                strName: strPicName
                strPath: strPicPath
                bIsJpg: bJpg
                bSelected: model.bSelected
                onSig_pressed: {
                    id_grid.forceActiveFocus()
                    id_area.press_file(index, modifiers, button)
                    if (button === Qt.RightButton) {
                        var at = mapToItem(id_area, width / 2, height / 2)
                        id_area.sig_report_menu(at.x, at.y)
                    }
                }
                onSig_double_clicked: id_area.sig_open_file(strPicPath, bJpg)
            }
        }
    }
}
