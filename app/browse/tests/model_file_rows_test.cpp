// The files model brought from one listing to the next: the signals a view
// sees and the rows it reads, for the cases at the edges and over generated
// listings.
#include "browse/model_file_rows.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

// "name" or "name@stamp"; a name ending in .irv is a recording.
QVector<ModelFileRows::Row> listing(const QStringList& files)
{
    // Each entry becomes a row with the path "/f/" + name, the name, a flag that is true unless
    // the name ends in .irv (counted below as pictures), and the text after '@' as the stamp. For
    // example, "b@2" gives {"/f/b", "b", true, "2"}, and "v.irv" gives a false flag with an empty
    // stamp, because section('@', 1) on a string with no '@' returns an empty string.
    QVector<ModelFileRows::Row> rows;
    for (const QString& file : files) {
        const QString name = file.section('@', 0, 0);
        rows.append({"/f/" + name, name, !name.endsWith(".irv"), file.section('@', 1)});
    }
    return rows;
}

// Rebuilds the "name@stamp" form from NameRole and StampRole, leaving out the '@' when the stamp
// is empty. The result can then be compared directly with the strings passed to listing().
QStringList shown(const ModelFileRows& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex at = model.index(r);
        const QString stamp = at.data(ModelFileRows::StampRole).toString();
        rows << at.data(ModelFileRows::NameRole).toString() + (stamp.isEmpty() ? "" : "@" + stamp);
    }
    return rows;
}

// What a view is told, in order.
class Told : public QObject {
public:
    // Each range signal is recorded as "what first-last". dataChanged is recorded by the rows of
    // its two corner indexes only, and modelReset has no range, so it is recorded as plain
    // "reset".
    explicit Told(ModelFileRows& model)
    {
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& first, const QModelIndex& last) { add("change", first.row(), last.row()); });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { events << "reset"; });
    }
    QStringList events;

private:
    void add(const char* what, int first, int last) { events << QString("%1 %2-%3").arg(what).arg(first).arg(last); }
};

}  // namespace

class ModelFileRowsTest : public QObject {
    Q_OBJECT

private slots:
    void listing_applied_as_its_difference_data();
    void listing_applied_as_its_difference();
    void generated_listings_keep_the_rows_that_stay();
};

// Each row gives the listing before, the listing after, and the signals expected in order. In
// "added" (b,d to a..f), inserts are told in ascending order because each one shifts the rows
// below it: a at 0, c at 2 (after a and b), e and f at 4-5. In "all at once", v.irv at 3 is
// removed, then a at 0, leaving b,c. b's new stamp is then a change at 0, and d and w.irv arrive
// at 2-3.
void ModelFileRowsTest::listing_applied_as_its_difference_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("told");
    const QStringList abc{"a", "b", "c"};
    QTest::newRow("empty to full") << QStringList() << abc << QStringList{"insert 0-2"};
    QTest::newRow("full to empty") << abc << QStringList() << QStringList{"remove 0-2"};
    QTest::newRow("same") << abc << abc << QStringList();
    QTest::newRow("added") << QStringList{"b", "d"} << QStringList{"a", "b", "c", "d", "e", "f"}
                           << QStringList{"insert 0-0", "insert 2-2", "insert 4-5"};
    // Runs go from the end, so the rows told stay where they were.
    QTest::newRow("removed") << QStringList{"a", "b", "c", "d", "e", "f"} << QStringList{"a", "d"}
                             << QStringList{"remove 4-5", "remove 1-2"};
    // Rows are matched by name, so a different name in the same place is a removal plus an
    // insertion, never a change.
    QTest::newRow("renamed") << abc << QStringList{"a", "x", "c"} << QStringList{"remove 1-1", "insert 1-1"};
    QTest::newRow("renamed to the end") << abc << QStringList{"a", "c", "z"}
                                        << QStringList{"remove 1-1", "insert 2-2"};
    // Adjacent stamp changes merge into one range (b and c give 1-2). Changes that are not
    // adjacent give one range each, as the next row shows.
    QTest::newRow("changed stamps") << QStringList{"a@1", "b@1", "c@1", "d@1"} << QStringList{"a@1", "b@2", "c@3", "d@1"}
                                    << QStringList{"change 1-2"};
    QTest::newRow("stamps apart") << QStringList{"a@1", "b@1", "c@1"} << QStringList{"a@2", "b@1", "c@2"}
                                  << QStringList{"change 0-0", "change 2-2"};
    // An order that cannot be reached by removals and insertions alone is expected to reset the
    // model.
    QTest::newRow("reordered") << abc << QStringList{"c", "b", "a"} << QStringList{"reset"};
    QTest::newRow("all at once") << QStringList{"a", "b@1", "c", "v.irv"} << QStringList{"b@2", "c", "d", "w.irv"}
                                 << QStringList{"remove 3-3", "remove 0-0", "change 0-0", "insert 2-3"};
}

