import QtQuick 2.15
import VY.WholeNumberValidator 1.0
import QtQuick.Window 2.15
import "../common"
import "../alarms"

// Recording settings of one camera window (ms_name, their key): folder,
// single file size, frame rate, file type, total duration and what happens
// when the disk runs short. Every choice is stored in DataConfig at once.
Rectangle {
    id: id_setting
    objectName: "content_record_setting"
    property string ms_name: ""
    property string strFolder: ""
    property string strFreeSpace: ""
    // The last free space heard of, and its folder.
    property real freeGb: -1
    property string freeGbFolder: ""
    readonly property var sizeTexts: ["100MB", "200MB", "300MB"]
    readonly property var rateValues: [0, 1, 2, 5, 10, 15, 20, 25, 50]
    readonly property var typeTexts: [".irv", ".h264", ".avi"]

    signal sig_close()

    // The keys come to it as soon as it shows; Escape closes it.
    Keys.onEscapePressed: sig_close()
    ItemDialogFocus {}

    width: id_grid.implicitWidth + 28
    height: id_head.height + id_grid.implicitHeight + 28
    color: ItemCommonClr.clrBackground
    border.color: ItemCommonClr.clrTextBroder

    // Reads the seven settings of the camera again.
    function load() {
        strFolder = DataConfig.get_record_path(ms_name)
        var size = sizeTexts.indexOf(DataConfig.get_record_file_size(ms_name))
        id_size.nCurIndex = size < 0 ? 0 : size
        var rate = rateValues.indexOf(DataConfig.get_record_frequency(ms_name))
        id_rate.nCurIndex = rate < 0 ? 0 : rate
        var type = DataConfig.get_record_file_type(ms_name)
        id_type.nCurIndex = type >= 0 && type < typeTexts.length ? type : 0
        id_unlimited.checked = DataConfig.get_record_unlimit(ms_name)
        id_minutes.text = String(DataConfig.get_record_duration(ms_name))
        id_stop.checked = DataConfig.get_record_stop_mode(ms_name)
        update_free_space()
    }
    // The free space is asked off the GUI thread (a mount may hang); the
    // text shows the last answer for the folder, nothing before the first.
    function update_free_space() {
        word_free_space()
        if (strFolder !== "") GlobalFunction.ask_free_space(strFolder)
    }
    function word_free_space() {
        strFreeSpace = strFolder === "" ? ItemCommonText.strTextUnknown
                     : freeGbFolder === strFolder ? GlobalFunction.free_space_text(freeGb, strFolder) : ""
    }
    // Stores the folder a dialog chose (a file: URL) once its disk answers
    // (off the GUI thread), unless its free space is unknown or short: then
    // the folder stays and the panel says why.
    property string strAskedFolder: ""
    property string strRefusedFolder: ""
    property real fRefusedFree: -1
    property string strRefusal: ""
    function set_folder(url) {
        strAskedFolder = GlobalFunction.local_path_of_url(url)
        GlobalFunction.ask_folder_space(strAskedFolder)
    }
    function folder_answered(folder, free) {
        strAskedFolder = ""
        strRefusal = GlobalFunction.record_space_refusal(folder, free)
        strRefusedFolder = strRefusal === "" ? "" : folder
        fRefusedFree = free
        if (strRefusal !== "")
            return
        strFolder = folder
        DataConfig.set_record_path(ms_name, strFolder)
        update_free_space()
    }

    onVisibleChanged: {
        strAskedFolder = ""
        strRefusal = ""
        strRefusedFolder = ""
        if (visible) load()
    }

    Timer {
        interval: 5000
        repeat: true
        running: id_setting.visible
        onTriggered: id_setting.update_free_space()
    }
    Connections {
        target: GlobalFunction
        function onSig_free_space(str_disk, d_free_gb) {
            if (str_disk !== id_setting.strFolder) return
            id_setting.freeGb = d_free_gb
            id_setting.freeGbFolder = str_disk
            id_setting.word_free_space()
        }
        function onSig_folder_space(str_folder, d_free) {
            if (str_folder === id_setting.strAskedFolder) id_setting.folder_answered(str_folder, d_free)
        }
    }
    // The free space is worded in the language in force.
    Connections {
        target: HTranslator
        function onSig_language_changed() {
            if (!id_setting.visible) return
            id_setting.word_free_space()
            if (id_setting.strRefusedFolder !== "")
                id_setting.strRefusal = GlobalFunction.record_space_refusal(id_setting.strRefusedFolder, id_setting.fRefusedFree)
        }
    }

    ItemWndHead {
        id: id_head
        strTitle: qsTr("录像设置")
        closeObjectName: "btn_record_setting_close"
        onSig_close: id_setting.sig_close()
    }

    Grid {
        id: id_grid
        anchors { left: parent.left; top: id_head.bottom; margins: 14 }
        columns: 2
        columnSpacing: 10
        rowSpacing: 10
        verticalItemAlignment: Grid.AlignVCenter

        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("保存路径") }
        Row {
            spacing: 6
            Rectangle {
                width: 210
                height: 24
                color: ItemCommonClr.clrClientBackground
                border.color: ItemCommonClr.clrTextBroder
                ItemElidedText {
                    objectName: "text_record_folder"
                    anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideMiddle
                    textFormat: Text.PlainText
                    color: ItemCommonClr.clrTextButton
                    font.pixelSize: 12
                    text: id_setting.strFolder
                }
            }
            ItemWarningButton {
                objectName: "btn_record_folder"
                strText: "..."
                onSig_clicked: if (id_setting.fileDialog !== null)
                    id_setting.fileDialog.show_dialog(id_setting, 0, id_setting.strFolder, qsTr("录像保存路径"), [], 0, true, false, true)
            }
        }

        Item { width: 1; height: 1; visible: id_setting.strRefusal !== "" }
        Text {
            objectName: "text_record_folder_refusal"
            visible: id_setting.strRefusal !== ""
            width: 250
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: Text.PlainText
            color: "#FF4040"
            font.pixelSize: 12
            text: id_setting.strRefusal
        }

        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("剩余空间") }
        ItemElidedText {
            objectName: "text_record_free_space"
            width: 240
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextButton
            font.pixelSize: 12
            text: id_setting.strFreeSpace
        }

        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("单个文件大小") }
        ItemWarningCombo {
            id: id_size
            objectName: "combo_record_size"
            width: Math.max(100, nFitWidth)
            listText: id_setting.sizeTexts.map(function(t) { return qsTr("%1 MB").arg(parseInt(t, 10)) })
            onSig_activated: DataConfig.set_record_file_size(id_setting.ms_name, id_setting.sizeTexts[n_index])
        }

        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("帧率") }
        ItemWarningCombo {
            id: id_rate
            objectName: "combo_record_rate"
            width: Math.max(100, nFitWidth)
            listText: id_setting.rateValues.map(function(n) { return n === 0 ? qsTr("实时") : String(n) })
            onSig_activated: DataConfig.set_record_frequency(id_setting.ms_name, id_setting.rateValues[n_index])
        }

        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("文件类型") }
        ItemWarningCombo {
            id: id_type
            objectName: "combo_record_type"
            width: Math.max(100, nFitWidth)
            listText: id_setting.typeTexts
            onSig_activated: DataConfig.set_record_file_type(id_setting.ms_name, n_index)
        }

        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("总录像时长") }
        Row {
            spacing: 10
            ItemCustomRadio {
                id: id_unlimited
                objectName: "check_record_unlimited"
                bSquare: true
                strText: qsTr("无限制")
                onSig_clicked: {
                    checked = !checked
                    DataConfig.set_record_unlimit(id_setting.ms_name, checked)
                }
            }
            Rectangle {
                width: 60
                height: 24
                color: ItemCommonClr.clrClientBackground
                border.color: ItemCommonClr.clrTextBroder
                opacity: enabled ? 1.0 : 0.4
                enabled: !id_unlimited.checked
                ItemNumberInput {
                    id: id_minutes
                    objectName: "input_record_minutes"
                    anchors { fill: parent; margins: 4 }
                    color: ItemCommonClr.clrTextButton
                    font.pixelSize: 12
                    selectByMouse: true
                    validator: WholeNumberValidator { bottom: 1; top: 1000000 }
                    onTextEdited: if (acceptableInput) DataConfig.set_record_duration(id_setting.ms_name, parseInt(text, 10))
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                color: ItemCommonClr.clrTextLabel
                font.pixelSize: 12
                text: qsTr("分钟")
            }
        }

        Text { textFormat: Text.PlainText; color: ItemCommonClr.clrTextLabel; font.pixelSize: 12; text: qsTr("空间不足时") }
        Row {
            spacing: 16
            ItemCustomRadio {
                id: id_stop
                objectName: "radio_record_stop"
                strText: qsTr("停止录像 ")
                onSig_clicked: {
                    checked = true
                    DataConfig.set_record_stop_mode(id_setting.ms_name, true)
                }
            }
            ItemCustomRadio {
                objectName: "radio_record_delete"
                strText: qsTr("删除最早视频")
                checked: !id_stop.checked
                onSig_clicked: {
                    id_stop.checked = false
                    DataConfig.set_record_stop_mode(id_setting.ms_name, false)
                }
            }
        }

        Item { width: 1; height: 1 }
        Text {
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextLabel
            font.pixelSize: 11
            text: qsTr("录像存储空间需（大于2GB）")
        }
    }

    // The main window's file dialog: Qt's dialogs are kept for the program's
    // life there, as a dialog Qt destroys writes its own settings file,
    // waiting on the disk.
    readonly property var fileDialog: Window.window && Window.window.dialogFile ? Window.window.dialogFile : null
    Connections {
        target: id_setting.fileDialog
        function onSig_accepted(item, purpose, urls) {
            if (item === id_setting && urls.length > 0) id_setting.set_folder(urls[0])
        }
    }
}
