import QtQuick 2.15
import "."

// A text of a bar that changes while it shows (a counter, a time, a state, a
// file name): its width does not follow its value, so that the controls
// beside it stay where they are and its row does not wrap anew. It takes
// the width of the widest of its forms, every digit counted as the font's
// widest, or, placed in a Flow after itemBefore, the rest of that row (a row
// of its own when less than nMinWidth is left). Cut short, it elides and
// shows itself whole as a tip.
ItemElidedText {
    id: id_steady
    // The forms the text takes; the text itself when none is given.
    property var strForms: []
    // The widest the forms may make it; 0: no limit.
    property real nMaxWidth: 0
    // An item of the same Flow, always shown, that the text follows.
    property Item itemBefore: null
    property real nMinWidth: 120

    readonly property real nWidest: {
        // Measured again when the font changes (a language with its own).
        id_metrics.font
        var forms = strForms.length > 0 ? strForms : [text]
        var digit = widest_digit()
        var widest = 0
        for (var i = 0; i < forms.length; ++i)
            widest = Math.max(widest, Math.ceil(id_metrics.advanceWidth(String(forms[i]).replace(/[0-9]/g, digit))))
        return nMaxWidth > 0 ? Math.min(widest, nMaxWidth) : widest
    }
    function widest_digit() {
        var digit = "0"
        for (var d = 1; d <= 9; ++d)
            if (id_metrics.advanceWidth(String(d)) > id_metrics.advanceWidth(digit))
                digit = String(d)
        return digit
    }
    readonly property real nRest: itemBefore === null || parent === null ? 0
        : Math.floor(parent.width - itemBefore.x - itemBefore.width - (parent.spacing || 0))

    width: itemBefore === null ? nWidest : (nRest >= nMinWidth ? nRest : parent.width)
    FontMetrics { id: id_metrics; font: id_steady.font }
}
