// Turns SIGTERM, SIGINT and SIGHUP (logout, shutdown, kill, Ctrl+C) into the
// program's normal quit: the signal handler only writes the signal's number
// into a pipe, and the GUI thread, woken by it, emits sig_quit once. Later
// signals, while the quit keeps the unsaved work in recovery copies, are
// only noted; the handlers stay until this object goes.
#pragma once

#include <QObject>

class QSocketNotifier;

class QuitOnSignal : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~QuitOnSignal() override;

    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // False when the pipe or a handler could not be set up (logged).
    bool is_active() const { return m_active; }

signals:
    void sig_quit(int signal_number);

private:
    void on_readable();

    QSocketNotifier* m_notifier = nullptr;
    bool m_active = false;
    bool m_quitting = false;
};
