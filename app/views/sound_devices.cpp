/*
 * Loads the sound module once. sound_devices looks up the module's entry point on its first call,
 * and sound_devices_for makes that first call on a pool worker. Requests that arrive meanwhile are
 * queued and then run on the application's thread. PendingLoad's mutex guards the queue and the
 * loading flag.
 */
#include "views/sound_devices.h"

#include "shell/program_module.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <utility>
#include <vector>

SoundDevices* sound_devices()
{
    // The static's initialiser runs once, even when threads race; if the entry point is missing,
    // the result stays null from then on.
    static SoundDevices* const devices = [] () -> SoundDevices* {
        const auto entry =
            reinterpret_cast<SoundDevicesEntry>(program_module_entry(QStringLiteral("pyravue_sound"), PYRAVUE_SOUND_ENTRY));
        return entry != nullptr ? entry() : nullptr;
    }();
    return devices;
}

namespace {

struct PendingLoad {
    QMutex mutex;
    bool loading = false;
    std::atomic<bool> loaded{false};
    std::vector<std::pair<QPointer<QObject>, std::function<void(SoundDevices*)>>> waiting;
};

PendingLoad& pending_load()
{
    static PendingLoad load;
    return load;
}

}  // namespace

void sound_devices_for(QObject* context, std::function<void(SoundDevices*)> ready)
{
    PendingLoad& load = pending_load();
    // Once the worker has loaded the module, ready runs at once on the caller's thread.
    if (load.loaded.load()) {
        ready(sound_devices());
        return;
    }
    QMutexLocker lock(&load.mutex);
    load.waiting.emplace_back(context, std::move(ready));
    // Only the first waiter starts the worker; later ones only queue.
    if (load.loading) {
        return;
    }
    load.loading = true;
    QThreadPool::globalInstance()->start([] {
        SoundDevices* devices = sound_devices();
        PendingLoad& load = pending_load();
        load.loaded = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [devices] {
            PendingLoad& load = pending_load();
            decltype(load.waiting) waiting;
            {
                QMutexLocker lock(&load.mutex);
                // The queue is swapped out under the lock, and the callbacks run after the lock is
                // released.
                waiting.swap(load.waiting);
            }
            for (auto& [context, ready] : waiting) {
                // The QPointer is null once the context has been destroyed.
                if (context != nullptr) {
                    ready(devices);
                }
            }
        });
    });
}
