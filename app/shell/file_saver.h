// Writes files for a window on a thread of its own, so that the GUI thread
// never waits on a disk: the window gathers what to write, hands the writing
// over, and hears how it ended by sig_saved on its own thread. Saves run one
// at a time in the order begun, so two saves of one file never interleave
// (the later one replaces the earlier). Destroying the saver waits for
// nothing: the saves begun go on to their end off the GUI thread (a failure
// is logged, no longer told) and the program waits for them at exit, so a
// window closed or a program quit mid-save loses nothing.
#pragma once

#include <QObject>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class FileSaver : public QObject {
    Q_OBJECT

public:
    // Writes the file; true when it was saved whole. Runs on the saver's
    // thread: it touches nothing the GUI thread uses.
    using Write = std::function<bool()>;
    // Why a place refuses a failed save, in the system's words; runs on the
    // saver's thread.
    using Refusal = std::function<QString(const QString& path)>;

    explicit FileSaver(QObject* parent = nullptr);
    ~FileSaver() override;

    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    // Begins writing `path`; its end comes with sig_saved. A failure's
    // reason is shown_text::save_refusal's unless `refusal` is given.
    void save(const QString& path, Write write, Refusal refusal = Refusal());
    // Whether a save of that file, or of any, has begun and not yet ended.
    bool is_saving(const QString& path) const { return m_pending.contains(path); }
    bool is_saving() const { return !m_pending.isEmpty(); }

signals:
    // `reason`: why a failed save failed, in the system's words, for the
    // message's second line; empty when the place gave no reason.
    void sig_saved(const QString& path, bool saved, const QString& reason);

private:
    struct Writer;
    std::shared_ptr<Writer> m_writer;
    QHash<QString, int> m_pending;  // saves begun and not ended, by file
};
