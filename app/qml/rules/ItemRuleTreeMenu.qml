import QtQuick 2.15
import "../common"
import "."

// The context menu of the rule tree; Escape or a press outside closes it.
Rectangle {
    id: id_menu
    property var tree: null

    objectName: "rule_tree_menu"
    visible: false
    z: 20
    width: 160
    height: id_column.height
    color: ItemCommonClr.clrTitleBackground
    border.color: ItemCommonClr.clrTextBroder

    ItemPopupCloser {
        popup: id_menu
        onSig_close: id_menu.visible = false
    }
    Column {
        id: id_column
        Repeater {
            model: [
                { name: "add", text: ItemRuleText.strAddDetectRule, shown: true },
                { name: "clear", text: ItemRuleText.strClearAllDetectRule, shown: !id_menu.tree.mb_empty_tree },
                { name: "delete", text: ItemRuleText.strDelete, shown: id_menu.tree.mb_has_delete }
            ]
            delegate: Rectangle {
                objectName: "rule_menu_" + modelData.name
                visible: modelData.shown
                width: 160
                height: 20
                color: id_item_mouse.containsMouse ? ItemCommonClr.clrHover : ItemCommonClr.clrTransparent
                MouseArea {
                    id: id_item_mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        id_menu.visible = false
                        const tree = id_menu.tree
                        if (modelData.name === "add") {
                            tree.sig_add_detect_rule()
                        } else if (modelData.name === "clear") {
                            tree.m_message.ask(function() { return ItemRuleText.strClearDetectRuleQue }, tree.clear_all_rules)
                        } else {
                            tree.m_message.ask(function() { return ItemRuleText.strDeleteDetectRuleQue }, tree.delete_menu_node)
                        }
                    }
                }
                // Above the row's mouse area, so that an entry too long for
                // the menu shows itself whole on hover.
                ItemElidedText {
                    objectName: "rule_menu_text_" + modelData.name
                    anchors.verticalCenter: parent.verticalCenter
                    x: 10
                    width: parent.width - 20
                    color: ItemCommonClr.clrTextButton
                    font.pixelSize: 12
                    text: modelData.text
                }
            }
        }
    }
}
