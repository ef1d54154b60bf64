// The sound devices of the voice notes and the alarm. They live in a module
// of their own (pyravue_sound, with the multimedia and audio server
// libraries), which the program loads from its directory when a note is
// first recorded or played or an alarm first sounds: a program that never
// sounds never maps those libraries.
#pragma once

#include <QString>

class QIODevice;

// One direction of a sound device, for 8-bit mono linear PCM.
class SoundLine {
public:
    virtual ~SoundLine() = default;
    // Starts the device: the stream to read (input) or write (output), null
    // (logged) when the device refuses to start.
    virtual QIODevice* start() = 0;
    virtual void stop() = 0;
    virtual bool stopped() const = 0;
    // The device's period in bytes, 0 when it does not say.
    virtual int period_size() const = 0;
    virtual qint64 bytes_free() const = 0;
    // Samples are unsigned: the device does not take signed ones.
    virtual bool is_unsigned() const = 0;
};

// A sound that plays over and over until stopped.
class SoundLoop {
public:
    virtual ~SoundLoop() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

class SoundDevices {
public:
    virtual ~SoundDevices() = default;
    // A line on the default input (or output) device at `sample_rate`, in
    // signed samples when the device takes them, else in unsigned ones; null
    // when there is no such device. The caller owns it.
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

// The module's one entry point, as the loader looks it up.
#define PYRAVUE_SOUND_ENTRY "pyravue_sound_devices"
extern "C" {
typedef SoundDevices* (*SoundDevicesEntry)();
}
