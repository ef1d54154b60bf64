// A disk that stops answering, for tests: while a folder is held, every
// save of a file under it and every free-space or "can it be written" check
// there, and every listing of a folder under it, waits, on any thread but
// the GUI thread, until the test releases it.
#pragma once

#include "basekit.h"
#include "browse/model_dir_info.h"
#include "save_file.h"
#include "shell/shown_text.h"
#include "stand_in_disk.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace roadtest {

// While held, a save of a file under the held folder (told by its hook just
// before its sync) or a free-space check there, on any thread but the GUI
// thread, waits for release; only a hang outlasts the deadline. A save on
// the GUI thread while held is counted, never held.
class HeldDisk {
public:
    static void hold(const QString& folder)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_folder = folder;
    }
    static void release()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_folder.clear();
        s_released.notify_all();
    }
    // Threads waiting on the held folder now; with a part, only those
    // waiting on a path that holds it. A test that holds the settings folder
    // counts its own work by the tag of its staging folders: the settings
    // file may be written there at any moment, and wait as well.
    static int waiting(const QString& part = QString())
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        int count = 0;
        for (const QString& path : s_waiting) {
            count += part.isEmpty() || path.contains(part) ? 1 : 0;
        }
        return count;
    }
    static void on_save(const char* target) { block(QFile::decodeName(target), true); }
    static void on_listing(const QString& path) { block(path, false); }
    static qint64 free_bytes(const QString& path)
    {
        block(path, false);
        return qint64(64) << 30;
    }
    static QString refusal(const QString& path)
    {
        block(path, false);
        return vy::save_refusal(path);
    }
    static inline std::atomic<int> saves_on_gui{0};
    // Free-space and refusal checks on the GUI thread while a folder was held.
    static inline std::atomic<int> checks_on_gui{0};

private:
    static bool held(const QString& path) { return !s_folder.isEmpty() && path.startsWith(s_folder); }
    static void block(const QString& path, bool save)
    {
        std::unique_lock<std::mutex> lock(s_mutex);
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            saves_on_gui += save && !s_folder.isEmpty() ? 1 : 0;
            checks_on_gui += !save && !s_folder.isEmpty() ? 1 : 0;
            return;
        }
        if (!held(path)) return;
        s_waiting.append(path);
        s_released.wait_for(lock, std::chrono::minutes(2), [&] { return !held(path); });
        s_waiting.removeOne(path);
    }
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_released;
    static inline QString s_folder;
    static inline QStringList s_waiting;  // the path of each waiting thread
};

// The disk is the test's while it lives; it answers again when it goes.
struct DiskOfTheTest {
    DiskOfTheTest()
    {
        vy_set_save_hook(&HeldDisk::on_save);
        shown_text::set_refusal_probe(&HeldDisk::refusal);
        ModelDirInfo::set_listing_probe(&HeldDisk::on_listing);
    }
    ~DiskOfTheTest()
    {
        HeldDisk::release();
        ModelDirInfo::set_listing_probe({});
        shown_text::set_refusal_probe(nullptr);
        vy_set_save_hook(nullptr);
    }
    roadtest::StandInDisk free_space{&HeldDisk::free_bytes};
};

}  // namespace roadtest
