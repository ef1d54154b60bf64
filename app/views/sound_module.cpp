// The module pyravue_sound: the sound devices on the multimedia library,
// loaded by sound_devices() when the program first sounds.
//
// Every multimedia object is made, played, stopped and torn down on one
// sound thread of the module's own: they start and join the audio server
// client's threads, which the GUI thread never waits for. The objects the
// callers hold are handles whose calls are queued to that thread, in order.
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
    QIODevice* reader = nullptr;   // input: the handle's stream, told when sound comes
    std::atomic<bool> running{false};
    std::atomic<int> generation{0};  // of the handle's last start
    std::atomic<int> period{0};
    int capacity = 0;              // output: bytes the handle takes ahead of the device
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
// what the handle wrote.
class PullSource : public QIODevice {
public:
    explicit PullSource(std::shared_ptr<LineShare> share) : m_share(std::move(share)) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 length) override { return take(*m_share, data, length); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<LineShare> m_share;
};

// A line's device, on the sound thread.
struct LineDevice {
    std::unique_ptr<QAudioInput> input;
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<PullSource> source;
    int generation = -1;  // of the start the device runs, -1 once stopped

    ~LineDevice()
    {
        const bool had = input != nullptr || output != nullptr;
        input.reset();
        output.reset();
        source.reset();
        if (had) SoundThread::instance().count_teardown();
    }
};

// A device that stops on its own ends the start it ran; a stop the handle
// asked for, or a stop of an earlier start, says nothing.
void watch_state(QAudio::State state, QAudio::Error error, int generation, LineShare& share)
{
    if (state != QAudio::StoppedState || generation != share.generation) return;
    qCWarning(lc_sound_module) << "the sound device stopped:" << error;
    share.running = false;
}

class Line : public SoundLine {
public:
    Line(bool input, const QAudioDeviceInfo& info, const QAudioFormat& format, bool is_unsigned)
        : m_share(std::make_shared<LineShare>()), m_device(std::make_shared<LineDevice>()), m_input(input),
          m_unsigned(is_unsigned)
    {
        // Half a second of sound ahead of the device.
        m_share->capacity = std::max(format.sampleRate() / 2, 1);
        m_stream = std::make_unique<LineStream>(m_share);
        m_stream->open((input ? QIODevice::ReadOnly : QIODevice::WriteOnly) | QIODevice::Unbuffered);
        if (input) {
            m_share->reader = m_stream.get();
        }
        const auto device = m_device;
        const auto share = m_share;
        SoundThread::instance().run([device, share, input, info, format] {
            if (input) {
                device->input = std::make_unique<QAudioInput>(info, format);
                device->input->setVolume(1.0);
                QAudioInput* audio = device->input.get();
                LineDevice* const d = device.get();
                QObject::connect(audio, &QAudioInput::stateChanged, audio, [audio, d, share](QAudio::State state) {
                    watch_state(state, audio->error(), d->generation, *share);
                });
            } else {
                device->output = std::make_unique<QAudioOutput>(info, format);
                device->output->setVolume(1.0);
                device->source = std::make_unique<PullSource>(share);
                device->source->open(QIODevice::ReadOnly);
                QAudioOutput* audio = device->output.get();
                LineDevice* const d = device.get();
                QObject::connect(audio, &QAudioOutput::stateChanged, audio, [audio, d, share](QAudio::State state) {
                    watch_state(state, audio->error(), d->generation, *share);
                });
            }
        });
    }

    ~Line() override
    {
        {
            QMutexLocker lock(&m_share->mutex);
            m_share->reader = nullptr;
        }
        stop();
        // The device goes with the last reference, which the queued work holds.
        // Moved into the work, never copied: the last reference is dropped on
        // the sound thread, however soon it runs.
        SoundThread::instance().run([device = std::move(m_device)]() mutable { device.reset(); });
    }

    QIODevice* start() override
    {
        {
            QMutexLocker lock(&m_share->mutex);
            m_share->bytes.clear();
        }
        const int generation = ++m_share->generation;
        m_share->running = true;
        const auto device = m_device;
        const auto share = m_share;
        SoundThread::instance().run([device, share, generation] {
            device->generation = generation;
            if (device->input != nullptr) {
                QIODevice* stream = device->input->start();
                if (stream == nullptr || device->input->error() != QAudio::NoError) {
                    refused(device->input->error(), generation, *share);
                    device->generation = -1;
                    device->input->stop();
                    return;
                }
                QObject::connect(stream, &QIODevice::readyRead, stream, [stream, share] {
                    const QByteArray got = stream->readAll();
                    if (got.isEmpty()) return;
                    QMutexLocker lock(&share->mutex);
                    share->bytes.append(got);
                    if (share->reader != nullptr) {
                        QIODevice* reader = share->reader;
                        QMetaObject::invokeMethod(reader, [reader] { emit reader->readyRead(); }, Qt::QueuedConnection);
                    }
                });
            } else if (device->output != nullptr) {
                device->output->start(device->source.get());
                if (device->output->error() != QAudio::NoError) {
                    refused(device->output->error(), generation, *share);
                    device->generation = -1;
                    device->output->stop();
                    return;
                }
                share->period = device->output->periodSize();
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
    bool is_unsigned() const override { return m_unsigned; }

private:
    static void refused(QAudio::Error error, int generation, LineShare& share)
    {
        qCWarning(lc_sound_module) << "the sound device refused to start:" << error;
        if (generation == share.generation) share.running = false;
    }

    std::shared_ptr<LineShare> m_share;
    std::shared_ptr<LineDevice> m_device;  // used on the sound thread only
    std::unique_ptr<LineStream> m_stream;
    const bool m_input;
    const bool m_unsigned;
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

class Loop : public SoundLoop {
public:
    explicit Loop(const QString& path) : m_sound(std::make_shared<LoopSound>())
    {
        const auto sound = m_sound;
        SoundThread::instance().run([sound, path] {
            sound->sound = std::make_unique<QSound>(path);
            sound->sound->setLoops(QSound::Infinite);
        });
    }
    ~Loop() override
    {
        // Moved into the work, never copied: the last reference is dropped on
        // the sound thread, however soon it runs.
        SoundThread::instance().run([sound = std::move(m_sound)]() mutable { sound.reset(); });
    }
    void play() override
    {
        const auto sound = m_sound;
        SoundThread::instance().run([sound] { sound->sound->play(); });
    }
    void stop() override
    {
        const auto sound = m_sound;
        SoundThread::instance().run([sound] { sound->sound->stop(); });
    }

private:
    std::shared_ptr<LoopSound> m_sound;  // used on the sound thread only
};

class Devices : public SoundDevices {
public:
    SoundLine* line(bool input, int sample_rate) override
    {
        const QAudioDeviceInfo device =
            input ? QAudioDeviceInfo::defaultInputDevice() : QAudioDeviceInfo::defaultOutputDevice();
        QAudioFormat format;
        bool is_unsigned = false;
        if (device.isNull() || !device_format(device, sample_rate, format, is_unsigned)) {
            return nullptr;
        }
        return new Line(input, device, format, is_unsigned);
    }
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
