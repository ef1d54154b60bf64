import QtQml 2.15

// Holds a window's leaving (closed, replaced, quit) while saves of its own
// still run: it goes once none runs, or stays when one of them failed (the
// window shows why). The event loop runs on meanwhile.
QtObject {
    id: id_leaving
    property var wndIRShow: null
    // A leaving waiting for the saves running: { go, stay, failed }.
    property var m_waiting: null
    readonly property bool bWaiting: m_waiting !== null

    // then_go runs once the window may go; on_stay (may be null) when a save
    // failed meanwhile.
    function leave(then_go, on_stay) {
        if (wndIRShow === null || !wndIRShow.is_saving()) {
            then_go()
            return
        }
        m_waiting = { go: then_go, stay: on_stay, failed: false }
    }
    function saving_ended(b_saved) {
        var waiting = m_waiting
        if (!waiting) return
        if (!b_saved) waiting.failed = true
        if (wndIRShow.is_saving()) return
        m_waiting = null
        if (!waiting.failed) waiting.go()
        else if (waiting.stay) waiting.stay()
    }
    property Connections m_ends: Connections {
        target: id_leaving.wndIRShow
        function onSig_save_ended(b_saved) { id_leaving.saving_ended(b_saved) }
    }
}
