// Cameras recording onto one drive (into one folder or several) clean up
// one at a time, so that two of them never delete for the same shortage; a
// clean-up of one drive holds no camera of another drive, and no one waits
// for a turn past the moment it is no longer wanted. Only the set of turns
// taken is shared: no lock is held while files go or the drive is asked.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace clean_up_turns {

// Takes the turn of `folder` (a drive's or a folder's identity). With
// wait, waits for a clean-up of it under way until `given_up` says so or
// `deadline` passes; false then, and at once without wait.
bool take(const QString& folder, bool wait, const std::function<bool()>& given_up,
          std::chrono::steady_clock::time_point deadline);
void give(const QString& folder);
// Wakes every waiter to look at its `given_up` again: call it after
// changing what that reads.
void wake_waiters();

// The turn of a folder while it lives (none when take() failed).
class Turn {
public:
    Turn(const QString& folder, bool wait, const std::function<bool()>& given_up,
         std::chrono::steady_clock::time_point deadline)
        : m_folder(folder), m_taken(take(folder, wait, given_up, deadline))
    {
    }
    ~Turn()
    {
        if (m_taken) {
            give(m_folder);
        }
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool taken() const { return m_taken; }

private:
    QString m_folder;
    bool m_taken;
};

}  // namespace clean_up_turns
