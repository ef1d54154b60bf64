#include "views/sound_devices.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lc_sound, "pyravue.view.sound")

SoundDevices* sound_devices()
{
    static SoundDevices* const devices = [] () -> SoundDevices* {
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/pyravue_sound"));
        const auto entry = reinterpret_cast<SoundDevicesEntry>(module.resolve(PYRAVUE_SOUND_ENTRY));
        if (entry == nullptr) {
            qCWarning(lc_sound) << "no sound: the sound module does not load:" << module.errorString();
            return nullptr;
        }
        // Kept loaded for the rest of the process: its objects are in use.
        return entry();
    }();
    return devices;
}
