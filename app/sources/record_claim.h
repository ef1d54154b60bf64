// How recorders of any copy of the program share a recording folder: a
// recording's name is taken by making its file (so two recorders never get
// one name) and locking it in the same step, and the lock is held until the
// file is closed (so no clean-up of any copy deletes it, not even before its
// writer opened it), and each recording is numbered in the order it
// began, by a counter in the recording folder, so that "oldest" follows
// what happened and no clock change reorders it. The number is kept with
// the file (an extended attribute) and in the folder's order book, which
// serves drives that keep no extended attributes. The book keeps the
// names of the newest recordings after their files went: no new recording
// takes one of them.
#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace record_claim {

// Whether a file of a recording folder is one of the numbering's own (the
// counter, the order book and its temporary files).
bool is_order_file(const QString& name);
// A recording's name: its file, made by the claim and locked from that
// moment until the claim is let go. A claim let go with nothing written to
// its file removes the file, so a name taken for a run that never began
// leaves nothing behind.
class Claim {
public:
    Claim() = default;
    ~Claim() { release(); }
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&& other) noexcept;
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    // Makes path as an empty file and locks it; invalid when the name is
    // taken or the file cannot be made (errno says why).
    static Claim take(const QString& path);
    bool valid() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    // Removes the file, whatever it holds, and lets the name go.
    void discard();
    // Lets the name go; the file stays unless nothing was written to it.
    void release();

private:
    void close_lock();

    QString m_path;
    int m_fd = -1;
};
// Numbers `file`, a recording under folder, as it begins: the next number,
// kept with the file and in the folder's order book; -1 when it could be
// kept in neither.
qint64 number(const QString& folder, const QString& file);
// The number of a recording kept with its file, -1 when it has none.
qint64 order_of(const QString& file);
// The numbers the order book of folder holds, by "day/name" under it.
using OrderBook = QHash<QString, qint64>;
OrderBook read_book(const QString& folder);
// The number of `file` in a book of folder, -1 when it has none.
qint64 order_in(const OrderBook& book, const QString& folder, const QString& file);
// Whether a claim of any process holds the file.
bool is_held(const QString& file);
// Removes a recording unless a claim of any process holds it; the lock is
// taken for the removal, so no recorder claims the file meanwhile.
enum class Removal { Removed, Held, Failed };
Removal remove_unheld(const QString& file);

}  // namespace record_claim
