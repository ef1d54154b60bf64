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

    // Tells the feed what a sender's four job signals say, on whatever
    // thread they are emitted.
    template <typename Sender>
    void listen(Sender* sender, void (Sender::*init)(int), void (Sender::*progress)(int),
                void (Sender::*line)(const QString&), void (Sender::*end)(int)) const
    {
        const Sink sink = m_sink;
        connect(sender, init, [sink](int n) { sink.init(n); });
        connect(sender, progress, [sink](int n) { sink.progress(n); });
        connect(sender, line, [sink](const QString& text) { sink.line(text); });
        connect(sender, end, [sink](int n) { sink.end(n); });
    }
    // Passes the feed's paced signals on as a receiver's own.
    template <typename Receiver>
    void relay_to(Receiver* receiver, void (Receiver::*init)(int), void (Receiver::*progress)(int),
                  void (Receiver::*lines)(const QStringList&), void (Receiver::*end)(int)) const
    {
        connect(this, &JobFeed::sig_init, receiver, init);
        connect(this, &JobFeed::sig_progress, receiver, progress);
        connect(this, &JobFeed::sig_lines, receiver, lines);
        connect(this, &JobFeed::sig_end, receiver, end);
    }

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
