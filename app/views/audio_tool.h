// The voice note of a still picture: 8000 Hz, mono, 8-bit signed PCM with
// no header, recorded from the default audio input and played on the
// default audio output. The tool keeps its own copy of the note.
//
// Recording and playing go through QIODevices: the sound devices' streams
// when the machine has them, or devices handed in with use_devices (tests
// use buffers). Everything runs on the thread that owns the tool.
//
// A recording replaces the note only once it has delivered sound: a start
// that fails, or a recording stopped before any sound came, keeps the note
// the picture had. The sound devices answer a start later: a recording whose
// device turns out missing or refusing ends with sig_record_failed.
//
// The sound devices' module is loaded off the GUI thread at the first record
// or play, which waits for it (counted as recording or playing) and starts
// once it is there; a stop meanwhile drops it. A module that cannot load
// ends a waiting recording with sig_record_failed.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

class QIODevice;
class SoundDevices;
class SoundLine;

class AudioTool : public QObject {
    Q_OBJECT

public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kReadChunk = 4096;
    static constexpr int kPlayIntervalMs = 20;

    explicit AudioTool(QObject* parent = nullptr);
    ~AudioTool() override;

    // Stops playing and recording, then takes a copy of the bytes (null or
    // length 0: an empty note).
    bool set_sound_bytes(const unsigned char* bytes, uint32_t length);
    bool clear_sound();
    // The note's bytes (null when empty), valid until the note changes.
    unsigned char* sound_bytes();
    uint32_t sound_length() const { return static_cast<uint32_t>(m_voice.size()); }
    // Whole seconds of the note, truncated.
    int sound_seconds() const { return static_cast<int>(m_voice.size() / kSampleRate); }
    const QByteArray& voice() const { return m_voice; }
    // Sound of the recording in progress, not yet the note.
    const QByteArray& recording() const { return m_recording; }

    // Stops playing and starts recording a new note; false (nothing recorded,
    // the note unchanged) when there is no input.
    bool start_record();
    // Ends the recording; what it recorded, when anything, becomes the note.
    bool stop_record();
    // Plays the note from its start; false when there is no output.
    bool start_play();
    bool stop_play();
    bool is_recording() const { return m_input_stream != nullptr || m_record_waiting; }
    // Why the last recording did not start.
    enum RecordFailure { kRecordStarted, kNoInputDevice, kInputRefused, kNoSound };
    RecordFailure record_failure() const { return m_record_failure; }
    bool is_playing() const { return m_play_timer.isActive() || m_play_waiting; }
    // Whether a record or play waits for the sound module.
    bool waits_for_devices() const { return m_record_waiting || m_play_waiting; }
    int play_position() const { return m_play_position; }

    // Replaces the sound devices by these (not owned; null keeps the sound
    // device of that side). Samples on them are signed.
    void use_devices(QIODevice* input, QIODevice* output);

signals:
    // A recording started with start_record ended before any sound came:
    // nothing records and the note is kept.
    void sig_record_failed();

public slots:
    void slot_read_input_info();
    void slot_write_output_info();

private:
    // Whether the devices of that side are known; else its start waits for
    // the module, which loads off this thread.
    bool devices_known(bool input);
    void devices_loaded(SoundDevices* devices);
    bool begin_record();
    bool begin_play();
    // Opens the input or output stream; null when there is none.
    QIODevice* open_input();
    QIODevice* open_output();
    void close_input();
    void close_output();
    void input_ended();
    void output_ended();
    qint64 output_chunk() const;

    SoundDevices* m_devices = nullptr;
    bool m_devices_known = false;
    bool m_devices_loading = false;
    bool m_record_waiting = false;
    RecordFailure m_record_failure = kRecordStarted;
    bool m_play_waiting = false;
    QByteArray m_voice;
    QByteArray m_recording;
    int m_play_position = 0;
    QTimer m_play_timer;
    // The sound devices' lines (linear PCM, 8000 Hz, mono, 8-bit), made
    // when first opened.
    std::unique_ptr<SoundLine> m_audio_output;
    std::unique_ptr<SoundLine> m_audio_input;
    QPointer<QIODevice> m_output_stream;
    QPointer<QIODevice> m_input_stream;
    QPointer<QIODevice> m_test_input;
    QPointer<QIODevice> m_test_output;
};
