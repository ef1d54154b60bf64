/*
 * Plays the note by writing it to the output stream in chunks on a 20 ms timer, and records by
 * adding to a separate buffer whatever the input stream offers on each readyRead. Starting to
 * record or play first asks devices_known. When the sound module is not loaded yet, the start is
 * marked as waiting and returns, and devices_loaded runs begin_record or begin_play once the
 * module arrives. Devices handed in through use_devices take the place of the module's lines on
 * their side. The streams are held as QPointers, so a stream that is destroyed reads as null.
 */
#include "views/audio_tool.h"

#include "views/sound_devices.h"

#include <QIODevice>
#include <QLoggingCategory>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lc_audio, "pyravue.view.audio")

AudioTool::AudioTool(QObject* parent) : QObject(parent)
{
    // Each tick writes at most one chunk, so the interval sets the pace of playback.
    m_play_timer.setInterval(kPlayIntervalMs);
    connect(&m_play_timer, &QTimer::timeout, this, &AudioTool::slot_write_output_info);
}

AudioTool::~AudioTool()
{
    // The timer is stopped before the output closes, so no tick writes to a stream that is being
    // dropped.
    m_play_timer.stop();
    close_input();
    close_output();
}

void AudioTool::use_devices(QIODevice* input, QIODevice* output)
{
    m_test_input = input;
    m_test_output = output;
}

unsigned char* AudioTool::sound_bytes()
{
    return m_voice.isEmpty() ? nullptr : reinterpret_cast<unsigned char*>(m_voice.data());
}

