#include "staging_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Folders of one kind made and ended by several threads of one process at
// once: each making sweeps the folders not yet locked, so it often meets one
// made by another thread an instant earlier. Every folder is still made, and
// kept whole until its owner ends it.
TEST(staging_dir, folders_made_at_once_in_one_process_all_hold)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    std::atomic<int> not_made{0};
    std::atomic<int> lost{0};
    const auto run = [&] {
        for (int i = 0; i < 1000; ++i) {
            vy::StagingDir dir(parent.path(), QStringLiteral("report"));
            if (!dir.isValid()) {
                ++not_made;
                continue;
            }
            QFile file(dir.filePath(QStringLiteral("picture")));
            if (!file.open(QIODevice::WriteOnly) || file.write("x", 1) != 1 || !file.flush() ||
                !QFile::exists(file.fileName())) {
                ++lost;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(run);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(not_made.load(), 0);
    EXPECT_EQ(lost.load(), 0);
    EXPECT_TRUE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
