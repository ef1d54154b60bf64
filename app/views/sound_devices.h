// The sound devices of the voice notes and the alarm. They live in a module
// of their own (pyravue_sound, with the multimedia and audio server
// libraries), which the program loads from its directory when a note is
// first recorded or played or an alarm first sounds: a program that never
// sounds never maps those libraries.
#pragma once

#include <QString>

#include <functional>

class QIODevice;
class QObject;

// One direction of a sound device, for 8-bit mono linear PCM. The device is
// looked up and started on the module's sound thread, as the audio server
// answers: a start that finds no device, or that the device refuses, ends
// on its own (logged), and the handle is told afterwards.
class SoundLine {
public:
    virtual ~SoundLine() = default;
    // Starts the device: the stream to read (input) or write (output), in
    // signed samples whatever the device takes.
    virtual QIODevice* start() = 0;
    virtual void stop() = 0;
    virtual bool stopped() const = 0;
    // The device's period in bytes, 0 when it does not say (or is not yet
    // started).
    virtual int period_size() const = 0;
    virtual qint64 bytes_free() const = 0;
    // Called on the handle's thread when the last start ended on the device's
    // side: no device takes the sound, it refused to start, or it stopped.
    virtual void set_ended(std::function<void()> ended) = 0;
    // The last start ended because no device takes the sound.
    virtual bool found_no_device() const { return false; }
};

// A sound that plays over and over until stopped.
class SoundLoop {
public:
    virtual ~SoundLoop() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Called on the thread that made the loop when a play finds no output
    // device to sound on (or no sound to play).
    virtual void set_failed(std::function<void()> failed) = 0;
};

class SoundDevices {
public:
    virtual ~SoundDevices() = default;
    // A line on the default input (or output) device at `sample_rate`, that
    // device as it is at each start until one is found. The caller owns it.
    virtual SoundLine* line(bool input, int sample_rate) = 0;
    // The sound of the file at `path` (a resource path too), looped; the
    // caller owns it.
    virtual SoundLoop* loop(const QString& path) = 0;
    // The sound objects torn down so far, and those of them torn down on
    // the GUI thread. The module makes, plays and tears them down on a
    // thread of its own (their audio server client joins threads), so the
    // second stays 0.
    virtual void teardown_counts(int& all, int& on_gui_thread) const = 0;
};

// The devices of the module, loaded on the first call; null (logged once)
// when the module can not be loaded.
SoundDevices* sound_devices();

// The devices for a caller on the GUI thread, which must never wait on the
// disk that the module's first load reads: `ready` runs at once when the
// module is loaded (with null when it can not be), else the module loads on
// a worker and `ready` runs on the GUI thread once it has, unless `context`
// is gone by then.
void sound_devices_for(QObject* context, std::function<void(SoundDevices*)> ready);

// The module's one entry point, as the loader looks it up.
#define PYRAVUE_SOUND_ENTRY "pyravue_sound_devices"
extern "C" {
typedef SoundDevices* (*SoundDevicesEntry)();
}
