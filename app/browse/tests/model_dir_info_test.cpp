// Folder and file listings over temporary trees, and drives that come and go
// through a fake volume lister.
#include "browse/model_dir_info.h"
#include "browse/mount_table_watcher.h"
#include "message_guard.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList values(const QJsonArray& array, const char* key)
{
    QStringList result;
    for (const QJsonValue& v : array) {
        result << v.toObject().value(QString::fromLatin1(key)).toVariant().toString();
    }
    return result;
}

// The rows of a files model as path, name and picture flag.
QStringList rows_of(const ModelFileRows& rows)
{
    QStringList result;
    for (int r = 0; r < rows.count(); ++r) {
        const QModelIndex at = rows.index(r);
        result << at.data(ModelFileRows::PathRole).toString() + "|" + at.data(ModelFileRows::NameRole).toString() +
                      "|" + at.data(ModelFileRows::JpgRole).toString();
    }
    return result;
}

QStringList rows_of(const QVector<ModelFileRows::Row>& files)
{
    QStringList result;
    for (const ModelFileRows::Row& file : files) {
        result << file.path + "|" + file.name + "|" + (file.jpg ? "true" : "false");
    }
    return result;
}

// Makes the drive watcher of a model look at the volumes again, as a
// mount or an unmount does.
void mounts_changed(ModelDirInfo& model)
{
    auto* mounts = model.findChild<MountTableWatcher*>();
    QVERIFY(mounts != nullptr);
    emit mounts->changed();
}

}  // namespace

class ModelDirInfoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup()
    {
        ModelDirInfo::set_volume_lister({});
        ModelDirInfo::set_listing_probe({});
        m_guard.verify();
    }
    void sub_path_lists_visible_folders_with_children();
    void path_files_filters_data();
    void path_files_filters();
    void unreadable_and_missing_folders_give_nothing();
    void asked_listings_come_with_the_path_asked();
    void asked_listing_of_a_folder_gone_says_so();
    void every_folder_asked_is_answered_data();
    void every_folder_asked_is_answered();
    void changes_are_told_while_the_watch_list_is_set_again();
    void drives_come_and_go();
    void only_the_first_model_watches();
    void hung_mount_leaves_the_event_loop_turning();

private:
    roadtest::MessageGuard m_guard;
    QTemporaryDir m_dir;
};

void ModelDirInfoTest::initTestCase()
{
    m_guard.install();
    QDir root(m_dir.path());
    for (const char* folder : {"nested/deeper/deepest", "empty", "only-hidden/.secret", "50% #1 ?", "热像 图",
                               "locked/inner", ".hidden"}) {
        QVERIFY(root.mkpath(QString::fromUtf8(folder)));
    }
    for (const char* file : {"A.JPG", "B.IRV", "c.png", "d.txt", "e.jpeg", ".f.jpg", "50% #1 ?.jpg", "热像 图.png",
                             "noext", "g.irv.bak"}) {
        touch(root.filePath(QString::fromUtf8(file)));
    }
    // Links: to a folder (listed as one), to a file, to nothing and in a
    // loop (not).
    QVERIFY(QFile::link(root.filePath("nested"), root.filePath("z-link")));
    QVERIFY(QFile::link(root.filePath("d.txt"), root.filePath("z-file-link")));
    QVERIFY(QFile::link(root.filePath("missing"), root.filePath("z-dangling")));
    QVERIFY(QFile::link(root.filePath("z-loop-b"), root.filePath("z-loop-a")));
    QVERIFY(QFile::link(root.filePath("z-loop-a"), root.filePath("z-loop-b")));
}

void ModelDirInfoTest::sub_path_lists_visible_folders_with_children()
{
    ModelDirInfo model;
    const QJsonArray subs = model.get_sub_path(m_dir.path());
    QCOMPARE(values(subs, "str_name"),
             QStringList({"50% #1 ?", "empty", "locked", "nested", "only-hidden", "z-link", QString::fromUtf8("热像 图")}));
    QCOMPARE(values(subs, "b_has_child"),
             QStringList({"false", "false", "true", "true", "false", "true", "false"}));
    QCOMPARE(subs.at(0).toObject().value("str_path").toString(), m_dir.path() + "/50% #1 ?");
    // A file: URL of a name with URL-special characters finds the same folder.
    const QString url = QUrl::fromLocalFile(m_dir.path() + "/nested").toString();
    QCOMPARE(values(model.get_sub_path(url), "str_name"), QStringList({"deeper"}));
    QVERIFY(model.get_sub_path(m_dir.path() + "/only-hidden").isEmpty());
    QVERIFY(model.get_sub_path(m_dir.path() + "/empty").isEmpty());
}

