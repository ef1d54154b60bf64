// The module pyravue_sound: the sound devices on the multimedia library,
// loaded by sound_devices() when the program first sounds.
//
// Every multimedia call, from the device lookup on, is made on one sound
// thread of the module's own: the lookups wait for the audio server, and the
// objects start and join the audio server client's threads, none of which the
// GUI thread waits for. The objects the callers hold are handles whose calls
// are queued to that thread, in order.
#include "views/sound_devices.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QSound>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

Q_LOGGING_CATEGORY(lc_sound_module, "pyravue.view.sound")

namespace {

// How long quitting waits for the sound thread to end.
constexpr unsigned long kQuitWaitMs = 2000;

// 8-bit mono linear PCM at the rate, signed when the device takes it, else
// unsigned; false when it takes neither.
bool device_format(const QAudioDeviceInfo& device, int sample_rate, QAudioFormat& format, bool& is_unsigned)
{
    format.setSampleRate(sample_rate);
    format.setChannelCount(1);
    format.setSampleSize(8);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    is_unsigned = false;
    if (device.isFormatSupported(format)) return true;
    format.setSampleType(QAudioFormat::UnSignedInt);
    is_unsigned = true;
    return device.isFormatSupported(format);
}

// Signed and unsigned 8-bit samples differ in their top bit only.
void flip_sign(char* bytes, qint64 count)
{
    for (qint64 i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ 0x80u);
    }
}

// The thread the sound objects live on, started with the first of them.
class SoundThread {
public:
    SoundThread()
    {
        m_home = new QObject;
        m_home->moveToThread(&m_thread);
        m_thread.setObjectName(QStringLiteral("sound"));
        m_thread.start();
        // Quitting ends the thread after what was queued before; so does the
        // application going away without a quit (tests).
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { finish(); });
        }
        qAddPostRoutine([] { SoundThread::instance().finish(); });
    }

    // Never destroyed: a thread that did not end in time is left to the
    // process's end rather than torn down under its objects.
    static SoundThread& instance()
    {
        static SoundThread* const thread = new SoundThread;
        return *thread;
    }

    // Runs `work` on the sound thread after everything queued before.
    void run(std::function<void()> work)
    {
        if (m_finished) {
            // Past the quit: what it holds is left to the process's end.
            m_left.push_back(std::move(work));
            return;
        }
        QMetaObject::invokeMethod(m_home, std::move(work), Qt::QueuedConnection);
    }

    bool on_gui_thread() const
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app != nullptr && QThread::currentThread() == app->thread();
    }

    // A sound object torn down on the thread running this.
    void count_teardown()
    {
        ++m_teardowns;
        if (on_gui_thread()) ++m_gui_teardowns;
    }
    void teardown_counts(int& all, int& on_gui) const
    {
        all = m_teardowns;
        on_gui = m_gui_teardowns;
    }

private:
    void finish()
    {
        if (m_finished) return;
        QThread* const thread = &m_thread;
        QMetaObject::invokeMethod(m_home, [thread] { thread->quit(); }, Qt::QueuedConnection);
        m_finished = true;
        if (!m_thread.wait(kQuitWaitMs)) {
            qCWarning(lc_sound_module) << "the sound thread did not end within" << kQuitWaitMs << "ms; left running";
        }
    }

    QThread m_thread;
    QObject* m_home = nullptr;  // on the sound thread, the context of the queued work
    bool m_finished = false;
    std::vector<std::function<void()>> m_left;
    std::atomic<int> m_teardowns{0};
    std::atomic<int> m_gui_teardowns{0};
};

// --- Lines ----------------------------------------------------------------------------------------

// What a line's handle and its device share: the sound on its way, and the
// device's state.
struct LineShare {
    QMutex mutex;
    QByteArray bytes;              // output: written, not yet played; input: recorded, not yet read
    QIODevice* handle = nullptr;   // the handle's stream, told when sound comes or a start ends
    std::atomic<bool> running{false};
    std::atomic<int> generation{0};  // of the handle's last start, changed under the mutex
    std::atomic<int> period{0};
    std::atomic<bool> no_device{false};  // the last start found no device for the sound
    int capacity = 0;              // output: bytes the handle takes ahead of the device
    std::function<void()> ended;   // the handle's, called on its thread
};

