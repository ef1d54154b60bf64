// The sound devices' objects (the alarm loop, the voice note's lines): made,
// played, stopped and torn down through the handles the program holds, none
// of them torn down on the GUI thread, and all harmless where the machine
// has no such device.
#include "views/sound_devices.h"

#include <QtTest>

#include <functional>
#include <memory>

using SoundUse = std::function<bool(SoundDevices&)>;
Q_DECLARE_METATYPE(SoundUse)

namespace {

// Makes, starts, stops and drops a line; false when the machine has no such
// device.
bool use_line(SoundDevices& devices, bool input)
{
    std::unique_ptr<SoundLine> line(devices.line(input, 8000));
    if (line == nullptr) return false;
    QIODevice* stream = line->start();
    if (stream != nullptr && !input) stream->write(QByteArray(800, '\0'));
    line->stop();
    line->start();
    return true;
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
            return true;
        });
        QTest::newRow("alarm loop never played") << SoundUse([](SoundDevices& devices) {
            std::unique_ptr<SoundLoop> loop(devices.loop(QStringLiteral("/no/such/sound.wav")));
            return true;
        });
        QTest::newRow("output line") << SoundUse([](SoundDevices& devices) { return use_line(devices, false); });
        QTest::newRow("input line") << SoundUse([](SoundDevices& devices) { return use_line(devices, true); });
    }
    void sound_objects_are_torn_down_off_the_gui_thread()
    {
        QFETCH(SoundUse, use);
        SoundDevices* devices = sound_devices();
        QVERIFY(devices != nullptr);
        int before = 0;
        int on_gui = 0;
        devices->teardown_counts(before, on_gui);
        if (!use(*devices)) QSKIP("the machine has no such sound device");
        // The handle is gone; its object goes on the sound thread.
        int all = before;
        QTRY_VERIFY_WITH_TIMEOUT((devices->teardown_counts(all, on_gui), all == before + 1), 60000);
        QCOMPARE(on_gui, 0);
    }
};

QTEST_MAIN(SoundDevicesTest)
#include "sound_devices_test.moc"