void ModelDirInfoTest::path_files_filters_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("videos");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("jpg");
    QTest::newRow("both") << true << true
                          << QStringList({"50% #1 ?.jpg", "A.JPG", "B.IRV", "c.png", QString::fromUtf8("热像 图.png")})
                          << QStringList({"true", "true", "false", "true", "true"});
    QTest::newRow("pictures") << true << false
                              << QStringList({"50% #1 ?.jpg", "A.JPG", "c.png", QString::fromUtf8("热像 图.png")})
                              << QStringList({"true", "true", "true", "true"});
    QTest::newRow("videos") << false << true << QStringList({"B.IRV"}) << QStringList({"false"});
    QTest::newRow("neither") << false << false << QStringList() << QStringList();
}

void ModelDirInfoTest::path_files_filters()
{
    QFETCH(bool, pictures);
    QFETCH(bool, videos);
    QFETCH(QStringList, names);
    QFETCH(QStringList, jpg);
    const QVector<ModelFileRows::Row> files = ModelDirInfo::get_path_files(m_dir.path(), pictures, videos);
    QStringList listed_names;
    QStringList listed_jpg;
    for (const ModelFileRows::Row& file : files) {
        listed_names << file.name;
        listed_jpg << (file.jpg ? "true" : "false");
        QCOMPARE(file.path, m_dir.path() + "/" + file.name);
        QVERIFY(QFile::exists(file.path));
        QVERIFY(!file.stamp.isEmpty());
    }
    QCOMPARE(listed_names, names);
    QCOMPARE(listed_jpg, jpg);
}

void ModelDirInfoTest::unreadable_and_missing_folders_give_nothing()
{
    ModelDirInfo model;
    QVERIFY(ModelDirInfo::get_path_files(m_dir.path() + "/no such folder", true, true).isEmpty());
    QVERIFY(model.get_sub_path(m_dir.path() + "/no such folder").isEmpty());
    QVERIFY(ModelDirInfo::get_path_files(m_dir.path() + "/A.JPG", true, true).isEmpty());
    if (geteuid() == 0) {
        QSKIP("root reads folders whatever their mode");
    }
    const QString locked = m_dir.path() + "/locked";
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const QJsonArray subs = model.get_sub_path(locked);
    const QJsonArray parent = model.get_sub_path(m_dir.path());
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(subs.isEmpty());
    QCOMPARE(parent.at(2).toObject().value("b_has_child").toBool(), false);
}

void ModelDirInfoTest::drives_come_and_go()
{
    QStringList volumes{"/", "/boot", "/run/user/1000", "/mnt/backup"};
    ModelDirInfo::set_volume_lister([&volumes] { return volumes; });
    ModelDirInfo model;
    QVERIFY(model.is_watcher());
    const QStringList start = ModelDirInfo::drives();
    QCOMPARE(start.first(), QStringLiteral("/"));
    QVERIFY(start.contains(QDir::homePath()));
    QVERIFY(start.contains("/mnt/backup"));
    QVERIFY(!start.contains("/boot"));
    QVERIFY(!start.contains("/run/user/1000"));
    QTRY_VERIFY(!model.is_polling());
    QCOMPARE(model.get_dirves_path().toVariantList(), QVariantList(start.begin(), start.end()));

    QSignalSpy added(&model, &ModelDirInfo::sig_add_device);
    QSignalSpy removed(&model, &ModelDirInfo::sig_remove_device);
    volumes << "/media/user/USB STICK";
    mounts_changed(model);
    QTRY_VERIFY(!model.is_polling());
    mounts_changed(model);  // the same drive again adds nothing
    QTRY_VERIFY(!model.is_polling());
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), QStringLiteral("/media/user/USB STICK"));
    QVERIFY(model.get_dirves_path().contains(QStringLiteral("/media/user/USB STICK")));
    volumes.removeAll("/media/user/USB STICK");
    volumes.removeAll("/mnt/backup");
    mounts_changed(model);
    QTRY_VERIFY(!model.is_polling());
    QCOMPARE(removed.count(), 2);
    QCOMPARE(added.count(), 1);
    QCOMPARE(values(model.get_sub_path("Computer"), "str_path"), ModelDirInfo::drives());
}

void ModelDirInfoTest::only_the_first_model_watches()
{
    QStringList volumes{"/"};
    ModelDirInfo::set_volume_lister([&volumes] { return volumes; });
    auto first = std::make_unique<ModelDirInfo>();
    {
        ModelDirInfo second;
        QVERIFY(!second.is_watcher());
        // Each asks for the volumes once as it is made.
        QTRY_VERIFY(!second.is_polling());
    }
    QTRY_VERIFY(!first->is_polling());
    // The second model's end leaves the first one watching.
    QVERIFY(first->is_watcher());
    QSignalSpy added(first.get(), &ModelDirInfo::sig_add_device);
    volumes << "/media/card";
    mounts_changed(*first);
    QVERIFY(added.wait());
    QCOMPARE(added.count(), 1);
    first.reset();
    ModelDirInfo next;
    QVERIFY(next.is_watcher());
    QTRY_VERIFY(!next.is_polling());
}