// Moves up to `length` bytes of the shared sound into `data`.
qint64 take(LineShare& share, char* data, qint64 length)
{
    QMutexLocker lock(&share.mutex);
    const int n = static_cast<int>(std::min<qint64>(length, share.bytes.size()));
    std::copy_n(share.bytes.constData(), n, data);
    share.bytes.remove(0, n);
    return n;
}

// The start `generation` ended on the device's side: the handle is told on
// its own thread, unless it started again meanwhile.
void tell_ended(const std::shared_ptr<LineShare>& share, int generation)
{
    std::lock_guard<QMutex> lock(share->mutex);
    if (generation != share->generation) return;
    share->running = false;
    if (share->handle == nullptr) return;
    QMetaObject::invokeMethod(
        share->handle,
        [share, generation] {
            if (generation == share->generation && share->ended) share->ended();
        },
        Qt::QueuedConnection);
}

// The handle's side of a line's sound, on the caller's thread.
class LineStream : public QIODevice {
public:
    explicit LineStream(std::shared_ptr<LineShare> share) : m_share(std::move(share)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        QMutexLocker lock(&m_share->mutex);
        return m_share->bytes.size() + QIODevice::bytesAvailable();
    }
    qint64 bytes_free() const
    {
        QMutexLocker lock(&m_share->mutex);
        return std::max(0, m_share->capacity - m_share->bytes.size());
    }

protected:
    qint64 readData(char* data, qint64 length) override { return take(*m_share, data, length); }
    qint64 writeData(const char* data, qint64 length) override
    {
        QMutexLocker lock(&m_share->mutex);
        const int n = static_cast<int>(std::min<qint64>(length, m_share->capacity - m_share->bytes.size()));
        if (n <= 0) return 0;
        m_share->bytes.append(data, n);
        return n;
    }

private:
    std::shared_ptr<LineShare> m_share;
};

