/*
 * Installs a process-wide Qt message handler in front of the handler it replaces. Each message is
 * checked under one mutex: a line from the audio plugin that was already seen is only counted, and
 * anything else is passed on to the previous handler after the lock is released. The handler
 * pointer and the counts live in one function-local static, so every filter object shares them.
 */
#include "shell/qt_message_filter.h"

#include "shell/shell_log.h"

#include <QHash>
#include <QMutex>
#include <QScopeGuard>

#include <cerrno>

namespace {

struct FilterState {
    QMutex mutex;
    QtMessageHandler previous = nullptr;
    // Lines of the audio plugin seen, by text, with the repeats held back.
    QHash<QString, int> repeats;
};

FilterState& state()
{
    static FilterState s;
    return s;
}

void filter_handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // A failing call logs before it returns: its caller still reads errno.
    const int kept_errno = errno;
    const auto restore = qScopeGuard([kept_errno] { errno = kept_errno; });
    FilterState& s = state();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        previous = s.previous;
        // Fatal messages always pass, so the message that ends the program is never held back.
        if (type != QtFatalMsg && QtMessageFilter::from_audio_plugin(context.category, text)) {
            const auto seen = s.repeats.find(text);
            if (seen != s.repeats.end()) {
                ++seen.value();
                return;
            }
            // The first occurrence is stored with a count of 0 and still forwarded; only later
            // identical texts are counted, so a line seen 5 times is logged once and reports 4
            // repeats.
            s.repeats.insert(text, 0);
        }
    }
    if (previous != nullptr) {
        previous(type, context, text);
    }
}

}  // namespace

bool QtMessageFilter::from_audio_plugin(const char* category, const QString& text)
{
    if (category != nullptr && qstrncmp(category, "qt.multimedia", 13) == 0) {
        return true;
    }
    // The plugins write without a category; their lines start with these.
    static const char* const kPrefixes[] = {"PulseAudioService:", "QAudioOutput", "QAudioInput", "QPulseAudio",
                                             "QAlsaAudio", "QSoundEffect"};
    for (const char* prefix : kPrefixes) {
        if (text.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

QtMessageFilter::QtMessageFilter()
{
    FilterState& s = state();
    QMutexLocker lock(&s.mutex);
    s.repeats.clear();
    s.previous = qInstallMessageHandler(filter_handler);
}

QtMessageFilter::~QtMessageFilter()
{
    FilterState& s = state();
    QHash<QString, int> repeats;
    {
        QMutexLocker lock(&s.mutex);
        qInstallMessageHandler(s.previous);
        s.previous = nullptr;
        // The counts are moved out and logged after the lock is released and the previous handler
        // is back, so these lines go to the log without passing through the filter.
        repeats.swap(s.repeats);
    }
    for (auto it = repeats.cbegin(); it != repeats.cend(); ++it) {
        if (it.value() > 0) {
            qCInfo(lcShell, "Qt's audio plugin repeated %d times: %s", it.value(), qPrintable(it.key()));
        }
    }
}
