import QtQuick 2.15
import VY.NetDevDiscover 1.0
import "../common"

// The cameras page: every camera that answered the last search, one cell
// each, in the order of their addresses (and serial numbers), so that a new
// search shows them where they were; what a camera sent is shown as sent.
// Hovering a cell shows the camera's address as a tool tip, with every line
// the cell cuts shown whole above it; a double click opens the camera.
Rectangle {
    id: id_area
    objectName: "area_device_preview"
    color: ItemCommonClr.clrClientBackground

    signal sig_open_net_device(string address, string sn, string mac)

    function search() {
        id_devices.clear()
        id_discover.search_net_dev()
        id_search_wait.restart()
    }
    // Cameras answer within a moment; a search nobody answered says so.
    property bool bNoneFound: false
    Timer {
        id: id_search_wait
        interval: 3000
        onRunningChanged: if (running) id_area.bNoneFound = false
        onTriggered: id_area.bNoneFound = id_devices.count === 0
    }

    // Negative when camera a comes before camera b: addresses by their
    // numbers, then serial numbers.
    function compare_devices(a_ip, a_sn, b_ip, b_sn) {
        var a = a_ip.split(".")
        var b = b_ip.split(".")
        for (var i = 0; i < Math.max(a.length, b.length); ++i) {
            var d = (Number(a[i]) || 0) - (Number(b[i]) || 0)
            if (d !== 0)
                return d
        }
        return a_sn < b_sn ? -1 : a_sn > b_sn ? 1 : 0
    }
    function add_device(dev) {
        var at = 0
        while (at < id_devices.count &&
               compare_devices(id_devices.get(at).DevIP, id_devices.get(at).DevSN, dev.DevIP, dev.DevSN) <= 0)
            ++at
        id_devices.insert(at, { DevIP: dev.DevIP, DevSN: dev.DevSN, SoftwareVer: dev.SoftwareVer,
                                SysVer: dev.SysVer, DiscoverMac: dev.DiscoverMac })
    }

    NetDevDiscover {
        id: id_discover
        onSig_discover_net_dev_info: id_area.add_device(net_dev_obj)
    }
    ListModel { id: id_devices }
    ItemToolTip { id: id_tip; objectName: "tip_device_address" }

    Component.onCompleted: search()

    ItemIRToolButtonSearch {
        id: id_search
        objectName: "btn_search"
        x: 10
        y: 6
        onClicked: id_area.search()
    }

    Text {
        objectName: "text_no_camera"
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 60; margins: 10 }
        visible: id_area.bNoneFound && id_devices.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ItemCommonClr.clrTextLabel
        text: qsTr("没有找到摄像机。")
    }
    GridView {
        id: id_grid
        objectName: "device_grid"
        anchors { fill: parent; topMargin: 44; leftMargin: 10 }
        clip: true
        cellWidth: 255
        cellHeight: 195
        model: id_devices
        delegate: Rectangle {
            objectName: "device_cell_" + index
            width: 240
            height: 180
            color: ItemCommonClr.clrClientSecBackgroud
            border.color: id_cell_mouse.containsMouse ? ItemCommonClr.clrPress : ItemCommonClr.clrBroder
            // The lines the cell cuts, whole, and the address.
            function tip_text() {
                var lines = []
                for (var i = 0; i < id_lines.count; ++i) {
                    var line = id_lines.itemAt(i)
                    if (line !== null && line.truncated)
                        lines.push(line.text)
                }
                lines.push(DevIP)
                return lines.join("\n")
            }
            Column {
                anchors { fill: parent; margins: 14 }
                spacing: 10
                Repeater {
                    id: id_lines
                    model: [[qsTr("序列号"), DevSN], [qsTr("地址"), DevIP],
                            [qsTr("软件版本"), SoftwareVer], [qsTr("系统版本"), SysVer]]
                    Text {
                        objectName: "device_line_" + index
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        color: ItemCommonClr.clrTextLabel
                        text: modelData[0] + ": " + GlobalFunction.shown_value(modelData[1])
                    }
                }
            }
            MouseArea {
                id: id_cell_mouse
                anchors.fill: parent
                hoverEnabled: true
                onContainsMouseChanged: {
                    if (containsMouse)
                        id_tip.show_tip_ext(mouseX, mouseY, id_cell_mouse, parent.tip_text(), true)
                    else
                        id_tip.hide_tip()
                }
                onDoubleClicked: id_area.sig_open_net_device(DevIP, DevSN, DiscoverMac)
            }
        }
    }
    ItemFlickScroll { flick: id_grid }
}