// The device's side of an output line, on the sound thread: the device pulls
// what the handle wrote, in the samples it takes.
class PullSource : public QIODevice {
public:
    PullSource(std::shared_ptr<LineShare> share, bool is_unsigned)
        : m_share(std::move(share)), m_unsigned(is_unsigned)
    {
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 length) override
    {
        const qint64 n = take(*m_share, data, length);
        if (m_unsigned) flip_sign(data, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<LineShare> m_share;
    const bool m_unsigned;
};

// A line's device, on the sound thread, made by the first start that finds
// one.
struct LineDevice {
    std::unique_ptr<QAudioInput> input;
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<PullSource> source;
    bool is_unsigned = false;
    int generation = -1;  // of the start the device runs, -1 once stopped

    bool made() const { return input != nullptr || output != nullptr; }

    ~LineDevice()
    {
        input.reset();
        output.reset();
        source.reset();
        SoundThread::instance().count_teardown();
    }
};

// A device that stops on its own ends the start it ran; a stop the handle
// asked for, or a stop of an earlier start, says nothing.
void watch_state(QAudio::State state, QAudio::Error error, int generation, const std::shared_ptr<LineShare>& share)
{
    if (state != QAudio::StoppedState || generation < 0 || generation != share->generation) return;
    qCWarning(lc_sound_module) << "the sound device stopped:" << error;
    tell_ended(share, generation);
}

// Looks up the default input (or output) device and makes the line's device
// on it; false (logged) when there is none for 8-bit mono sound at the rate.
// The lookup talks to the audio server: it runs here, never on the GUI thread.
bool make_device(LineDevice& device, bool input, int sample_rate, const std::shared_ptr<LineShare>& share)
{
    const QAudioDeviceInfo info =
        input ? QAudioDeviceInfo::defaultInputDevice() : QAudioDeviceInfo::defaultOutputDevice();
    QAudioFormat format;
    if (info.isNull() || !device_format(info, sample_rate, format, device.is_unsigned)) {
        qCWarning(lc_sound_module) << (input ? "no audio input" : "no audio output")
                                   << "takes 8-bit mono sound at" << sample_rate << "Hz";
        return false;
    }
    LineDevice* const d = &device;
    if (input) {
        device.input = std::make_unique<QAudioInput>(info, format);
        device.input->setVolume(1.0);
        QAudioInput* audio = device.input.get();
        QObject::connect(audio, &QAudioInput::stateChanged, audio, [audio, d, share](QAudio::State state) {
            watch_state(state, audio->error(), d->generation, share);
        });
    } else {
        device.output = std::make_unique<QAudioOutput>(info, format);
        device.output->setVolume(1.0);
        device.source = std::make_unique<PullSource>(share, device.is_unsigned);
        device.source->open(QIODevice::ReadOnly);
        QAudioOutput* audio = device.output.get();
        QObject::connect(audio, &QAudioOutput::stateChanged, audio, [audio, d, share](QAudio::State state) {
            watch_state(state, audio->error(), d->generation, share);
        });
    }
    return true;
}

// Starts the line's device for the start `generation`; false (logged) when it
// refuses.
bool start_device(LineDevice& device, const std::shared_ptr<LineShare>& share)
{
    if (device.input != nullptr) {
        QIODevice* stream = device.input->start();
        if (stream == nullptr || device.input->error() != QAudio::NoError) {
            qCWarning(lc_sound_module) << "the sound device refused to start:" << device.input->error();
            return false;
        }
        const bool is_unsigned = device.is_unsigned;
        QObject::connect(stream, &QIODevice::readyRead, stream, [stream, share, is_unsigned] {
            QByteArray got = stream->readAll();
            if (got.isEmpty()) return;
            if (is_unsigned) flip_sign(got.data(), got.size());
            QMutexLocker lock(&share->mutex);
            share->bytes.append(got);
            if (share->handle != nullptr) {
                QIODevice* handle = share->handle;
                QMetaObject::invokeMethod(handle, [handle] { emit handle->readyRead(); }, Qt::QueuedConnection);
            }
        });
        return true;
    }
    device.output->start(device.source.get());
    if (device.output->error() != QAudio::NoError) {
        qCWarning(lc_sound_module) << "the sound device refused to start:" << device.output->error();
        return false;
    }
    share->period = device.output->periodSize();
    return true;
}

class Line : public SoundLine {
public:
    Line(bool input, int sample_rate)
        : m_share(std::make_shared<LineShare>()), m_device(std::make_shared<LineDevice>()), m_input(input),
          m_sample_rate(sample_rate)
    {
        // Half a second of sound ahead of the device.
        m_share->capacity = std::max(sample_rate / 2, 1);
        m_stream = std::make_unique<LineStream>(m_share);
        m_stream->open((input ? QIODevice::ReadOnly : QIODevice::WriteOnly) | QIODevice::Unbuffered);
        m_share->handle = m_stream.get();
    }

    ~Line() override
    {
        {
            QMutexLocker lock(&m_share->mutex);
            m_share->handle = nullptr;
        }
        stop();
        // The device goes with the last reference, which the queued work holds.
        // Moved into the work, never copied: the last reference is dropped on
        // the sound thread, however soon it runs.
        SoundThread::instance().run([device = std::move(m_device)]() mutable { device.reset(); });
    }

    QIODevice* start() override
    {
        int generation = 0;
        {
            QMutexLocker lock(&m_share->mutex);
            m_share->bytes.clear();
            generation = ++m_share->generation;
            m_share->running = true;
        }
        const auto device = m_device;
        const auto share = m_share;
        const bool input = m_input;
        const int sample_rate = m_sample_rate;
        SoundThread::instance().run([device, share, input, sample_rate, generation] {
            share->no_device = false;
            if (!device->made() && !make_device(*device, input, sample_rate, share)) {
                share->no_device = true;
                tell_ended(share, generation);
                return;
            }
            device->generation = generation;
            if (!start_device(*device, share)) {
                device->generation = -1;
                if (device->input != nullptr) device->input->stop();
                if (device->output != nullptr) device->output->stop();
                tell_ended(share, generation);
            }
        });
        return m_stream.get();
    }

    void stop() override
    {
        m_share->running = false;
        const auto device = m_device;
        SoundThread::instance().run([device] {
            device->generation = -1;
            if (device->input != nullptr) device->input->stop();
            if (device->output != nullptr) device->output->stop();
        });
    }

    bool stopped() const override { return !m_share->running; }
    int period_size() const override { return m_share->period; }
    qint64 bytes_free() const override { return m_input ? 0 : m_stream->bytes_free(); }
    void set_ended(std::function<void()> ended) override { m_share->ended = std::move(ended); }
    bool found_no_device() const override { return m_share->no_device; }

private:
    std::shared_ptr<LineShare> m_share;
    std::shared_ptr<LineDevice> m_device;  // used on the sound thread only
    std::unique_ptr<LineStream> m_stream;
    const bool m_input;
    const int m_sample_rate;
};

// --- Loops ----------------------------------------------------------------------------------------

// A loop's sound, on the sound thread.
struct LoopSound {
    std::unique_ptr<QSound> sound;
    ~LoopSound()
    {
        if (sound == nullptr) return;
        sound.reset();
        SoundThread::instance().count_teardown();
    }
};

// Who a loop tells that it cannot sound: an object on the loop's thread,
// cleared (under the mutex) before it goes.
struct LoopTell {
    QMutex mutex;
    QObject* context = nullptr;
    std::function<void()> failed;  // used on the context's thread
};

class Loop : public SoundLoop {
public:
    explicit Loop(const QString& path)
        : m_sound(std::make_shared<LoopSound>()), m_tell(std::make_shared<LoopTell>()), m_context(new QObject)
    {
        m_tell->context = m_context;
        const auto sound = m_sound;
        SoundThread::instance().run([sound, path] {
            sound->sound = std::make_unique<QSound>(path);
            sound->sound->setLoops(QSound::Infinite);
        });
    }
    ~Loop() override
    {
        {
            QMutexLocker lock(&m_tell->mutex);
            m_tell->context = nullptr;
        }
        m_tell->failed = nullptr;
        delete m_context;
        // Moved into the work, never copied: the last reference is dropped on
        // the sound thread, however soon it runs.
        SoundThread::instance().run([sound = std::move(m_sound)]() mutable { sound.reset(); });
    }
    void play() override
    {
        const auto sound = m_sound;
        const auto tell = m_tell;
        SoundThread::instance().run([sound, tell] {
            if (!QAudioDeviceInfo::defaultOutputDevice().isNull() && sound->sound != nullptr) {
                sound->sound->play();
                return;
            }
            qCInfo(lc_sound_module) << "a loop cannot sound: no audio output device";
            QMutexLocker lock(&tell->mutex);
            if (tell->context != nullptr) {
                QMetaObject::invokeMethod(
                    tell->context, [tell] { if (tell->failed) tell->failed(); }, Qt::QueuedConnection);
            }
        });
    }
    void stop() override
    {
        const auto sound = m_sound;
        SoundThread::instance().run([sound] { sound->sound->stop(); });
    }
    void set_failed(std::function<void()> failed) override { m_tell->failed = std::move(failed); }

private:
    std::shared_ptr<LoopSound> m_sound;  // used on the sound thread only
    std::shared_ptr<LoopTell> m_tell;
    QObject* m_context;
};

class Devices : public SoundDevices {
public:
    SoundLine* line(bool input, int sample_rate) override { return new Line(input, sample_rate); }
    SoundLoop* loop(const QString& path) override { return new Loop(path); }
    void teardown_counts(int& all, int& on_gui_thread) const override
    {
        SoundThread::instance().teardown_counts(all, on_gui_thread);
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT SoundDevices* pyravue_sound_devices()
{
    static Devices devices;
    return &devices;
}
