// The sound devices' objects (the alarm loop, the voice note's lines): made,
// played, stopped and torn down through the handles the program holds, none
// of them torn down on the GUI thread, and all harmless where the machine
// has no such device.
#include "views/sound_devices.h"

#include <QAudioDeviceInfo>
#include <QtTest>

#include <functional>
#include <memory>

using SoundUse = std::function<void(SoundDevices&)>;
Q_DECLARE_METATYPE(SoundUse)

namespace {

// Makes, starts, stops and drops a line.
void use_line(SoundDevices& devices, bool input)
{
    std::unique_ptr<SoundLine> line(devices.line(input, 8000));
    QIODevice* stream = line->start();
    if (!input) stream->write(QByteArray(800, '\0'));
    line->stop();
    line->start();
}

// Waits until the sound thread has done what was queued to it so far: a line
// made and dropped after it is torn down there.
bool settle(SoundDevices& devices)
{
    int before = 0;
    int on_gui = 0;
    devices.teardown_counts(before, on_gui);
    delete devices.line(false, 8000);
    int all = before;
    return QTest::qWaitFor([&] { return (devices.teardown_counts(all, on_gui), all > before); }, 60000);
}

}  // namespace

class SoundDevicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(pyravue_sounds); }
    void sound_objects_are_torn_down_off_the_gui_thread_data()
    {
        QTest::addColumn<SoundUse>("use");
        QTest::newRow("alarm loop") << SoundUse([](SoundDevices& devices) {
            std::unique_ptr<SoundLoop> loop(devices.loop(QStringLiteral(":/sounds/warning.wav")));
            loop->play();
            loop->stop();
            loop->play();
        });
        QTest::newRow("alarm loop never played") << SoundUse([](SoundDevices& devices) {
            std::unique_ptr<SoundLoop> loop(devices.loop(QStringLiteral("/no/such/sound.wav")));
        });
        QTest::newRow("output line") << SoundUse([](SoundDevices& devices) { use_line(devices, false); });
        QTest::newRow("input line") << SoundUse([](SoundDevices& devices) { use_line(devices, true); });
    }
    void sound_objects_are_torn_down_off_the_gui_thread()
    {
        QFETCH(SoundUse, use);
        SoundDevices* devices = sound_devices();
        QVERIFY(devices != nullptr);
        int before = 0;
        int on_gui = 0;
        devices->teardown_counts(before, on_gui);
        use(*devices);
        // The handle is gone; its object goes on the sound thread.
        int all = before;
        QTRY_VERIFY_WITH_TIMEOUT((devices->teardown_counts(all, on_gui), all == before + 1), 60000);
        QCOMPARE(on_gui, 0);
    }

    void line_without_a_device_tells_its_last_start_ended_data()
    {
        QTest::addColumn<bool>("input");
        QTest::newRow("input") << true;
        QTest::newRow("output") << false;
    }
    // The device is looked for on the sound thread: the start returns at once,
    // and the handle learns on its own thread that nothing plays or records.
    void line_without_a_device_tells_its_last_start_ended()
    {
        QFETCH(bool, input);
        const QAudioDeviceInfo device =
            input ? QAudioDeviceInfo::defaultInputDevice() : QAudioDeviceInfo::defaultOutputDevice();
        if (!device.isNull()) QSKIP("the machine has such a sound device");
        SoundDevices* devices = sound_devices();
        QVERIFY(devices != nullptr);
        std::unique_ptr<SoundLine> line(devices->line(input, 8000));
        int ended = 0;
        bool on_handle_thread = true;
        line->set_ended([&] {
            ++ended;
            on_handle_thread = on_handle_thread && QThread::currentThread() == thread();
        });
        // Started again before the sound thread answered the first start: the
        // first one's end must not stop the second.
        QVERIFY(line->start() != nullptr);
        QVERIFY(line->start() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(ended == 1, 60000);
        QVERIFY(line->stopped());
        QVERIFY(settle(*devices));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ended, 1);
        QVERIFY(on_handle_thread);
        // Looked for anew at the next start.
        line->start();
        QTRY_VERIFY_WITH_TIMEOUT(ended == 2, 60000);
    }

    // An alarm loop with no output device to sound on tells so on the
    // loop's thread, at each play; a loop gone first tells nothing.
    void loop_without_a_device_tells_it_cannot_sound()
    {
        if (!QAudioDeviceInfo::defaultOutputDevice().isNull()) QSKIP("the machine has a sound output device");
        SoundDevices* devices = sound_devices();
        QVERIFY(devices != nullptr);
        std::unique_ptr<SoundLoop> loop(devices->loop(QStringLiteral(":/sounds/warning.wav")));
        int failed = 0;
        bool on_loop_thread = true;
        loop->set_failed([&] {
            ++failed;
            on_loop_thread = on_loop_thread && QThread::currentThread() == thread();
        });
        loop->play();
        QTRY_VERIFY_WITH_TIMEOUT(failed == 1, 60000);
        QVERIFY(on_loop_thread);
        loop->play();
        QTRY_VERIFY_WITH_TIMEOUT(failed == 2, 60000);
        loop->play();
        loop.reset();
        QVERIFY(settle(*devices));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(failed, 2);
    }
};

QTEST_MAIN(SoundDevicesTest)
#include "sound_devices_test.moc"