// Every row is selected before the listing comes: the rows kept keep their
// selection, the new ones come unselected.
void ModelFileRowsTest::listing_applied_as_its_difference()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, told);
    ModelFileRows model;
    // The tester checks the model's consistency around every signal and reports through QtTest, so
    // a malformed remove or insert fails the test at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.set_rows(listing(before));
    // Everything is selected before the spies exist, so only the second set_rows is observed, and
    // every row that stays must still be selected afterwards.
    model.select_all();
    QCOMPARE(model.selected_count(), before.size());
    Told seen(model);
    QSignalSpy counts(&model, &ModelFileRows::countsChanged);
    QSignalSpy selection(&model, &ModelFileRows::selectionChanged);
    model.set_rows(listing(after));
    QCOMPARE(seen.events, told);
    QCOMPARE(shown(model), after);
    QCOMPARE(model.count(), after.size());
    int pictures = 0;
    int kept = 0;
    for (int r = 0; r < after.size(); ++r) {
        const QString name = after[r].section('@', 0, 0);
        // A row counts as kept by its name alone, so a row whose stamp changed keeps its
        // selection.
        const bool was = std::any_of(before.begin(), before.end(),
                                     [&name](const QString& file) { return file.section('@', 0, 0) == name; });
        QCOMPARE(model.is_selected(r), was);
        // Both lookups, by path and by name, must point at the row's new position after the
        // update.
        QCOMPARE(model.index_of("/f/" + name), r);
        QCOMPARE(model.index_of_name(name), r);
        if (was) ++kept;
        if (!name.endsWith(".irv")) ++pictures;
    }
    QCOMPARE(model.selected_count(), kept);
    // The status bar describes the selection: it is told of a selected file
    // written again too.
    const bool written_again = std::any_of(after.begin(), after.end(), [&before](const QString& file) {
        return std::any_of(before.begin(), before.end(), [&file](const QString& was) {
            return was.section('@', 0, 0) == file.section('@', 0, 0) && was != file;
        });
    });
    // selectionChanged is expected once when a selected row left or a kept row came with another
    // stamp, and otherwise not at all. "added" loses nothing and changes no stamp, so 0; "changed
    // stamps" gives 1.
    QCOMPARE(selection.count(), kept != before.size() || written_again ? 1 : 0);
    QCOMPARE(model.pictures(), pictures);
    const int pictures_before = int(std::count_if(before.begin(), before.end(),
                                                  [](const QString& file) { return !file.contains(".irv"); }));
    // countsChanged is expected once only when the total or the picture count moves. "renamed"
    // keeps both (3 rows, 3 pictures), so 0.
    QCOMPARE(counts.count(), before.size() != after.size() || pictures_before != pictures ? 1 : 0);
}

// Over generated listings in name order: the model shows each listing, and
// a row that stays is never removed and inserted again (its delegate stays).
void ModelFileRowsTest::generated_listings_keep_the_rows_that_stay()
{
    ModelFileRows model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The fixed seed makes the 300 rounds the same on every run.
    QRandomGenerator random(90);
    for (int round = 0; round < 300; ++round) {
        QStringList before;
        QStringList after;
        // Each of f00..f11 goes into each listing independently with a stamp of 0 or 1. Both
        // listings are therefore in name order, and no reset should be needed.
        for (int i = 0; i < 12; ++i) {
            const QString name = QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
            if (random.bounded(2) == 0) before << name + "@" + QString::number(random.bounded(2));
            if (random.bounded(2) == 0) after << name + "@" + QString::number(random.bounded(2));
        }
        model.set_rows(listing(before));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.set_rows(listing(after));
        QCOMPARE(shown(model), after);
        int removed_rows = 0;
        // A rowsRemoved or rowsInserted emission carries (parent, first, last), so each adds last
        // - first + 1 rows.
        for (const QList<QVariant>& run : removed) removed_rows += run.at(2).toInt() - run.at(1).toInt() + 1;
        int inserted_rows = 0;
        for (const QList<QVariant>& run : inserted) inserted_rows += run.at(2).toInt() - run.at(1).toInt() + 1;
        int kept = 0;
        for (const QString& file : after) {
            const QString name = file.section('@', 0, 0);
            kept += std::any_of(before.begin(), before.end(),
                                [&name](const QString& b) { return b.section('@', 0, 0) == name; });
        }
        QCOMPARE(reset.count(), 0);
        // Only the rows that leave are removed and only the rows that arrive are inserted; a kept
        // row with a new stamp is neither.
        QCOMPARE(removed_rows, before.size() - kept);
        QCOMPARE(inserted_rows, after.size() - kept);
        if (QTest::currentTestFailed()) {
            qWarning() << "from" << before << "to" << after;
            return;
        }
    }
}

QTEST_MAIN(ModelFileRowsTest)
#include "model_file_rows_test.moc"
