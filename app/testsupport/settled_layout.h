// Waits until the program's windows have laid themselves out. Positioners
// and layouts place their children when a window is polished, which happens
// only as it renders a frame; images and loaders fill in from the event
// loop. The windows count as settled once nothing waits for a polish or is
// loading, and a frame rendered in every shown window (which polishes it)
// left every item's place and size as they were before it.
#pragma once

#include <QList>

class QQuickWindow;

namespace roadtest {

// The program's Quick windows now shown.
QList<QQuickWindow*> shown_windows();

// True once settled; false when timeout_ms passed first.
bool wait_for_settled_windows(int timeout_ms = 30000);

}  // namespace roadtest
