#include "views/sound_devices.h"

#include "shell/program_module.h"

SoundDevices* sound_devices()
{
    static SoundDevices* const devices = [] () -> SoundDevices* {
        const auto entry =
            reinterpret_cast<SoundDevicesEntry>(program_module_entry(QStringLiteral("pyravue_sound"), PYRAVUE_SOUND_ENTRY));
        return entry != nullptr ? entry() : nullptr;
    }();
    return devices;
}
