// The progress and log lines of a worker's jobs on their way to a window,
// paced by an UpdatePacer: the worker tells every item as it goes, the
// window gets the newest progress and the lines since the last flush as one
// list, a few times a second. A job's start and end keep their order among
// the rest, and an end is delivered at once.
#pragma once

#include "shell/update_pacer.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class JobFeed : public QObject {
    Q_OBJECT

public:
    // What a worker thread holds: safe to call after the feed is gone.
    class Sink {
    public:
        void init(int total) const;
        void progress(int pos) const;
        void line(const QString& text) const;
        void end(int status) const;

    private:
        friend class JobFeed;
        struct Pending;
        explicit Sink(std::shared_ptr<Pending> pending) : m_pending(std::move(pending)) {}
        std::shared_ptr<Pending> m_pending;
    };

    explicit JobFeed(QObject* parent = nullptr, int interval_ms = UpdatePacer::kIntervalMs);
    ~JobFeed() override;

    Sink sink() const { return m_sink; }

signals:
    void sig_init(int n_total);
    void sig_progress(int n_pos);
    // The lines told since the last flush, oldest first.
    void sig_lines(const QStringList& lines);
    void sig_end(int n_status);

private:
    void flush();

    UpdatePacer m_pacer;
    Sink m_sink;
};
