import QtQuick 2.15
import VY.ModelDirInfo 1.0
import "../common"

// Folder area of the start page: the desktop and the drives as a tree that
// opens folder by folder, and the recent folders under it. The tree is kept
// flat, one row per shown node in display order, so that opening a node
// inserts its children below it and closing it removes the rows that follow
// at a deeper level.
Rectangle {
    id: id_area
    objectName: "area_computer_path"
    color: ItemCommonClr.clrClientSecBackgroud

    // Path of the selected node.
    property string ms_select_path: ""
    readonly property int nRowHeight: 20

    signal sig_set_cur_path(string path)

    ModelDirInfo {
        id: id_dir_info
        onSig_add_device: id_area.add_drive(s_dir)
        onSig_remove_device: id_area.remove_drive(s_dir)
        onSig_folder_changed: id_area.refresh_node(path)
        onSig_sub_path: id_area.sub_path_listed(path, subs)
        onSig_path_gone: id_area.sub_path_gone(path)
    }

    // The open nodes are watched: a folder made or removed in one shows at
    // once, the nodes open below it stay open.
    function watch_open_nodes() {
        var open = []
        for (var i = 0; i < id_tree.count; ++i)
            if (id_tree.get(i).DirExpand) open.push(id_tree.get(i).DirPath)
        id_dir_info.watch_folders(open)
    }
    // The changed nodes are listed one at a time, after the node being
    // opened.
    function refresh_node(path) {
        if (ma_changed.indexOf(path) < 0)
            ma_changed.push(path)
        list_changed()
    }
    function list_changed() {
        if (ms_opening_path !== "" || ms_refreshing_path !== "" || ma_changed.length === 0)
            return
        ms_refreshing_path = ma_changed.shift()
        var row = node_row(ms_refreshing_path)
        if (row >= 0 && id_tree.get(row).DirExpand) {
            id_dir_info.ask_sub_path(ms_refreshing_path)
        } else {
            ms_refreshing_path = ""
            list_changed()
        }
    }
    // The sub-folders of path came: the node being opened opens with them,
    // a changed open node follows them; any other answer is an old one. A
    // node opened while it was to be listed again needs no second listing.
    function sub_path_listed(path, subs) {
        var row = node_row(path)
        if (path === ms_opening_path) {
            ms_opening_path = ""
            if (path === ms_refreshing_path)
                ms_refreshing_path = ""
            if (row >= 0)
                open_node(row, subs)
            if (m_selecting !== null)
                select_step(row)
        } else if (path === ms_refreshing_path) {
            ms_refreshing_path = ""
            if (row >= 0 && id_tree.get(row).DirExpand)
                update_node(row, subs)
        }
        list_changed()
    }
    // The node being opened or listed again is not there: it leaves the
    // tree. A path being selected through it is chosen still, so that its
    // listing says it is gone.
    function sub_path_gone(path) {
        if (path === ms_opening_path) {
            ms_opening_path = ""
            if (m_selecting !== null) {
                var wanted = m_selecting
                m_selecting = null
                choose_path(wanted.path, wanted.from_history)
            }
        }
        if (path === ms_refreshing_path)
            ms_refreshing_path = ""
        drop_node(path)
        list_changed()
    }
    // A gone folder is no longer current nor shown; a top node stays, closed.
    function forget_path(path) {
        if (ms_select_path === path)
            ms_select_path = ""
        if (id_history.strCurPath === path)
            id_history.clear_cur_path()
        drop_node(path)
    }
    function drop_node(path) {
        var row = node_row(path)
        if (row < 0)
            return
        collapse(row)
        if (id_tree.get(row).DirLevel > 0)
            id_tree.remove(row)
    }
    // The node at row shows subs below it: gone folders leave, new ones
    // come, the nodes open below it stay open.
    function update_node(row, subs) {
        var level = id_tree.get(row).DirLevel
        var desktop = id_tree.get(row).DirDesktop
        var wanted = {}
        for (var i = 0; i < subs.length; ++i)
            wanted[subs[i].str_path] = true
        // Gone folders leave with the rows below them. The folder shown
        // leaving with them is listed again: the listing says it is gone (a
        // folder renamed away tells its own watch nothing).
        var shown_gone = false
        var r = row + 1
        while (r < id_tree.count && id_tree.get(r).DirLevel > level) {
            if (id_tree.get(r).DirLevel === level + 1 && wanted[id_tree.get(r).DirPath] !== true) {
                var gone = id_tree.get(r).DirPath
                if (ms_select_path === gone || ms_select_path.indexOf(gone + "/") === 0)
                    shown_gone = true
                collapse(r)
                id_tree.remove(r)
            } else {
                ++r
            }
        }
        // New ones take their place in the listed order.
        r = row + 1
        for (i = 0; i < subs.length; ++i) {
            if (r < id_tree.count && id_tree.get(r).DirLevel === level + 1 && id_tree.get(r).DirPath === subs[i].str_path) {
                ++r
                while (r < id_tree.count && id_tree.get(r).DirLevel > level + 1)
                    ++r
                continue
            }
            id_tree.insert(r, { DirName: subs[i].str_name, DirLevel: level + 1, DirPath: subs[i].str_path,
                                DirExpand: false, DirHasChild: subs[i].b_has_child, DirDesktop: desktop })
            ++r
        }
        id_tree.setProperty(row, "DirHasChild", subs.length > 0)
        watch_open_nodes()
        if (shown_gone)
            sig_set_cur_path(ms_select_path)
    }

    ListModel { id: id_tree }

    function node_row(path) {
        for (var i = 0; i < id_tree.count; ++i) {
            if (id_tree.get(i).DirPath === path)
                return i
        }
        return -1
    }

    function add_drive(path) {
        for (var i = 0; i < id_tree.count; ++i) {
            if (id_tree.get(i).DirLevel === 0 && id_tree.get(i).DirPath === path)
                return
        }
        id_tree.append({ DirName: path, DirLevel: 0, DirPath: path, DirExpand: false,
                         DirHasChild: true, DirDesktop: false })
    }

    function remove_drive(path) {
        var row = -1
        for (var i = 0; i < id_tree.count; ++i) {
            if (id_tree.get(i).DirLevel === 0 && id_tree.get(i).DirPath === path)
                row = i
        }
        if (row < 0)
            return
        collapse(row)
        id_tree.remove(row)
    }

    function collapse(row) {
        var level = id_tree.get(row).DirLevel
        while (row + 1 < id_tree.count && id_tree.get(row + 1).DirLevel > level)
            id_tree.remove(row + 1)
        id_tree.setProperty(row, "DirExpand", false)
        watch_open_nodes()
    }

    // The node whose sub-folders are being listed to open it, and the
    // path being selected step by step ({ path, from_history }).
    property string ms_opening_path: ""
    property var m_selecting: null
    // Open nodes whose folders changed, and the one being listed again.
    property var ma_changed: []
    property string ms_refreshing_path: ""

    // Lists the node's sub-folders again; they show below it when they come.
    // Opening another node meanwhile drops this one.
    function expand(row) {
        m_selecting = null
        ask_open(row)
    }
    // A click opens a closed node and closes an open one; a node still
    // being opened is dropped either way.
    function toggle(row) {
        if (id_tree.get(row).DirExpand) {
            m_selecting = null
            ms_opening_path = ""
            collapse(row)
            list_changed()
        } else {
            expand(row)
        }
    }
    function ask_open(row) {
        ms_opening_path = id_tree.get(row).DirPath
        id_dir_info.ask_sub_path(ms_opening_path)
    }
    function open_node(row, subs) {
        collapse(row)
        var node = id_tree.get(row)
        for (var i = 0; i < subs.length; ++i) {
            id_tree.insert(row + 1 + i, { DirName: subs[i].str_name, DirLevel: node.DirLevel + 1,
                                          DirPath: subs[i].str_path, DirExpand: false,
                                          DirHasChild: subs[i].b_has_child, DirDesktop: node.DirDesktop })
        }
        id_tree.setProperty(row, "DirHasChild", subs.length > 0)
        id_tree.setProperty(row, "DirExpand", true)
        watch_open_nodes()
    }

    // A folder chosen in the tree is no longer the history's current entry;
    // one chosen from the history stays it. The folder shown chosen again is
    // listed again: it may have gone meanwhile.
    function choose(row, from_history) {
        choose_path(id_tree.get(row).DirPath, from_history)
    }
    function choose_path(path, from_history) {
        if (!from_history)
            id_history.clear_cur_path()
        ms_select_path = path
        DataConfig.str_preview_path = path
        sig_set_cur_path(path)
    }

    function update_history() { id_history.update_history() }

    // Opens the tree down to path from the deepest top node that holds it
    // (the desktop before a drive), one listing at a time, and selects the
    // deepest node found.
    function select_path(path, from_history) {
        var best = -1
        for (var i = 0; i < id_tree.count; ++i) {
            var top = id_tree.get(i)
            if (top.DirLevel !== 0)
                continue
            var prefix = top.DirPath === "/" ? "/" : top.DirPath + "/"
            if ((path === top.DirPath || path.indexOf(prefix) === 0)
                    && (best < 0 || top.DirPath.length > id_tree.get(best).DirPath.length))
                best = i
        }
        if (best < 0)
            return
        m_selecting = { path: path, from_history: from_history === true }
        if (path === id_tree.get(best).DirPath && id_tree.get(best).DirExpand)
            select_reached(best)
        else
            ask_open(best)
    }
    // The node at row was opened on the way to the path being selected: the
    // next part of the path is opened, or the deepest node found selected.
    function select_step(row) {
        if (row < 0) {
            m_selecting = null
            return
        }
        var node = id_tree.get(row)
        var parts = m_selecting.path.substring(node.DirPath.length).split("/").filter(function(part) { return part !== "" })
        var found = -1
        if (parts.length > 0) {
            for (var c = row + 1; c < id_tree.count && id_tree.get(c).DirLevel > node.DirLevel; ++c) {
                if (id_tree.get(c).DirLevel === node.DirLevel + 1 && id_tree.get(c).DirName === parts[0]) {
                    found = c
                    break
                }
            }
        }
        // The node reached is opened too, showing its sub-folders.
        if (found < 0)
            select_reached(row)
        else
            ask_open(found)
    }
    // A path the tree does not show below the node reached (a hidden folder,
    // or one gone) is chosen itself: its listing shows it or says it is gone.
    function select_reached(row) {
        var wanted = m_selecting
        m_selecting = null
        scroll_to_node(id_tree.get(row).DirPath, false)
        choose_path(wanted.path, wanted.from_history)
    }
    // Brings the node into view; only_hidden leaves a node already shown
    // where it is.
    function scroll_to_node(path, only_hidden) {
        var row = node_row(path)
        if (row < 0)
            return
        var top = row * nRowHeight
        // Before the area has its height and the column its rows (both are
        // laid out later) the place would not hold: it is taken again then.
        if (id_flick.height <= 0 || id_flick.contentHeight < top + nRowHeight) {
            ms_scroll_pending = path
            return
        }
        ms_scroll_pending = ""
        if (only_hidden && top >= id_flick.contentY && top + nRowHeight <= id_flick.contentY + id_flick.height)
            return
        id_flick.contentY = Math.max(0, Math.min(top, id_flick.contentHeight - id_flick.height))
    }
    property string ms_scroll_pending: ""
    function scroll_pending() {
        if (ms_scroll_pending !== "")
            scroll_to_node(ms_scroll_pending, false)
    }

    function desktop_name() { return qsTr("桌面") }

    // The top nodes, then the tree opened down to the stored folder, which
    // the start page shows at once.
    Component.onCompleted: {
        var desktop = id_dir_info.get_desktop_path()
        if (desktop !== "")
            id_tree.append({ DirName: desktop_name(), DirLevel: 0, DirPath: desktop, DirExpand: false,
                             DirHasChild: true, DirDesktop: true })
        var drives = id_dir_info.get_dirves_path()
        for (var i = 0; i < drives.length; ++i)
            add_drive(drives[i])
        if (DataConfig.str_preview_path !== "")
            select_path(DataConfig.str_preview_path)
    }
    Connections {
        target: HTranslator
        function onSig_language_changed() {
            for (var i = 0; i < id_tree.count; ++i) {
                if (id_tree.get(i).DirLevel === 0 && id_tree.get(i).DirDesktop)
                    id_tree.setProperty(i, "DirName", id_area.desktop_name())
            }
        }
    }

    Flickable {
        id: id_flick
        objectName: "tree_flick"
        anchors.fill: parent
        clip: true
        contentHeight: id_column.height
        boundsBehavior: Flickable.StopAtBounds
        // The stored folder is opened before the area has its height.
        onHeightChanged: {
            if (id_area.ms_scroll_pending !== "")
                id_area.scroll_pending()
            else if (id_area.ms_select_path !== "")
                id_area.scroll_to_node(id_area.ms_select_path, true)
        }
        onContentHeightChanged: id_area.scroll_pending()

        Column {
            id: id_column
            width: id_flick.width

            ListView {
                id: id_tree_view
                objectName: "tree_view"
                width: parent.width
                height: count * id_area.nRowHeight
                interactive: false
                model: id_tree
                delegate: Rectangle {
                    objectName: "tree_node_" + DirPath
                    width: id_tree_view.width
                    height: id_area.nRowHeight
                    color: DirPath === id_area.ms_select_path ? ItemCommonClr.clrCurBackgroud
                         : id_node_mouse.containsMouse ? ItemCommonClr.clrPreviewHover : ItemCommonClr.clrTransparent
                    Text {
                        id: id_node_text
                        objectName: "tree_node_text"
                        x: 4 + DirLevel * 20
                        anchors.verticalCenter: parent.verticalCenter
                        // Clear of the scroll bar along the right side.
                        width: parent.width - x - 10
                        elide: Text.ElideMiddle
                        textFormat: Text.PlainText
                        color: ItemCommonClr.clrTextSecLv
                        text: (DirHasChild ? (DirExpand ? " - " : " + ") : "   ") + GlobalFunction.shown_text(DirName)
                    }
                    MouseArea {
                        id: id_node_mouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onPressed: {
                            id_area.toggle(index)
                            id_area.choose(index)
                        }
                    }
                    // The whole name while the tree cuts it.
                    ItemHoverTip {
                        text: id_node_text.truncated ? id_node_text.text : ""
                        hovered: id_node_mouse.containsMouse
                        mouseX: id_node_mouse.mouseX
                        mouseY: id_node_mouse.mouseY
                    }
                }
            }

            ItemContentPathHistory {
                id: id_history
                width: parent.width
                onSig_checkout_path: {
                    DataConfig.str_preview_path = path
                    id_area.select_path(path, true)
                }
            }
        }
    }
    ItemFlickScroll { flick: id_flick }
}