void ModelDirInfoTest::hung_mount_leaves_the_event_loop_turning()
{
    // Mounts that stop answering until released; asked on the GUI thread
    // they answer at once and count it.
    struct HungMounts {
        std::mutex mutex;
        std::condition_variable released;
        bool held = true;
        QStringList volumes{"/", "/media/stick"};
        int asked = 0;
        int asked_on_gui = 0;
    };
    auto mounts = std::make_shared<HungMounts>();
    // Compared by id: a question thread must not reach into the application.
    ModelDirInfo::set_volume_lister([mounts, gui = std::this_thread::get_id()] {
        std::unique_lock<std::mutex> lock(mounts->mutex);
        ++mounts->asked;
        if (std::this_thread::get_id() == gui) {
            ++mounts->asked_on_gui;
        } else {
            mounts->released.wait_for(lock, std::chrono::minutes(2), [&] { return !mounts->held; });
        }
        return mounts->volumes;
    });
    const auto count = [mounts](int HungMounts::*field) {
        std::lock_guard<std::mutex> lock(mounts->mutex);
        return (*mounts).*field;
    };
    // The tree opens: its drives and the computer's entries come at once,
    // the fixed ones only, while the volumes are asked.
    ModelDirInfo model;
    QVERIFY(model.is_watcher());
    QSignalSpy added(&model, &ModelDirInfo::sig_add_device);
    const QStringList fixed{"/", QDir::homePath()};
    QCOMPARE(model.get_dirves_path().toVariantList(), QVariantList(fixed.begin(), fixed.end()));
    QCOMPARE(values(model.get_sub_path("Computer"), "str_path"), fixed);
    QCOMPARE(values(model.get_sub_path("Computer"), "b_has_child"), QStringList({"true", "true"}));
    QTRY_COMPARE(count(&HungMounts::asked), 1);
    QVERIFY(model.is_polling());

    // While the question hangs the events go on, and no second one piles up.
    QTimer turned;
    QSignalSpy ticks(&turned, &QTimer::timeout);
    turned.start(0);
    QVERIFY(ticks.wait());
    mounts_changed(model);
    QVERIFY(model.is_polling());
    QCOMPARE(count(&HungMounts::asked), 1);
    QCOMPARE(added.count(), 0);

    {
        std::lock_guard<std::mutex> lock(mounts->mutex);
        mounts->held = false;
    }
    mounts->released.notify_all();
    QVERIFY(added.wait());
    QCOMPARE(added.at(0).at(0).toString(), QStringLiteral("/media/stick"));
    QVERIFY(model.get_dirves_path().contains(QStringLiteral("/media/stick")));
    QCOMPARE(count(&HungMounts::asked_on_gui), 0);
    // The question asked while the first hung runs now; none is left
    // running past the test.
    QTRY_VERIFY(!model.is_polling());
}

// The QML asks with what it shows (a path or a file: URL) and keeps an
// answer only for the folder it still shows.
void ModelDirInfoTest::asked_listings_come_with_the_path_asked()
{
    ModelDirInfo model;
    QSignalSpy subs(&model, &ModelDirInfo::sig_sub_path);
    QSignalSpy files(&model, &ModelDirInfo::sig_path_files);
    const QString url = QUrl::fromLocalFile(m_dir.path() + "/nested").toString();
    model.ask_sub_path(url);
    model.ask_path_files(m_dir.path(), true, false);
    QVERIFY(subs.wait());
    QTRY_COMPARE(files.count(), 1);
    QCOMPARE(subs.count(), 1);
    QCOMPARE(subs.at(0).at(0).toString(), url);
    QCOMPARE(subs.at(0).at(1).value<QJsonArray>(), model.get_sub_path(url));
    QCOMPARE(files.at(0).at(0).toString(), m_dir.path());
    QCOMPARE(rows_of(*model.files()), rows_of(ModelDirInfo::get_path_files(m_dir.path(), true, false)));
}

