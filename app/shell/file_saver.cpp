#include "shell/file_saver.h"

#include "shell/shown_text.h"

#include <QLoggingCategory>
#include <QMetaObject>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

FileSaver::FileSaver(QObject* parent) : QObject(parent)
{
    m_writer.setMaxThreadCount(1);
    // Idle, the thread ends; the next save starts another.
    m_writer.setExpiryTimeout(2000);
}

FileSaver::~FileSaver() { m_writer.waitForDone(); }

void FileSaver::save(const QString& path, Write write)
{
    ++m_pending[path];
    m_writer.start([this, path, write = std::move(write)] {
        const bool saved = write();
        const QString reason = saved ? QString() : shown_text::save_refusal(path);
        if (!saved) {
            qCWarning(lcShell, "cannot save %s: %s", qPrintable(path), qPrintable(reason));
        }
        // The saver outlives this call: its destruction waits for it, and
        // the answer is dropped with the saver.
        QMetaObject::invokeMethod(
            this,
            [this, path, saved, reason] {
                if (--m_pending[path] <= 0) m_pending.remove(path);
                emit sig_saved(path, saved, reason);
            },
            Qt::QueuedConnection);
    });
}
