/*
 * Installs, once per process, handlers for the three quit signals, each of which writes the
 * signal's number as one byte into a socket pair. A QSocketNotifier on the other end wakes the GUI
 * thread, which drains the bytes and emits sig_quit for the first signal only. The pair, the
 * replaced actions and the installed flag are globals because a signal handler cannot reach any
 * object. The destructor puts the old actions back before it closes the pair.
 */
#include "shell/quit_on_signal.h"

#include "shell/shell_log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// One pair per process: [0] written by the handler, [1] read by the GUI thread.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

void on_signal(int number)
{
    // The handler makes one write to a non-blocking socket, and it saves and restores errno
    // because the interrupted code may still be reading errno.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a quit request.
    (void)!::write(g_pipe[0], &byte, 1);
    errno = saved;
}

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    if (g_installed) {
        qCWarning(lcShell, "the quit signals already have a handler");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        qCWarning(lcShell, "no pipe for the quit signals: %s", std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::on_readable);
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // The handler stays: a second signal while the first quit writes the
    // recovery copies must not end the program before they are whole.
    action.sa_flags = SA_RESTART;
    g_installed = true;
    m_active = true;
    // When one sigaction fails, the other signals keep their new handler; the failure only makes
    // is_active() false.
    for (int i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            qCWarning(lcShell, "no handler for signal %d: %s", kSignals[i], std::strerror(errno));
            m_active = false;
        }
    }
}

QuitOnSignal::~QuitOnSignal()
{
    if (!g_installed || m_notifier == nullptr) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_installed = false;
}

void QuitOnSignal::on_readable()
{
    unsigned char byte = 0;
    int last = 0;
    // The socket is non-blocking, so the loop reads every pending byte and stops when none is
    // left. Only the number of the last signal is kept.
    while (::read(g_pipe[1], &byte, 1) == 1) {
        last = byte;
    }
    // Zero means that nothing was read, because a signal number is never 0.
    if (last == 0) {
        return;
    }
    // m_quitting is never reset, so each object emits sig_quit at most once.
    if (m_quitting) {
        qCInfo(lcShell, "signal %d during the shutdown: noted, the shutdown goes on", last);
        return;
    }
    m_quitting = true;
    qCInfo(lcShell, "signal %d: quitting without asking", last);
    emit sig_quit(last);
}
