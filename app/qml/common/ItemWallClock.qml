pragma Singleton
import QtQuick 2.15

// The time of day every window shows, from one clock: it ticks as each
// second begins, so that two texts showing the time never read a second
// apart.
QtObject {
    id: id_clock
    property string strNow: now_text()

    function now_text() { return Qt.formatDateTime(new Date(), "yyyy-MM-dd hh:mm:ss") }
    // Current at once (a window shown), for everyone reading it.
    function refresh() { strNow = now_text() }

    property Timer m_tick: Timer {
        running: true
        // To the next second's start; a tick a little early waits the rest.
        interval: 1000 - new Date().getMilliseconds()
        onTriggered: {
            id_clock.refresh()
            interval = 1000 - new Date().getMilliseconds()
            restart()
        }
    }
}