bool AudioTool::set_sound_bytes(const unsigned char* bytes, uint32_t length)
{
    stop_play();
    // A recording in progress gives way to the lent note.
    close_input();
    m_recording.clear();
    // A length above INT32_MAX cannot fit QByteArray's int size, so it gives an empty note and
    // true, the same as null or 0.
    if (bytes == nullptr || length == 0 || length > static_cast<uint32_t>(INT32_MAX)) {
        m_voice.clear();
    } else {
        m_voice = QByteArray(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    }
    return true;
}

bool AudioTool::clear_sound()
{
    m_voice.clear();
    return true;
}

// --- Devices ------------------------------------------------------------------------------------

bool AudioTool::devices_known(bool input)
{
    if ((input ? m_test_input : m_test_output) != nullptr || m_devices_known) return true;
    // The loading flag keeps a second start from asking for the module again while the first
    // request is pending.
    if (!m_devices_loading) {
        m_devices_loading = true;
        sound_devices_for(this, [this](SoundDevices* devices) { devices_loaded(devices); });
        // A module loaded before answers at once.
        if (m_devices_known) return true;
    }
    (input ? m_record_waiting : m_play_waiting) = true;
    // The caller treats false as "wait": start_record and start_play then return true with the
    // waiting flag set.
    return false;
}

void AudioTool::devices_loaded(SoundDevices* devices)
{
    m_devices = devices;
    m_devices_known = true;
    m_devices_loading = false;
    // std::exchange clears each waiting flag before beginning, so a begin that fails leaves
    // nothing waiting. A failed play fails quietly, while a failed record emits the signal.
    if (std::exchange(m_play_waiting, false)) begin_play();
    if (std::exchange(m_record_waiting, false) && !begin_record()) emit sig_record_failed();
}

QIODevice* AudioTool::open_input()
{
    if (m_test_input != nullptr) {
        // A handed-in device is opened once and reused by later starts.
        if (!m_test_input->isOpen() && !m_test_input->open(QIODevice::ReadOnly)) return nullptr;
        return m_test_input;
    }
    if (m_audio_input == nullptr) {
        // The line is made on first use. With no module loaded, m_devices is null, so nothing is
        // made and each start warns again.
        m_audio_input.reset(m_devices != nullptr ? m_devices->line(true, kSampleRate) : nullptr);
        if (m_audio_input != nullptr) m_audio_input->set_ended([this] { input_ended(); });
    }
    if (m_audio_input == nullptr) {
        qCWarning(lc_audio) << "no audio input for the voice note";
        return nullptr;
    }
    return m_audio_input->start();
}

QIODevice* AudioTool::open_output()
{
    if (m_test_output != nullptr) {
        if (!m_test_output->isOpen() && !m_test_output->open(QIODevice::WriteOnly)) return nullptr;
        return m_test_output;
    }
    if (m_audio_output == nullptr) {
        m_audio_output.reset(m_devices != nullptr ? m_devices->line(false, kSampleRate) : nullptr);
        if (m_audio_output != nullptr) m_audio_output->set_ended([this] { output_ended(); });
    }
    if (m_audio_output == nullptr) {
        qCWarning(lc_audio) << "no audio output for the voice note";
        return nullptr;
    }
    return m_audio_output->start();
}

void AudioTool::close_input()
{
    m_record_waiting = false;
    if (m_input_stream != nullptr) {
        // The readyRead connection is cut so that a later start does not end up connected to the
        // same stream twice.
        disconnect(m_input_stream, &QIODevice::readyRead, this, &AudioTool::slot_read_input_info);
    }
    m_input_stream = nullptr;
    if (m_audio_input != nullptr) m_audio_input->stop();
}

void AudioTool::close_output()
{
    m_output_stream = nullptr;
    // The stopped check keeps an output line that already ended from being stopped a second time.
    if (m_audio_output != nullptr && !m_audio_output->stopped()) m_audio_output->stop();
}

qint64 AudioTool::output_chunk() const
{
    // One timer period of sound when the device does not say.
    const int period = m_audio_output != nullptr && m_test_output == nullptr ? m_audio_output->period_size() : 0;
    // Without a period from the device, 8000 * 20 / 1000 gives 160 bytes, which is 20 ms of
    // one-byte samples.
    return period > 0 ? period : kSampleRate * kPlayIntervalMs / 1000;
}

// --- Recording ----------------------------------------------------------------------------------

bool AudioTool::start_record()
{
    stop_play();
    close_input();
    m_recording.clear();
    m_record_failure = kRecordStarted;
    // While the module loads, this returns true with recording waiting; begin_record runs later
    // from devices_loaded.
    return !devices_known(true) || begin_record();
}

bool AudioTool::begin_record()
{
    QIODevice* stream = open_input();
    if (stream == nullptr) {
        // No line and no handed-in device means no input exists; a line whose start gave null
        // means the input refused.
        m_record_failure = m_audio_input == nullptr && m_test_input == nullptr ? kNoInputDevice : kInputRefused;
        qCWarning(lc_audio) << "voice note recording did not start; the note is kept";
        return false;
    }
    m_input_stream = stream;
    connect(stream, &QIODevice::readyRead, this, &AudioTool::slot_read_input_info);
    return true;
}

bool AudioTool::stop_record()
{
    close_input();
    if (!m_recording.isEmpty()) {
        m_voice = m_recording;
        m_recording.clear();
    }
    return true;
}

// The sound device ended the recording's start: when no sound came (no
// input, or one that refused), the recording did not start and the note is
// kept; sound that came stays until the recording is stopped.
void AudioTool::input_ended()
{
    // Any sound received before the end means the recording stands, and a stream already closed
    // means there is nothing to fail.
    if (m_input_stream == nullptr || !m_recording.isEmpty()) return;
    m_record_failure = m_audio_input != nullptr && m_audio_input->found_no_device() ? kNoInputDevice : kNoSound;
    qCWarning(lc_audio) << "voice note recording did not start; the note is kept";
    close_input();
    emit sig_record_failed();
}

void AudioTool::slot_read_input_info()
{
    if (m_input_stream == nullptr) return;
    char buffer[kReadChunk];
    for (;;) {
        // Reads at most kReadChunk bytes at a time, until the stream holds no more.
        const qint64 ready = std::min<qint64>(m_input_stream->bytesAvailable(), kReadChunk);
        if (ready <= 0) return;
        const qint64 got = m_input_stream->read(buffer, ready);
        if (got <= 0) return;
        m_recording.append(buffer, static_cast<int>(got));
    }
}

// --- Playing ------------------------------------------------------------------------------------

bool AudioTool::start_play()
{
    stop_play();
    return !devices_known(false) || begin_play();
}

bool AudioTool::begin_play()
{
    QIODevice* stream = open_output();
    if (stream == nullptr) return false;
    m_output_stream = stream;
    m_play_position = 0;
    m_play_timer.start();
    return true;
}

bool AudioTool::stop_play()
{
    m_play_waiting = false;
    m_play_timer.stop();
    close_output();
    return true;
}

void AudioTool::output_ended()
{
    if (is_playing()) stop_play();
}

void AudioTool::slot_write_output_info()
{
    // Reaching the end of the note stops the timer, so is_playing turns false, and the position
    // stays at the end.
    if (m_play_position >= m_voice.size() || m_output_stream == nullptr) {
        m_play_timer.stop();
        return;
    }
    // A stopped line skips the tick without stopping the timer; output_ended is what ends the
    // play.
    if (m_audio_output != nullptr && m_test_output == nullptr && m_audio_output->stopped()) {
        return;
    }
    qint64 chunk = std::min<qint64>(output_chunk(), m_voice.size() - m_play_position);
    if (m_audio_output != nullptr && m_test_output == nullptr) {
        // Keeping to the free space avoids a short write. For example, with 100 bytes free a
        // 160-byte chunk is cut to 100.
        chunk = std::min<qint64>(chunk, m_audio_output->bytes_free());
    }
    if (chunk <= 0) return;
    const QByteArray piece = m_voice.mid(m_play_position, static_cast<int>(chunk));
    const qint64 written = m_output_stream->write(piece);
    // A refused write (-1) or a full device (0) keeps the position: the next
    // tick offers the same bytes again.
    if (written > 0) m_play_position += static_cast<int>(written);
}
