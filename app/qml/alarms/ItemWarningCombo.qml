import QtQuick 2.15
import QtQuick.Window 2.15
import "../common"

// A small drop-down list of texts for the alarm dialog: pressing it opens
// the list below it, pressing an entry chooses it. The entries' objectNames
// are the combo's objectName with "_item_" and the index.
Rectangle {
    id: id_combo
    property var listText: []
    property int nCurIndex: 0
    readonly property string strCurText: nCurIndex >= 0 && nCurIndex < listText.length ? listText[nCurIndex] : ""
    property bool bOpen: false

    // As wide as the longest entry and the arrow need.
    readonly property real nFitWidth: Math.ceil(Array.prototype.reduce.call(listText, function (w, t) {
        return Math.max(w, id_metrics.advanceWidth(t)) }, 0)) + 26

    signal sig_activated(int n_index)

    width: 75
    height: 24
    color: ItemCommonClr.clrClientBackground
    border.color: bOpen ? ItemCommonClr.clrPress : ItemCommonClr.clrTextBroder
    opacity: enabled ? 1.0 : 0.4
    // The open list lies over the siblings below the combo.
    z: bOpen ? 100 : 0
    onEnabledChanged: if (!enabled) bOpen = false

    FontMetrics { id: id_metrics; font.pixelSize: 12 }
    ItemElidedText {
        anchors { left: parent.left; right: id_arrow.left; verticalCenter: parent.verticalCenter; leftMargin: 4 }
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextButton
        font.pixelSize: 12
        text: id_combo.strCurText
    }
    Text {
        id: id_arrow
        anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 4 }
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextLabel
        font.pixelSize: 9
        text: "\u25BC"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: id_combo.bOpen = !id_combo.bOpen
    }
    // Closed, the list gives the keys it took back to the box, so that a
    // dialog holding the box takes them again.
    onBOpenChanged: {
        if (bOpen)
            id_drop.place()
        else if (id_closer.activeFocus)
            id_combo.forceActiveFocus()
    }

    // Every entry shows, fewer where the window or a clipping page around the
    // combo leaves less room; the list then scrolls with the wheel or its
    // bar, shown when it holds more than it shows.
    ItemPopupCloser { id: id_closer; popup: id_drop; onSig_close: id_combo.bOpen = false }
    Rectangle {
        id: id_drop
        objectName: id_combo.objectName + "_list"
        readonly property int nRow: 22
        // Rows shown, and whether the list opens above the combo.
        property int nRows: Math.max(1, id_combo.listText.length)
        property bool bAbove: false
        // Moved left where the window or a clipping item ends on the right.
        property real nShift: 0
        readonly property bool bScrolls: id_list.implicitHeight > nRows * nRow
        visible: id_combo.bOpen
        x: -nShift
        y: bAbove ? -height : id_combo.height
        width: Math.max(id_combo.width, id_list.implicitWidth + 8) + (bScrolls ? 10 : 0)
        height: Math.min(id_list.implicitHeight, nRows * nRow) + 2

        // Below the combo where the list fits, else on the side with more
        // room, as many rows as fit there (one at least). The room is what
        // the window and every clipping item around the combo show.
        function place() {
            var win = id_combo.Window.window
            if (win === null)
                return
            var left = 0
            var top = 0
            var right = win.width
            var bottom = win.height
            for (var above = id_combo.parent; above !== null; above = above.parent) {
                if (!above.clip)
                    continue
                var at = above.mapToItem(null, 0, 0)
                left = Math.max(left, at.x)
                top = Math.max(top, at.y)
                right = Math.min(right, at.x + above.width)
                bottom = Math.min(bottom, at.y + above.height)
            }
            var at_combo = id_combo.mapToItem(null, 0, 0)
            var below = bottom - at_combo.y - id_combo.height - 2
            var over = at_combo.y - top - 2
            var want = Math.max(1, Math.ceil(id_list.implicitHeight / nRow))
            bAbove = below < want * nRow && over > below
            nRows = Math.max(1, Math.min(want, Math.floor((bAbove ? over : below) / nRow)))
            nShift = Math.max(0, Math.min(at_combo.x + width - right, at_combo.x - left))
        }
        color: ItemCommonClr.clrTitleBackground
        border.color: ItemCommonClr.clrPress
        Flickable {
            id: id_flick
            anchors.fill: parent
            anchors.margins: 1
            anchors.rightMargin: parent.bScrolls ? 11 : 1
            clip: true
            contentHeight: id_list.implicitHeight
            Column {
                id: id_list
                // Entries that join while it is open (a list read again on
                // opening) take their room too.
                onImplicitHeightChanged: if (id_combo.bOpen) id_drop.place()
                Repeater {
                    model: id_combo.listText
                    Rectangle {
                        objectName: id_combo.objectName + "_item_" + index
                        width: Math.max(id_combo.width - 2, id_item_text.implicitWidth + 8)
                        height: 22
                        color: id_item_mouse.containsMouse ? ItemCommonClr.clrHover : ItemCommonClr.clrTransparent
                        Text {
                            id: id_item_text
                            x: 4
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            color: ItemCommonClr.clrTextButton
                            font.pixelSize: 12
                            text: modelData
                        }
                        MouseArea {
                            id: id_item_mouse
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: {
                                id_combo.bOpen = false
                                id_combo.nCurIndex = index
                                id_combo.sig_activated(index)
                            }
                        }
                    }
                }
            }
        }
        ItemFlickBar {
            objectName: id_combo.objectName + "_bar"
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom; margins: 1 }
            flick: id_flick
        }
    }
}
