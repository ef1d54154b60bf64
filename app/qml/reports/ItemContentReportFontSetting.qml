import QtQuick 2.15
import QtQuick.Controls 1.4
import "../common"

// Font of the selected text or mark component or table cell: family, size,
// bold, italic, underline and, for texts and cells, the alignment. Each
// change sends an object holding only the changed key.
Column {
    id: id_font
    objectName: "report_font_setting"
    property string strTitle: ""
    property var texts: null
    property var tipItem: null
    // Text components and cells (nText > 0) show the alignment buttons.
    property int nText: 0
    property bool bBold: false
    property bool bItalic: false
    property bool bUnderline: false
    // 0 left, 1 centre, 2 right.
    property int nAlign: 0
    property real fPointSize: 10.5
    // The size typed was not taken: the field says why.
    property bool bSizeRefused: false
    property bool bFilling: false
    // The sizes offered and their names.
    property var arrSizes: []
    property var arrSizeNames: []
    // The system's families, and what the list shows: those, led by the
    // component's family when the system lacks it.
    property var arrSystemFamilies: []
    property var arrFamilies: []

    // The labels' column: as wide as the longer label in the language shown.
    readonly property real nLabelWidth: Math.max(60, id_family_label.implicitWidth, id_size_label.implicitWidth)

    signal sig_font_changed(var json)

    spacing: 6

    // The Chinese type sizes and their points.
    readonly property var namedSizes: [["初号", 42], ["小初", 36], ["一号", 26], ["小一", 24], ["二号", 22],
        ["小二", 18], ["三号", 16], ["小三", 15], ["四号", 14], ["小四", 12], ["五号", 10.5], ["小五", 9],
        ["六号", 7.5], ["小六", 6.5], ["七号", 5.5], ["八号", 5]]
    readonly property var numberSizes: [5, 5.5, 6.5, 7.5, 8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 26, 28, 36,
        48, 56, 72]

    function build_sizes() {
        var sizes = []
        var names = []
        if (DataConfig.is_chinese_language()) {
            // Traditional Chinese writes 號.
            var traditional = DataConfig.n_language_type === 2
            for (var i = 0; i < namedSizes.length; ++i) {
                names.push(traditional ? namedSizes[i][0].replace("号", "號") : namedSizes[i][0])
                sizes.push(namedSizes[i][1])
            }
        }
        for (var j = 0; j < numberSizes.length; ++j) {
            names.push(ItemCommonDef.number_shown(String(numberSizes[j])))
            sizes.push(numberSizes[j])
        }
        arrSizes = sizes
        arrSizeNames = names
    }
    function show_size(size) {
        var was = bFilling
        bFilling = true
        fPointSize = size
        var at = arrSizes.indexOf(size)
        id_size.currentIndex = at
        id_size.editText = at >= 0 ? arrSizeNames[at] : ItemCommonDef.number_shown(String(size))
        bSizeRefused = false
        bFilling = was
    }
    // The size typed, or "" when the text is not one; a refused text says why.
    function typed_size(str_text) {
        var at = arrSizeNames.indexOf(str_text)
        if (at >= 0)
            return arrSizes[at]
        var size = /^\d{1,3}([.,]\d)?$/.test(str_text) ? Number(ItemCommonDef.number_read(str_text)) : NaN
        return size >= 5 && size <= 100 ? size : NaN
    }
    // Set from a language switch until the list shows the size again.
    property bool bSizePending: false
    property string strSizeTyped: ""
    function show_size_pending() {
        bSizePending = false
        show_size(fPointSize)
        if (strSizeTyped === "")
            return
        var at = arrSizeNames.indexOf(strSizeTyped)
        id_size.editText = at >= 0 || /[\u4e00-\u9fff]/.test(strSizeTyped) ? strSizeTyped : ItemCommonDef.number_remarked(strSizeTyped)
    }
    function update_setting(json) {
        bFilling = true
        nText = json["nText"] === undefined ? 0 : json["nText"]
        bBold = json["bBold"] === true
        bItalic = json["bItalic"] === true
        bUnderline = json["bUnderline"] === true
        show_size(json["fPonitSize"] === undefined ? 10.5 : json["fPonitSize"])
        var family = json["sFamily"] === undefined ? "" : json["sFamily"]
        arrFamilies = family === "" || arrSystemFamilies.indexOf(family) >= 0 ? arrSystemFamilies
                                                                             : [family].concat(arrSystemFamilies)
        id_family.currentIndex = arrFamilies.indexOf(family)
        var flags = json["nFlags"]
        nAlign = flags === undefined || (flags & 0x1) ? 0 : ((flags & 0x4) ? 1 : ((flags & 0x2) ? 2 : 0))
        bFilling = false
    }
    function send(key, value) {
        if (bFilling)
            return
        var json = {}
        json[key] = value
        sig_font_changed(json)
    }

    Component.onCompleted: {
        build_sizes()
        arrSystemFamilies = GlobalFunction.get_support_font_family()
        arrFamilies = arrSystemFamilies
    }
    Connections {
        target: HTranslator
        function onSig_language_changed() {
            // A size typed and not yet accepted stays, in the new language's
            // way; a switch before the list was shown again keeps what that
            // one kept.
            if (!id_font.bSizePending) {
                var shown = id_font.arrSizes.indexOf(id_font.fPointSize)
                var name = shown >= 0 ? id_font.arrSizeNames[shown] : ItemCommonDef.number_shown(String(id_font.fPointSize))
                var same = id_size.editText === name || Number(ItemCommonDef.number_read(id_size.editText)) === id_font.fPointSize
                id_font.strSizeTyped = same ? "" : id_size.editText
                id_font.bSizePending = true
            }
            id_font.build_sizes()
            // The list resets its choice once it has taken the new model.
            Qt.callLater(id_font.show_size_pending)
        }
    }

    Text {
        textFormat: Text.PlainText
        color: ItemCommonClr.clrTextButton
        font.pixelSize: 14
        text: id_font.strTitle
    }
    Row {
        spacing: 6
        Text {
            id: id_family_label
            width: id_font.nLabelWidth
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextLabel
            font.pixelSize: 12
            text: id_font.texts ? id_font.texts.strFontFamily : ""
        }
        ItemKeptComboBox {
            id: id_family
            objectName: "font_family"
            width: 200
            model: id_font.arrFamilies
            style: ItemBtnAllStyle.g_combo_style
            onActivated: id_font.send("sFamily", id_font.arrFamilies[index])
        }
    }
    Row {
        spacing: 6
        Text {
            id: id_size_label
            width: id_font.nLabelWidth
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            color: ItemCommonClr.clrTextLabel
            font.pixelSize: 12
            text: id_font.texts ? id_font.texts.strFontSize : ""
        }
        ComboBox {
            id: id_size
            objectName: "font_size"
            width: 100
            editable: true
            style: ItemBtnAllStyle.g_combo_plain_style
            model: id_font.arrSizeNames
            validator: RegExpValidator { regExp: /^(\d{1,3}([.,]\d)?|[\u4e00-\u9fff]{2})$/ }
            // The combo box's own text input, which takes the typed marks.
            property Item input: null
            Component.onCompleted: {
                for (var i = 0; i < children.length && input === null; ++i)
                    if (children[i].cursorPosition !== undefined) input = children[i]
            }
            Keys.onPressed: if (input !== null) ItemCommonDef.number_key(event, input, 1)
            onEditTextChanged: if (!id_font.bFilling) id_font.bSizeRefused = false
            onActivated: {
                if (index >= 0 && index < id_font.arrSizes.length) {
                    id_font.fPointSize = id_font.arrSizes[index]
                    id_font.send("fPonitSize", id_font.fPointSize)
                }
            }
            onAccepted: {
                var size = id_font.typed_size(editText)
                if (isNaN(size)) {
                    // The text typed stays, with the reason it was not taken.
                    id_font.bSizeRefused = true
                    return
                }
                size = Math.round(size * 10) / 10
                id_font.show_size(size)
                id_font.send("fPonitSize", size)
            }
        }
    }
    Text {
        objectName: "font_size_refusal"
        visible: id_font.bSizeRefused
        x: id_font.nLabelWidth + 6
        // As wide as the family list above it; a longer reason wraps.
        width: id_family.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: "#FF4040"
        font.pixelSize: 12
        text: ItemCommonText.strRefusedRange.arg("5 – 100")
    }
    Row {
        spacing: 4
        ItemFontToggle {
            objectName: "font_bold"
            strText: qsTr("B", "bold")
            font.bold: true
            tipItem: id_font.tipItem
            strTip: id_font.texts ? id_font.texts.strBold : ""
            bChecked: id_font.bBold
            onSig_clicked: { id_font.bBold = !id_font.bBold; id_font.send("bBold", id_font.bBold) }
        }
        ItemFontToggle {
            objectName: "font_italic"
            strText: qsTr("I", "italic")
            font.italic: true
            tipItem: id_font.tipItem
            strTip: id_font.texts ? id_font.texts.strItalic : ""
            bChecked: id_font.bItalic
            onSig_clicked: { id_font.bItalic = !id_font.bItalic; id_font.send("bItalic", id_font.bItalic) }
        }
        ItemFontToggle {
            objectName: "font_underline"
            strText: qsTr("U", "underline")
            font.underline: true
            tipItem: id_font.tipItem
            strTip: id_font.texts ? id_font.texts.strUnderline : ""
            bChecked: id_font.bUnderline
            onSig_clicked: { id_font.bUnderline = !id_font.bUnderline; id_font.send("bUnderline", id_font.bUnderline) }
        }
        Item { width: 12; height: 1 }
        Repeater {
            model: 3
            ItemFontToggle {
                objectName: "font_align_" + index
                visible: id_font.nText > 0
                strIconNormal: [ItemCommonDef.strBtnPathTextLeftNormal, ItemCommonDef.strBtnPathTextMidNormal,
                                ItemCommonDef.strBtnPathTextRightNormal][index]
                strIconPressed: [ItemCommonDef.strBtnPathTextLeftPressed, ItemCommonDef.strBtnPathTextMidPressed,
                                 ItemCommonDef.strBtnPathTextRightPressed][index]
                tipItem: id_font.tipItem
            strTip: id_font.texts ? [id_font.texts.strAlignLeft, id_font.texts.strAlignCenter,
                                         id_font.texts.strAlignRight][index] : ""
                bChecked: id_font.nAlign === index
                onSig_clicked: { id_font.nAlign = index; id_font.send("nFlags", index) }
            }
        }
    }
}
