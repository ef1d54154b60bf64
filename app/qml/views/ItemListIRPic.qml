import QtQuick 2.15
import VY.ModelDirInfo 1.0
import VY.WndPicPreview 1.0
import "../common"

// The thumbnail strip of the picture window: every picture of the folder
// shown; pressing one, or stepping with previous and next, opens it.
Rectangle {
    id: id_strip
    objectName: "list_ir_pic"
    color: ItemCommonClr.clrTitleBackground
    height: 52

    property string ms_preview_path: ""
    // The folder's pictures.
    readonly property var modelFiles: id_dir_info.files
    readonly property int mn_preview_count: modelFiles.count
    readonly property alias nCurIndex: id_list.currentIndex
    // The element the last step landed on: the picture shown, or one that
    // did not open. Previous and next move on from it, so a damaged picture
    // is passed by the next press.
    property int nStepIndex: -1
    // Its name, where the steps go on from once the folder changed.
    property string strStepName: ""
    // The name of the file of the last step once it has left the folder:
    // the steps go on from where that name sorts (the folder lists by name).
    property string strStepGap: ""

    // File name of the thumbnail under the mouse, shown as its tip.
    property string strHoverName: ""

    signal sig_open_ir_picture(string str_path, int n_total, int n_index)
    // The folder's files changed (a picture made, removed or renamed); the
    // strip was listed again.
    signal sig_list_changed()
    // The strip shows the folder's files as listed now.
    signal sig_listed()
    // The folder shown is not there: the strip was emptied.
    signal sig_folder_gone(string str_folder)

    // Files that come and go in the folder shown are listed at once; a
    // burst of changes (a save writes and renames) is listed once.
    ModelDirInfo {
        id: id_dir_info
        onSig_folder_changed: id_relist_timer.restart()
        onSig_path_files: id_strip.listed(path)
        onSig_path_gone: id_strip.folder_gone(path)
    }
    Timer {
        id: id_relist_timer
        interval: 200
        onTriggered: id_strip.sig_list_changed()
    }
    function index_of(str_path) { return modelFiles.index_of(str_path) }
    function set_step(n) {
        nStepIndex = n
        strStepName = modelFiles.name_at(n)
    }
    // The folder is listed off the window's thread; what comes is shown
    // by listed(). A file opened before its folder came is where the steps
    // go on from (ms_opened), or the first file is opened (mb_open_first).
    property string ms_opened: ""
    property bool mb_open_first: false
    // The folder shown while it is gone: its parent is watched, and the strip
    // lists it again once it is back (or when a save asks for the list).
    property string msGoneFolder: ""
    // The folder's own watch tells nothing when it is renamed away; its
    // parent's does.
    function watch(str_folder) {
        id_dir_info.watch_folders([str_folder, parent_of(str_folder)])
    }
    function parent_of(str_folder) { return str_folder.substring(0, str_folder.lastIndexOf("/")) || "/" }
    function ask_list() {
        if (ms_preview_path === "" && msGoneFolder !== "") ms_preview_path = msGoneFolder
        id_dir_info.ask_path_files(ms_preview_path, true, false)
    }
    // The folder's files are in the strip already, pictures still there in
    // their places.
    function listed(str_folder) {
        if (str_folder !== ms_preview_path) return
        if (msGoneFolder !== "") {
            msGoneFolder = ""
            watch(str_folder)
        }
        var stepped = strStepGap === "" && nStepIndex >= 0 ? strStepName : strStepGap
        if (mb_open_first) {
            mb_open_first = false
            select_and_open(0)
            return
        }
        if (ms_opened !== "") {
            // A file that left before its folder came is a gap as well.
            set_step(index_of(ms_opened))
            strStepGap = nStepIndex < 0 ? ms_opened.substring(ms_opened.lastIndexOf("/") + 1) : ""
            ms_opened = ""
        } else {
            set_step(stepped === "" ? -1 : modelFiles.index_of_name(stepped))
            strStepGap = nStepIndex < 0 ? stepped : ""
        }
        sig_listed()
    }
    function folder_gone(str_folder) {
        if (str_folder !== ms_preview_path) return
        // Still gone when the parent changed again: said once already.
        var again = msGoneFolder === str_folder
        ms_preview_path = ""
        msGoneFolder = str_folder
        id_dir_info.watch_folders([parent_of(str_folder)])
        modelFiles.clear()
        set_step(-1)
        strStepGap = ""
        ms_opened = ""
        mb_open_first = false
        if (!again) sig_folder_gone(str_folder)
    }
    // Selects the element at n (when there is one) and opens it.
    function select_and_open(n) {
        if (n < 0 || n >= modelFiles.count) return
        set_step(n)
        strStepGap = ""
        id_list.currentIndex = n
        id_list.positionViewAtIndex(n, ListView.Contain)
        sig_open_ir_picture(modelFiles.path_at(n), modelFiles.count, n)
    }
    // A file of another folder, or one new in the folder, opens at once;
    // the strip follows when the folder is listed.
    function set_preview_path(str_folder, str_file) {
        if (str_folder !== ms_preview_path) {
            ms_preview_path = str_folder
            msGoneFolder = ""
            watch(str_folder)
            modelFiles.clear()
            set_step(-1)
            strStepGap = ""
            ms_opened = ""
            mb_open_first = str_file === ""
            ask_list()
            if (str_file === "") return
        } else if (str_file === "") {
            select_and_open(0)
            return
        } else {
            var n = index_of(str_file)
            if (n >= 0) {
                select_and_open(n)
                return
            }
            ask_list()
        }
        ms_opened = str_file
        sig_open_ir_picture(str_file, 1, 0)
    }
    // Lists the folder again; when it comes, the steps go on from where the
    // last one landed, also when that file has left the folder.
    function update_ir_picture_list() { ask_list() }
    // Selects the element of the picture shown (none when the strip does not
    // list it) without opening anything.
    function select_shown(str_path) { id_list.currentIndex = index_of(str_path) }
    // Back on the picture shown after a step that did not happen: selection
    // and steps go on from it.
    function return_to_shown(str_path) {
        select_shown(str_path)
        set_step(id_list.currentIndex)
        strStepGap = ""
    }
    // Reloads the thumbnail of the current picture (after a save).
    function update_picture_show() { modelFiles.refresh(id_list.currentIndex) }
    // The elements around the gap: names compare as the folder sorts them.
    function check_previous_picture() {
        var n = strStepGap !== "" ? modelFiles.last_before(strStepGap) : nStepIndex - 1
        if (n >= 0) select_and_open(n)
    }
    function check_next_picture() {
        var n = strStepGap !== "" ? modelFiles.first_after(strStepGap) : nStepIndex + 1
        if (n < modelFiles.count) select_and_open(n)
    }

    ListView {
        id: id_list
        anchors.centerIn: parent
        width: Math.min(parent.width - 8, contentWidth)
        height: 44
        orientation: ListView.Horizontal
        clip: true
        spacing: 4
        model: id_strip.modelFiles
        highlightFollowsCurrentItem: false
        delegate: Rectangle {
            objectName: "pic_thumb_" + index
            width: 56; height: 44
            color: "transparent"
            border.width: (id_thumb_mouse.containsMouse || ListView.isCurrentItem) ? 2 : 0
            border.color: ItemCommonClr.clrPress
            WndPicPreview {
                id: id_thumb
                x: 2; y: 2; width: 52; height: 40
                n_width_preview: 52
                b_jpg: bJpg
                str_pic_path: strPicPath
                property int nUpdate: nRefresh
                onNUpdateChanged: update_pic_preview()
            }
            MouseArea {
                id: id_thumb_mouse
                anchors.fill: parent
                hoverEnabled: true
                onPressed: id_strip.select_and_open(index)
                onContainsMouseChanged: id_strip.strHoverName = containsMouse ? strPicName : ""
            }
        }
    }
    ItemFlickScroll { flick: id_list; vertical: false; arrowKeys: false }
    Text {
        objectName: "text_thumb_tip"
        visible: id_strip.strHoverName !== ""
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.top; bottomMargin: 4 }
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextButton
        font.pixelSize: 12
        text: GlobalFunction.shown_text(id_strip.strHoverName)
        Rectangle { anchors.fill: parent; anchors.margins: -3; z: -1; color: ItemCommonClr.clrTitleBackground }
    }
}
