/*
 * Worker threads append entries to a mutex-guarded list that the feed shares with every Sink
 * through a shared_ptr, and each add pokes the pacer. The pacer's flush runs on the feed's thread:
 * it swaps the whole list out under the lock and emits one signal per entry, in the order the
 * entries were made. Between one Init or End and the next, progress reports merge into one entry
 * and line reports into another, so a flush emits at most one progress and one lines signal for
 * each such stretch.
 */
#include "shell/job_feed.h"

#include <mutex>

namespace {

enum class Kind { Init, Progress, Lines, End };

struct Entry {
    Kind kind;
    int value = 0;
    QStringList lines;
};

}  // namespace

struct JobFeed::Sink::Pending {
    std::mutex mutex;
    std::vector<Entry> entries;
    UpdatePacer::Poker poker;

    // Within one job (after its last start or end) the progress and the
    // lines are each one entry: the newest value, every line.
    Entry* in_job(Kind kind)
    {
        // Walks back from the newest entry and stops at the first Init or End. Example: with
        // entries Init, Progress(3), Lines, a Progress(5) overwrites the 3. After an End it starts
        // a new entry instead, so one job's progress never merges into the next job's.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->kind == Kind::Init || it->kind == Kind::End) break;
            if (it->kind == kind) return &*it;
        }
        return nullptr;
    }
    void add(Kind kind, int value, const QString* line)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            Entry* entry = kind == Kind::Progress || kind == Kind::Lines ? in_job(kind) : nullptr;
            if (entry == nullptr) {
                entries.push_back(Entry{kind, value, {}});
                entry = &entries.back();
            }
            // A merged Progress takes the newest position. A Lines entry keeps 0 as its value and
            // only gathers text.
            entry->value = value;
            if (line != nullptr) entry->lines << *line;
        }
        // An End asks for a flush without waiting out the pacer's interval. Every other kind waits
        // for the next paced flush.
        if (kind == Kind::End) {
            poker.poke_now();
        } else {
            poker.poke();
        }
    }
};

void JobFeed::Sink::init(int total) const { m_pending->add(Kind::Init, total, nullptr); }
void JobFeed::Sink::progress(int pos) const { m_pending->add(Kind::Progress, pos, nullptr); }
void JobFeed::Sink::line(const QString& text) const { m_pending->add(Kind::Lines, 0, &text); }
void JobFeed::Sink::end(int status) const { m_pending->add(Kind::End, status, nullptr); }

JobFeed::JobFeed(QObject* parent, int interval_ms)
    : QObject(parent), m_pacer([this] { flush(); }, this, interval_ms),
      m_sink(std::make_shared<Sink::Pending>())
{
    // The poker can only be taken once the pacer exists. Pending is shared, so a worker still
    // holding a Sink after the feed is gone keeps a live mutex and list to write to.
    m_sink.m_pending->poker = m_pacer.poker();
}

JobFeed::~JobFeed() = default;

void JobFeed::flush()
{
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(m_sink.m_pending->mutex);
        // Swapping keeps the lock short, and the signals are emitted with the lock released. A
        // slot that reports back into the sink therefore does not block on the same mutex.
        entries.swap(m_sink.m_pending->entries);
    }
    for (const Entry& entry : entries) {
        switch (entry.kind) {
        case Kind::Init: emit sig_init(entry.value); break;
        case Kind::Progress: emit sig_progress(entry.value); break;
        case Kind::Lines: emit sig_lines(entry.lines); break;
        case Kind::End: emit sig_end(entry.value); break;
        }
    }
}
