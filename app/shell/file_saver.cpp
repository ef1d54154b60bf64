#include "shell/file_saver.h"

#include "shell/shown_text.h"
#include "shell/system_reason.h"
#include "sources/device_teardowns.h"
#include "sources/target_gate.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QThreadPool>

#include <cerrno>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

// The thread that writes and the way back to the saver: both outlive the
// saver while a save still runs.
struct FileSaver::Writer {
    explicit Writer(FileSaver* saver) : gate(saver)
    {
        pool.setMaxThreadCount(1);
        // Idle, the thread ends; the next save starts another.
        pool.setExpiryTimeout(2000);
    }
    QThreadPool pool;
    TargetGate<FileSaver> gate;
};

FileSaver::FileSaver(QObject* parent) : QObject(parent), m_writer(std::make_shared<Writer>(this)) {}

FileSaver::~FileSaver()
{
    m_writer->gate.close();
    if (m_pending.isEmpty()) {
        return;
    }
    // The saves begun end whole on the writer's own thread.
    device_teardowns::hand_over_file([writer = std::move(m_writer)]() mutable {
        writer->pool.waitForDone();
        writer.reset();
    });
}

void FileSaver::save(const QString& path, Write write, Refusal refusal)
{
    ++m_pending[path];
    Writer* writer = m_writer.get();
    writer->pool.start([writer, path, write = std::move(write), refusal = std::move(refusal)] {
        errno = 0;
        const bool saved = write();
        const int error = errno;
        const QString reason = saved ? QString() : refusal ? refusal(path) : shown_text::write_failure(path, error);
        if (!saved) {
            qCWarning(lcShell, "cannot save %s: %s", qPrintable(path), qPrintable(reason));
        }
        // Told while the saver is there; a saver gone drops the answer with
        // the events posted to it.
        writer->gate.call([&](FileSaver* saver) {
            QMetaObject::invokeMethod(
                saver,
                [saver, path, saved, reason] {
                    if (--saver->m_pending[path] <= 0) saver->m_pending.remove(path);
                    emit saver->sig_saved(path, saved, system_reason::worded(reason));
                },
                Qt::QueuedConnection);
        });
    });
}
