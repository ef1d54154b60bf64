import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 1.4
import "qrc:/qml/common"
import "qrc:/qml/rules"

// Every common control and style once, for the common QML test.
Window {
    width: 640
    height: 400
    visible: true
    color: ItemCommonClr.clrBackground

    property int nPresses: 0
    property int nReleases: 0
    property bool bLastChecked: false

    Text {
        objectName: "bound_text"
        text: ItemCommonText.strTextSetting
    }
    Flow {
        y: 30
        width: parent.width
        spacing: 6
        ItemCustomBtnTool {
            objectName: "tool_sticky"
            idBtn: ItemCommonDef.idBtnAddPoint
            bCheckable: true
            bNotUncheck: false
            onSig_press_btn: { nPresses += 1; bLastChecked = checked }
            onSig_release_btn: nReleases += 1
        }
        ItemCustomBtnTool {
            objectName: "tool_toggle"
            idBtn: ItemCommonDef.idBtnShowMaxTemp
            bCheckable: true
            tipItem: id_tip
            onSig_press_btn: { nPresses += 1; bLastChecked = checked }
        }
        ItemCustomBtnTool {
            objectName: "tool_disabled"
            bEnable: false
            onSig_press_btn: nPresses += 1
        }
        ItemCustomBtnNormal { strText: ItemCommonText.strTextOK }
        ItemCustomBtnIcon { strIconPath: "qrc:/images/title/btn_close.svg" }
        ItemCustomBtnTitle { width: 80; ms_text: "tab"; bClosable: true }
        ItemCustomBtnText { text: "path" }
        ItemCustomBtnExpand {}
        ItemCustomBtnGroup { strName: "group"; nCount: 3 }
        ItemCustomBtnAudio { strIconPath: "qrc:/images/title/btn_about.svg"; strText: "note" }
        ItemBtnStyle { strNormal: "qrc:/images/title/btn_min.svg" }
        ItemCustomRadio { strText: "radio"; checked: true }
        ItemCustomTextField { text: "text" }
        Button { text: "styled"; style: ItemBtnAllStyle.g_btn_style_normal }
        Button { style: ItemBtnAllStyle.g_btn_style_main_close }
        Button { style: ItemBtnAllStyle.g_btn_style_zoom_in }
        Button { text: "title"; checkable: true; style: ItemBtnAllStyle.g_btn_style_title }
        ComboBox { objectName: "combo_long"; width: 80; model: ["entry\u202E of a long list", "b"]; style: ItemBtnAllStyle.g_combo_style }
        // Its model is made again on every change of language.
        ItemKeptComboBox {
            objectName: "kept_combo"
            model: [ItemCommonText.strTextSetting, ItemCommonText.strTextLanguage, qsTr("全部")]
            style: ItemBtnAllStyle.g_combo_style
        }
        RadioButton { text: "r"; style: ItemBtnAllStyle.g_component_style_radio }
        ScrollView { width: 60; height: 40; style: ItemScrollViewStyle {} Rectangle { width: 200; height: 200 } }
        TextArea { width: 80; height: 40; style: ItemStyleTextArea {} }
        TableView {
            objectName: "table_long"
            width: 120
            height: 60
            itemDelegate: ItemBtnAllStyle.g_tableview_item
            headerDelegate: ItemBtnAllStyle.g_tableview_header_sec
            TableViewColumn { role: "name"; title: "heading\u202E of a long column"; width: 100 }
            model: ListModel { ListElement { name: "cell\u202E of a long row" } ListElement { name: "x" } }
        }
    }
    // Every kind of view the scroll bar and keys serve, each with more
    // than it shows.
    Row {
        y: 290
        spacing: 10
        Item {
            width: 140; height: 100
            ListView {
                id: id_scroll_list
                objectName: "scroll_list"
                width: 140; height: 100
                clip: true
                model: 100
                // Rows of two heights: the view's size of its content is an estimate.
                delegate: Rectangle { objectName: "scroll_list_item_" + index; width: 140; height: index % 3 ? 20 : 36; color: index % 2 ? "gray" : "silver" }
            }
            ItemFlickScroll { flick: id_scroll_list }
        }
        Item {
            width: 140; height: 100
            ListView {
                id: id_scroll_across
                objectName: "scroll_across"
                width: 140; height: 60
                orientation: ListView.Horizontal
                clip: true
                model: 100
                delegate: Rectangle { objectName: "scroll_across_item_" + index; width: 30; height: 60; color: index % 2 ? "gray" : "silver" }
            }
            ItemFlickScroll { flick: id_scroll_across; vertical: false }
        }
        Item {
            width: 140; height: 100
            GridView {
                id: id_scroll_grid
                objectName: "scroll_grid"
                width: 140; height: 100
                cellWidth: 45; cellHeight: 30
                clip: true
                model: 301
                delegate: Rectangle { objectName: "scroll_grid_item_" + index; width: 40; height: 25; color: "gray" }
            }
            ItemFlickScroll { flick: id_scroll_grid }
        }
        Item {
            width: 140; height: 100
            Flickable {
                id: id_scroll_flick
                objectName: "scroll_flick"
                width: 140; height: 100
                clip: true
                contentHeight: id_scroll_column.height
                Column {
                    id: id_scroll_column
                    Repeater {
                        model: 100
                        Rectangle { objectName: "scroll_flick_item_" + index; width: 140; height: 20; color: index % 2 ? "gray" : "silver" }
                    }
                }
            }
            ItemFlickScroll { flick: id_scroll_flick }
        }
    }
    // A file name with a right-to-left override, too long for its place.
    ItemElidedText {
        objectName: "elided_outside"
        x: 500; y: 0; width: 60
        color: ItemCommonClr.clrTextNormal
        text: "report\u202Egnp.exe"
    }
    ItemToolTip {
        id: id_tip
        objectName: "tip"
        property string strShown: visible ? children[0].text : ""
    }
    ItemWndToolTip {}
    ItemColorDialog { objectName: "color_dialog" }
    ItemFileDialog { objectName: "file_dialog" }
    ItemMessageBox { objectName: "box" }
    ItemRuleMessage {}
    Menu { style: ItemBtnAllStyle.g_component_style_menu; MenuItem { text: "m" } }
}
