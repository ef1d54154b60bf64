import QtQuick 2.15
import QtQuick.Window 2.15
import VY.WndIRIsotherm 1.0
import "../common"

// The isotherm strip under the picture: the editor with its file, colour
// and temperature-range dialogs.
Rectangle {
    id: id_area
    objectName: "area_ir_isotherm"
    color: ItemCommonClr.clrClientBackground
    height: 75

    readonly property alias wndIsotherm: id_isotherm
    // Untranslated, translated where shown (follows a language switch).
    property string strMessage: ""
    // The system's reason of a failed save, shown under the message.
    property string strMessageFile: ""
    property bool bSaving: false

    function import_file(str_url) {
        var ok = id_isotherm.import_to(str_url)
        strMessage = ok ? "" : QT_TR_NOOP("加载等温分析文件失败！")
        strMessageFile = ""
        return ok
    }
    function export_file(str_url) {
        // The file is written on a worker: sig_isotherm_saved tells the end.
        var ok = id_isotherm.save_to(str_url)
        strMessage = ok ? QT_TR_NOOP("正在保存…") : QT_TR_NOOP("保存等温分析文件失败！")
        strMessageFile = ""
        bSaving = ok
        return ok
    }
    function remember_folder(url) {
        DataConfig.str_isotherm_path = GlobalFunction.local_path_of_url(GlobalFunction.folder_of_url(url))
    }

    WndIRIsotherm {
        id: id_isotherm
        objectName: "wnd_ir_isotherm"
        anchors.fill: parent
        onSig_show_tool_tip: {
            id_tip.visible = b_show
            if (!b_show) return
            id_tip.text = str_tip
            var p = id_area.mapFromItem(null, n_x, n_y)
            id_tip.x = Math.min(p.x + 12, id_area.width - id_tip.width - 4)
            id_tip.y = Math.max(0, p.y - id_tip.height - 4)
        }
        onSig_import_isotherm: id_area.show_file_dialog(false)
        onSig_save_isotherm: id_area.show_file_dialog(true)
        onSig_change_isotherm_color: id_color_dialog.show_color_dialog(id_area, clr)
        onSig_change_isotherm_temp: {
            id_range.active = true
            id_range.item.show_range(str_min, str_max)
        }
        onSig_unit_changed: if (id_range.item !== null && id_range.item.visible) id_range.item.follow_unit(n_from, n_to)
        onSig_isotherm_saved: {
            id_area.strMessage = b_saved ? "" : QT_TR_NOOP("保存等温分析文件失败！")
            id_area.strMessageFile = str_reason
            id_area.bSaving = id_isotherm.is_saving()
        }
    }

    Text {
        id: id_tip
        objectName: "text_isotherm_tip"
        visible: false
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextSecLv
        font.pixelSize: 12
        Rectangle { anchors.fill: parent; anchors.margins: -3; z: -1; color: ItemCommonClr.clrTitleBackground }
    }

    Text {
        objectName: "text_isotherm_message"
        anchors { right: parent.right; top: parent.top; rightMargin: 8; topMargin: 6 }
        visible: id_area.strMessage !== ""
        textFormat: Text.PlainText
        color: id_area.bSaving ? ItemCommonClr.clrTextSecLv : "#FF4040"
        font.pixelSize: 12
        text: qsTr(id_area.strMessage) + (id_area.strMessageFile !== "" ? "\n" + id_area.strMessageFile : "")
    }

    // The range dialog, made when first asked for.
    Loader {
        id: id_range
        active: false
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.top; bottomMargin: 4 }
        sourceComponent: ItemWndTempRange {
            objectName: "wnd_temp_range"
            wndIsotherm: id_isotherm
            onSig_accept: id_isotherm.change_cur_item_range(f_min, f_max)
        }
    }

    // The main window's file dialog: Qt's dialogs are kept for the program's
    // life there, as a dialog Qt destroys writes its own settings file,
    // waiting on the disk.
    readonly property var fileDialog: Window.window && Window.window.dialogFile ? Window.window.dialogFile : null
    function show_file_dialog(b_save) {
        if (fileDialog === null) return
        fileDialog.show_dialog(id_area, b_save ? 1 : 0, DataConfig.str_isotherm_path,
                               b_save ? qsTr("选择导出的等温分析文件") : qsTr("选择导入的等温分析文件"),
                               [qsTr("等温分析文件 (*.is)")], 0, !b_save, false, false)
    }
    Connections {
        target: id_area.fileDialog
        function onSig_accepted(item, purpose, urls) {
            if (item !== id_area || urls.length === 0) return
            id_area.remember_folder(urls[0])
            if (purpose === 1) id_area.export_file(urls[0].toString())
            else id_area.import_file(urls[0].toString())
        }
    }

    ItemColorDialog {
        id: id_color_dialog
        onSig_change_color: id_isotherm.change_cur_item_clr(clr.toString())
    }
}
