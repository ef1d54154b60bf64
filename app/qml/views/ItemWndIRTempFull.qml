import QtQuick 2.15
import QtQuick.Window 2.15
import VY.WndTableIRTemp 1.0
import "../common"

// The window of the full temperature table of one view.
Window {
    id: id_wnd
    objectName: "wnd_ir_temp_full"
    // The size it opens at, made smaller to fit the window it opens over.
    readonly property size szPreferred: Qt.size(900, 600)
    width: szPreferred.width
    height: szPreferred.height
    color: ItemCommonClr.clrClientBackground
    property var wndIRShow: null
    property string strName: ""
    readonly property alias table: id_table
    title: strName + qsTr(" - 全屏温度")

    function start(n_seconds) { id_table.start_temp_info(Math.max(1, n_seconds)) }

    ItemDialogWindowKeys { onSig_escape: id_wnd.close() }

    // Every showing refreshes anew, hiding stops it.
    onVisibleChanged: visible ? start(id_choice.nSeconds) : id_table.stop_temp_info()

    ItemTempRefreshChoice {
        id: id_choice
        x: 8; y: 6
        height: 26
        onSig_choose: id_wnd.start(n_seconds)
    }
    WndTableIRTemp {
        id: id_table
        objectName: "wnd_table_ir_temp"
        anchors { left: parent.left; right: parent.right; top: id_choice.bottom; bottom: parent.bottom; topMargin: 6 }
    }
    Component.onCompleted: {
        if (wndIRShow !== null) wndIRShow.set_table_ir_temp(id_table)
    }
}
