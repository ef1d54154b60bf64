// The sound devices' module: the program maps the multimedia libraries only
// once it first asks for a sound device, and the module then answers. This
// test links the program's library alone, as the program does.
#include "views/sound_devices.h"

#include <QFile>
#include <QtTest>

namespace {

bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

}  // namespace

class SoundDevicesTest : public QObject {
    Q_OBJECT

private slots:
    void the_module_loads_on_first_use()
    {
        QVERIFY(!mapped("libQt5Multimedia"));
        SoundDevices* devices = sound_devices();
        QVERIFY(devices != nullptr);
        QVERIFY(mapped("libQt5Multimedia"));
        QCOMPARE(sound_devices(), devices);
    }
};

QTEST_MAIN(SoundDevicesTest)
#include "sound_devices_test.moc"
