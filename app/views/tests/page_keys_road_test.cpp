// Road test of the keys of the document windows: for every window kind
// (picture, player, camera) two windows are opened, each with an object
// selected; the first tab is clicked and every key and shortcut the windows
// handle is pressed. Only the page shown changes; the hidden one keeps its
// file, objects, frame, play state and saved bytes. On a fixed page no
// document window changes at all.
#include "live_camera.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shown_document.h"
#include "sources/ir_base.h"
#include "sources/ir_net_device.h"
#include "test_folders.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using roadtest::RoadWindow;
using roadtest::document_view;
using roadtest::shown_document;

namespace {

const char kTest[] = "page_keys";

bool call(QObject* object, const char* method, const QVariantList& args)
{
    QGenericArgument a[3];
    for (int i = 0; i < args.size() && i < 3; ++i) a[i] = Q_ARG(QVariant, args[i]);
    return QMetaObject::invokeMethod(object, method, a[0], a[1], a[2]);
}

// Everything a key could change in a window: file, objects, frame shown,
// play state, the sensor readings switch and the bytes of the file.
QString state_of(QObject* wnd)
{
    WndIRShow* view = document_view(wnd);
    if (view == nullptr || view->source() == nullptr) return QStringLiteral("no view");
    QString state = view->source()->get_file_path() + (view->is_playing() ? " playing" : " still");
    void* frame = view->source()->get_ir_data();
    int32_t count = 0;
    thermframe_get_anas_count(frame, ANA_ALL, count);
    for (int32_t i = 0; i < count; ++i) {
        void* ana = nullptr;
        std::string text;
        if (thermframe_get_ana(frame, ANA_ALL, i, ana) && thermframe_get_ana_str_from_handle(frame, ana, text)) {
            state += " " + QString::fromStdString(text);
        }
    }
    if (auto* frame_text = wnd->findChild<QQuickItem*>("text_player_frame")) {
        state += " frame " + frame_text->property("text").toString();
    }
    if (wnd->property("bSensorTemp").isValid()) {
        state += wnd->property("bSensorTemp").toBool() ? " sensor" : " no sensor";
    }
    QFile file(view->source()->get_file_path());
    if (file.open(QIODevice::ReadOnly)) {
        state += " " + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
    }
    return state;
}

// Every key and shortcut a document window handles; the arrows move a
// selected object by a net (1, 1).
void press_every_key(RoadWindow& road)
{
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Right, Qt::NoModifier},      {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Right, Qt::NoModifier},      {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Left, Qt::NoModifier},       {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_S, Qt::ControlModifier},     {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_T, Qt::ControlModifier},     {Qt::Key_Space, Qt::NoModifier},
    };
    for (const auto& key : keys) road.key_click(key.first, key.second);
}

}  // namespace

class PageKeysRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void keys_act_only_on_the_page_shown_data();
    void keys_act_only_on_the_page_shown();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void PageKeysRoadTest::keys_act_only_on_the_page_shown_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("picture") << 1;
    QTest::newRow("player") << 2;
    QTest::newRow("camera") << 3;
}

void PageKeysRoadTest::keys_act_only_on_the_page_shown()
{
    QFETCH(int, kind);
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg") || !samples.exists("sample.irv")) QSKIP("samples were not generated");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    std::vector<std::unique_ptr<roadtest::HarnessSim<camsim::CameraSim>>> cameras;

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* client = road.find_object("wnd_client");
    QObject* title = road.find_object("title_bar");
    QVERIFY(client != nullptr && title != nullptr);

    QObject* wnds[2] = {nullptr, nullptr};
    for (int nth = 0; nth < 2; ++nth) {
        // Each window of its own folder (pictures: two to step between).
        const QString folder = out.filePath(QString::number(nth));
        QVERIFY(QDir().mkpath(folder));
        if (kind == 1) {
            QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder + "/a.jpg"));
            QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder + "/b.jpg"));
            QVERIFY(call(title, "open_picture_wnd", {folder + "/a.jpg", folder}));
        } else if (kind == 2) {
            QVERIFY(QFile::copy(samples.filePath("sample.irv"), folder + "/a.irv"));
            QVERIFY(call(title, "open_player_wnd", {folder + "/a.irv", folder}));
        } else {
            cameras.push_back(std::make_unique<roadtest::HarnessSim<camsim::CameraSim>>());
            QVERIFY(roadtest::start_pattern_camera(*cameras.back(), 160, 120, 5));
            QVERIFY(call(title, "open_net_device_wnd",
                         {QString::fromStdString(cameras.back()->address()), QString("camsim-%1").arg(nth), QString()}));
        }
        QObject* previous = nth == 0 ? nullptr : wnds[0];
        QVERIFY(RoadWindow::wait_for([&] {
            QObject* wnd = shown_document(client);
            WndIRShow* view = document_view(wnd);
            if (wnd == nullptr || wnd == previous || view == nullptr || view->source() == nullptr ||
                view->n_pixel_width() <= 0) {
                return false;
            }
            // A camera's tab opens while it connects: objects go on its frames.
            auto* camera = qobject_cast<IRNetDevice*>(view->source());
            return camera == nullptr ||
                   (camera->is_connected() && !camera->is_waiting_for_frames() && camera->frame_rate() > 0);
        }));
        wnds[nth] = shown_document(client);
        WndIRShow* view = document_view(wnds[nth]);
        // An object drawn and left selected, so that the arrows have one to move.
        QVERIFY(RoadWindow::click(wnds[nth]->findChild<QQuickItem*>("btn_add_point")));
        const QPointF middle(view->width() / 2, view->height() / 2);
        QVERIFY(RoadWindow::click_at(view, middle));
        QVERIFY(RoadWindow::click_at(view, middle));
        QVERIFY(RoadWindow::wait_for([&] { return view->source()->current_ana() != nullptr; }));
    }
    road.save_screen(kTest, QString("%1-second").arg(kind));

    // The first tab, clicked: the second window is hidden with its object
    // selected, and every key reaches the first only.
    QVERIFY(RoadWindow::click(road.find_item("doc_tab_0")));
    QCOMPARE(shown_document(client), wnds[0]);
    const QString first = state_of(wnds[0]);
    const QString second = state_of(wnds[1]);
    press_every_key(road);
    road.save_screen(kTest, QString("%1-first-keys").arg(kind));
    QCOMPARE(state_of(wnds[1]), second);
    QVERIFY2(state_of(wnds[0]) != first, qPrintable(first));

    // On a fixed page the keys reach no document window.
    if (document_view(wnds[0])->is_playing()) road.key_click(Qt::Key_Space);
    QVERIFY(RoadWindow::click(road.find_item("page_file_preview")));
    const QString shown_before = state_of(wnds[0]);
    press_every_key(road);
    QCOMPARE(state_of(wnds[0]), shown_before);
    QCOMPARE(state_of(wnds[1]), second);
}

QTEST_MAIN(PageKeysRoadTest)
#include "page_keys_road_test.moc"
