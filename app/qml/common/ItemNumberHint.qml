import QtQuick 2.15
import QtQuick.Window 2.15
import "."

// Says under a number field why a key was not taken ("whole numbers
// only"), until the field is emptied or loses focus. It sits in the
// window's content item so that the field's clipping box does not hide it.
Rectangle {
    id: id_hint
    objectName: "hint_" + (target ? target.objectName : "")
    // The field it belongs to.
    property Item target: null
    property bool bShown: false
    // False: the field says it itself; only the state is kept here.
    property bool bAside: true
    readonly property Item content: target && target.Window.window ? target.Window.window.contentItem : null

    parent: content
    visible: bShown && bAside && target !== null && target.visible
    z: 1000
    width: id_text.implicitWidth + 12
    height: id_text.implicitHeight + 6
    color: ItemCommonClr.clrBackground
    border.color: "#FF4040"
    radius: 2

    function show() {
        bShown = true
        if (content === null) return
        var at = target.mapToItem(content, 0, target.height + 4)
        x = Math.max(0, Math.min(at.x, content.width - width))
        y = at.y
    }

    Text {
        id: id_text
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: "#FF4040"
        font.pixelSize: 12
        text: ItemCommonText.strWholeNumbersOnly
    }
}
