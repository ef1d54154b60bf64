import QtQuick 2.15
import "../common"

// The analysis toolbar of an IR view: the six shape buttons, delete, clear
// and the display switches; the buttons wrap into further rows when the
// view is narrow (long texts of some languages). Rows beyond nMaxRows hide
// behind the "more" button, which opens every row over the picture.
Rectangle {
    id: id_bar
    color: ItemCommonClr.clrTitleBackground
    clip: true

    signal sig_press_btn(int n_id, bool b_checked)
    // The picture window offers batch analysis of its analyses.
    property bool bBatchAna: false
    // The picture window imports and exports its analysis objects.
    property bool bAnaFile: false
    readonly property alias imagingButton: id_imaging
    // Rows shown while the bar is closed, so that the picture keeps its room;
    // 0 shows every row.
    property int nMaxRows: 0
    // The buttons take more rows than nMaxRows at the bar's whole width.
    readonly property bool bOverflow: nMaxRows > 0 && rows_at(width - 12) > nMaxRows
    // Every row shows, over the picture, until a button is pressed.
    property bool bExpanded: false
    // The button toggles its own state on a click, which undoes a binding:
    // it follows the bar each time the bar opens or closes.
    onBExpandedChanged: id_more.bChecked = bExpanded
    // Height of the closed bar: its rows up to nMaxRows.
    readonly property int nNeededHeight: bOverflow ? nMaxRows * (id_more.height + id_flow.spacing) - id_flow.spacing + 10
                                                   : id_flow.implicitHeight + 10
    readonly property int nExpandedHeight: id_flow.implicitHeight + 10
    onBOverflowChanged: if (!bOverflow) bExpanded = false

    // The rows the shown buttons take in a width, wrapped as the Flow wraps them.
    function rows_at(n_width) {
        var rows = 1, x = 0
        for (var i = 0; i < id_flow.children.length; ++i) {
            var item = id_flow.children[i]
            if (!item.visible) continue
            if (x > 0 && x + item.width > n_width) {
                ++rows
                x = 0
            }
            x += item.width + id_flow.spacing
        }
        return rows
    }
    // A button in a row the closed bar hides takes no clicks until the bar opens.
    function folded(item) { return bOverflow && !bExpanded && item.y + item.height > nNeededHeight - 5 }
    Component.onCompleted: {
        for (var i = 0; i < id_flow.children.length; ++i) {
            var item = id_flow.children[i]
            item.enabled = Qt.binding(function(shown) { return function() { return !id_bar.folded(shown) } }(item))
        }
    }
    // What a button opens shows beside it, then the bar closes.
    function press(n_id, b_checked) {
        sig_press_btn(n_id, b_checked)
        bExpanded = false
    }

    // Shows a chart button as pressed or not (the chart row may hide a chart).
    function set_chart_checked(n_id, b_checked) {
        if (n_id === ItemCommonDef.idBtnChartLine) id_chart_line.bChecked = b_checked
        else if (n_id === ItemCommonDef.idBtnChartArea) id_chart_area.bChecked = b_checked
    }
    // The isotherm button follows the strip when the page hides it.
    function set_isotherm_checked(b_checked) { id_isotherm.bChecked = b_checked }

    // Releases every shape button but the one of n_keep_id.
    function uncheck_shapes(n_keep_id) {
        var shapes = [id_point, id_line, id_rect, id_ellipse, id_polygon, id_polyline]
        for (var i = 0; i < shapes.length; ++i) {
            if (shapes[i].nBtnId !== n_keep_id) {
                shapes[i].bChecked = false
            }
        }
    }

    Flow {
        id: id_flow
        x: 6; y: 5
        width: parent.width - 12 - (id_bar.bOverflow ? id_more.width + 4 : 0)
        spacing: 2
        ItemIRToolButton { id: id_point; objectName: "btn_add_point"; nBtnId: ItemCommonDef.idBtnAddPoint; bCheckable: true; strText: qsTr("点"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_line; objectName: "btn_add_line"; nBtnId: ItemCommonDef.idBtnAddLine; bCheckable: true; strText: qsTr("线"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_rect; objectName: "btn_add_rect"; nBtnId: ItemCommonDef.idBtnAddRect; bCheckable: true; strText: qsTr("矩形"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_ellipse; objectName: "btn_add_ellipse"; nBtnId: ItemCommonDef.idBtnAddEllipse; bCheckable: true; strText: qsTr("椭圆"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_polygon; objectName: "btn_add_polygon"; nBtnId: ItemCommonDef.idBtnAddPolygon; bCheckable: true; strText: qsTr("多边形"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_polyline; objectName: "btn_add_polyline"; nBtnId: ItemCommonDef.idBtnAddPolyline; bCheckable: true; strText: qsTr("折线"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        Item { width: 12; height: 1 }
        ItemIRToolButton { objectName: "btn_delete_ana"; nBtnId: ItemCommonDef.idBtnDeleteAna; strText: qsTr("删除"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_clear_ana"; nBtnId: ItemCommonDef.idBtnClearAna; strText: qsTr("清空"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_import_ana"; visible: id_bar.bAnaFile; nBtnId: ItemCommonDef.idBtnImportAna; strText: qsTr("导入分析"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_export_ana"; visible: id_bar.bAnaFile; nBtnId: ItemCommonDef.idBtnExportAna; strText: qsTr("导出分析"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        Item { width: 12; height: 1 }
        ItemIRToolButton { objectName: "btn_mouse_temp"; nBtnId: ItemCommonDef.idBtnShowMouseTemp; bCheckable: true; strText: qsTr("鼠标温度"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_max_point"; nBtnId: ItemCommonDef.idBtnShowMaxTemp; bCheckable: true; strText: qsTr("最高点"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_min_point"; nBtnId: ItemCommonDef.idBtnShowMinTemp; bCheckable: true; strText: qsTr("最低点"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        Item { width: 12; height: 1 }
        ItemIRToolButton { id: id_chart_line; objectName: "btn_chart_line"; nBtnId: ItemCommonDef.idBtnChartLine; bCheckable: true; strText: qsTr("线分析图"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_chart_area; objectName: "btn_chart_area"; nBtnId: ItemCommonDef.idBtnChartArea; bCheckable: true; strText: qsTr("直方图"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_isotherm; objectName: "btn_isotherm"; nBtnId: ItemCommonDef.idBtnIsotherm; bCheckable: true; strText: qsTr("等温"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_palette"; nBtnId: ItemCommonDef.idBtnChangePalette; strText: qsTr("调色板"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { id: id_imaging; objectName: "btn_imaging"; nBtnId: ItemCommonDef.idBtnImageBlur; strText: qsTr("成像"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_copy_temp"; nBtnId: ItemCommonDef.idBtnCopyTemp; strText: qsTr("复制温度"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_temp_table"; nBtnId: ItemCommonDef.idBtnShowTempTable; strText: qsTr("温度表"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_temp_preview"; nBtnId: ItemCommonDef.idBtnShowTempPreview; strText: qsTr("温度图像"); onSig_press_btn: id_bar.press(n_id, b_checked) }
        ItemIRToolButton { objectName: "btn_batch_ana"; visible: id_bar.bBatchAna; nBtnId: ItemCommonDef.idBtnBatchAna; strText: qsTr("批量分析"); onSig_press_btn: id_bar.press(n_id, b_checked) }
    }
    ItemIRToolButton {
        id: id_more
        objectName: "btn_toolbar_more"
        anchors { right: parent.right; rightMargin: 6; top: parent.top; topMargin: 5 + (id_bar.nMaxRows - 1) * (height + id_flow.spacing) }
        visible: id_bar.bOverflow
        bCheckable: true
        strText: qsTr("更多")
        onSig_press_btn: id_bar.bExpanded = b_checked
    }
}