// A folder removed or renamed away answers gone, not an empty listing that
// would read as an empty folder; a file in its place is no folder either.
void ModelDirInfoTest::asked_listing_of_a_folder_gone_says_so()
{
    ModelDirInfo model;
    QSignalSpy subs(&model, &ModelDirInfo::sig_sub_path);
    QSignalSpy files(&model, &ModelDirInfo::sig_path_files);
    QSignalSpy gone(&model, &ModelDirInfo::sig_path_gone);
    const QString renamed = m_dir.path() + "/renamed away";
    QVERIFY(QDir().mkpath(renamed));
    QVERIFY(QDir().rename(renamed, m_dir.path() + "/renamed here"));
    QFile plain(m_dir.path() + "/plain file");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& path : {QUrl::fromLocalFile(renamed).toString(), plain.fileName()}) {
        gone.clear();
        model.ask_sub_path(path);
        QVERIFY(gone.wait());
        model.ask_path_files(path, true, true);
        QTRY_COMPARE(gone.count(), 2);
        QCOMPARE(gone.at(0).at(0).toString(), path);
        QCOMPARE(gone.at(1).at(0).toString(), path);
    }
    QCOMPARE(subs.count(), 0);
    QCOMPARE(files.count(), 0);
    QVERIFY(QDir().rmdir(m_dir.path() + "/renamed here"));
    QVERIFY(plain.remove());
}

// A listing that holds the folder it lists until released, as a hung mount.
struct HeldListing {
    std::mutex mutex;
    std::condition_variable changed;
    QString held;
    bool listing = false;

    void hold(const QString& path)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (path != held) return;
        listing = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::minutes(2), [this] { return held.isEmpty(); });
    }
    bool wait_listing()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(2), [this] { return listing; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held.clear();
        changed.notify_all();
    }
};

void ModelDirInfoTest::every_folder_asked_is_answered_data()
{
    QTest::addColumn<bool>("files");
    QTest::addColumn<QStringList>("answered");
    QTest::newRow("sub folders") << false << QStringList({"a", "b", "a", "c"});
    // A reader of files shows the newest folder it asked for alone.
    QTest::newRow("files") << true << QStringList({"a", "c"});
}

// Sub-folders asked for while a listing hangs are each answered once it
// ends, in the order asked, and one asked again while it is being listed is
// listed again: the tree waits for each (a node being opened, another being
// listed again after a change) and is never left waiting.
void ModelDirInfoTest::every_folder_asked_is_answered()
{
    QFETCH(bool, files);
    QFETCH(QStringList, answered);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.path() + "/a", b = dir.path() + "/b", c = dir.path() + "/c";
    for (const QString& folder : {a, b, c}) {
        QVERIFY(QDir().mkpath(folder));
        touch(folder + "/p.jpg");
    }
    auto held = std::make_shared<HeldListing>();
    held->held = a;
    ModelDirInfo::set_listing_probe([held](const QString& path) { held->hold(path); });
    ModelDirInfo model;
    QSignalSpy answers(&model, files ? SIGNAL(sig_path_files(QString)) : SIGNAL(sig_sub_path(QString, QJsonArray)));
    const auto ask = [&](const QString& path) {
        if (files) {
            model.ask_path_files(path, true, false);
        } else {
            model.ask_sub_path(path);
        }
    };
    ask(a);
    QVERIFY(held->wait_listing());
    ask(b);
    ask(a);
    ask(c);
    held->release();
    // The last one asked for comes last.
    QTRY_VERIFY_WITH_TIMEOUT(!answers.isEmpty() && answers.last().at(0).toString() == c, 60000);
    QStringList paths;
    for (const QList<QVariant>& answer : answers) {
        paths << QFileInfo(answer.at(0).toString()).fileName();
    }
    QCOMPARE(paths, answered);
    // Only the newest folder asked for goes into the files shown.
    if (files) QCOMPARE(rows_of(*model.files()), rows_of(ModelDirInfo::get_path_files(c, true, false)));
}

// A watch removed and set again would drop the changes it holds unread: the
// folders kept stay watched as they are. A watched folder removed and made
// again under its name is watched anew.
void ModelDirInfoTest::changes_are_told_while_the_watch_list_is_set_again()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString kept = dir.path() + "/kept", other = dir.path() + "/other";
    QVERIFY(QDir().mkpath(kept) && QDir().mkpath(other));
    ModelDirInfo model;
    QSignalSpy changed(&model, &ModelDirInfo::sig_folder_changed);
    const auto told = [&changed](const QString& path) {
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant>& change : changed) {
                    if (change.at(0).toString() == path) return true;
                }
                return false;
            },
            60000);
    };
    model.watch_folders({kept});
    // Made while no event is read, before the list is set again.
    QVERIFY(QDir().mkpath(kept + "/made"));
    model.watch_folders({other, kept});
    QVERIFY(told(kept));

    changed.clear();
    QVERIFY(QDir(kept).removeRecursively());
    QVERIFY(told(kept));
    QVERIFY(QDir().mkpath(kept));
    model.watch_folders({other, kept});
    changed.clear();
    QVERIFY(QDir().mkpath(kept + "/again"));
    QVERIFY(told(kept));
}

QTEST_MAIN(ModelDirInfoTest)
#include "model_dir_info_test.moc"
