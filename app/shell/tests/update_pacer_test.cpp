// The pacer that folds a worker's updates into a few a second, and the job
// feed built on it.
#include "shell/job_feed.h"
#include "shell/update_pacer.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Long enough that only a hang reaches it, so that a pacer that waited for
// its interval where it must not shows as a failure.
constexpr int kLongInterval = 60000;

}  // namespace

class UpdatePacerTest : public QObject {
    Q_OBJECT

private slots:
    // Ten thousand pokes from a worker: a handful of flushes, and the last
    // flush sees the last value.
    void pacer_folds_a_flood()
    {
        std::mutex mutex;
        int value = 0;
        int seen = -1;
        int flushes = 0;
        UpdatePacer pacer([&] {
            std::lock_guard<std::mutex> lock(mutex);
            seen = value;
            ++flushes;
        }, nullptr, 100);
        const UpdatePacer::Poker poker = pacer.poker();
        std::atomic<bool> done{false};
        QElapsedTimer clock;
        clock.start();
        std::thread worker([&] {
            for (int i = 1; i <= 10000; ++i) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    value = i;
                }
                poker.poke();
            }
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        QTRY_COMPARE_WITH_TIMEOUT(seen, 10000, 30000);
        QVERIFY2(flushes <= clock.elapsed() / 100 + 2, qPrintable(QString::number(flushes)));
    }

    // A poke now flushes at the next turn whatever the interval, and a
    // poker outliving its pacer does nothing.
    void poke_now_and_a_gone_pacer()
    {
        int flushes = 0;
        auto pacer = std::make_unique<UpdatePacer>([&] { ++flushes; }, nullptr, kLongInterval);
        const UpdatePacer::Poker poker = pacer->poker();
        poker.poke();
        QTRY_COMPARE(flushes, 1);
        poker.poke();
        QTest::qWait(50);
        QCOMPARE(flushes, 1);
        poker.poke_now();
        QTRY_COMPARE(flushes, 2);
        poker.poke();
        pacer.reset();
        poker.poke();
        poker.poke_now();
        QTest::qWait(50);
        QCOMPARE(flushes, 2);
    }

    // Two jobs told item by item from a worker: each job's start, lines in
    // order, newest progress and end arrive in order, in a few deliveries;
    // a job's end is not held back by the interval.
    void job_feed_keeps_order_and_folds_items()
    {
        JobFeed feed(nullptr, kLongInterval);
        QList<QPair<QString, QVariant>> got;
        connect(&feed, &JobFeed::sig_init, this, [&](int n) { got.append({"init", n}); });
        connect(&feed, &JobFeed::sig_progress, this, [&](int n) { got.append({"progress", n}); });
        connect(&feed, &JobFeed::sig_lines, this, [&](const QStringList& l) { got.append({"lines", l}); });
        connect(&feed, &JobFeed::sig_end, this, [&](int n) { got.append({"end", n}); });
        const JobFeed::Sink sink = feed.sink();
        std::thread worker([sink] {
            for (int job = 0; job < 2; ++job) {
                sink.init(1000);
                for (int i = 1; i <= 1000; ++i) {
                    sink.line(QString("%1.%2").arg(job).arg(i));
                    sink.progress(i);
                }
                sink.end(job);
            }
        });
        worker.join();
        QTRY_VERIFY(!got.isEmpty() && got.last().first == "end" && got.last().second.toInt() == 1);
        QStringList order;
        QStringList lines[2];
        int job = -1;
        int last_progress = 0;
        for (const auto& entry : got) {
            if (order.isEmpty() || order.last() != entry.first) order << entry.first;
            if (entry.first == "init") {
                ++job;
                last_progress = 0;
            } else if (entry.first == "lines") {
                lines[job] << entry.second.toStringList();
            } else if (entry.first == "progress") {
                QVERIFY(entry.second.toInt() > last_progress);
                last_progress = entry.second.toInt();
            } else {
                QCOMPARE(last_progress, 1000);
                QCOMPARE(entry.second.toInt(), job);
            }
        }
        for (int j = 0; j < 2; ++j) {
            QCOMPARE(lines[j].size(), 1000);
            for (int i = 0; i < 1000; ++i) QCOMPARE(lines[j][i], QString("%1.%2").arg(j).arg(i + 1));
        }
        QCOMPARE(order.first(), QString("init"));
        QCOMPARE(order.count("init"), 2);
        QCOMPARE(order.count("end"), 2);
        // Folded: far fewer deliveries than items.
        QVERIFY2(got.size() <= 16, qPrintable(QString::number(got.size())));
        // A sink that outlives its feed is harmless.
        JobFeed* gone = new JobFeed;
        const JobFeed::Sink left = gone->sink();
        delete gone;
        left.line("late");
        left.end(0);
    }
};

QTEST_MAIN(UpdatePacerTest)
#include "update_pacer_test.moc"
