// The module pyravue_sound: the sound devices on the multimedia library,
// loaded by sound_devices() when the program first sounds.
#include "views/sound_devices.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QLoggingCategory>
#include <QSound>

#include <memory>

Q_LOGGING_CATEGORY(lc_sound_module, "pyravue.view.sound")

namespace {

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

template <class Device>
class DeviceLine : public SoundLine {
public:
    DeviceLine(const QAudioDeviceInfo& info, const QAudioFormat& format, bool is_unsigned)
        : m_device(info, format), m_unsigned(is_unsigned)
    {
        m_device.setVolume(1.0);
    }
    QIODevice* start() override
    {
        QIODevice* stream = m_device.start();
        if (stream == nullptr || m_device.error() != QAudio::NoError) {
            qCWarning(lc_sound_module) << "the sound device refused to start:" << m_device.error();
            m_device.stop();
            return nullptr;
        }
        return stream;
    }
    void stop() override { m_device.stop(); }
    bool stopped() const override { return m_device.state() == QAudio::StoppedState; }
    int period_size() const override { return m_device.periodSize(); }
    qint64 bytes_free() const override;
    bool is_unsigned() const override { return m_unsigned; }

private:
    Device m_device;
    const bool m_unsigned;
};

template <>
qint64 DeviceLine<QAudioOutput>::bytes_free() const
{
    return m_device.bytesFree();
}

template <>
qint64 DeviceLine<QAudioInput>::bytes_free() const
{
    return 0;
}

class Loop : public SoundLoop {
public:
    explicit Loop(const QString& path) : m_sound(path) { m_sound.setLoops(QSound::Infinite); }
    void play() override { m_sound.play(); }
    void stop() override { m_sound.stop(); }

private:
    QSound m_sound;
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
        if (input) {
            return new DeviceLine<QAudioInput>(device, format, is_unsigned);
        }
        return new DeviceLine<QAudioOutput>(device, format, is_unsigned);
    }
    SoundLoop* loop(const QString& path) override { return new Loop(path); }
};

}  // namespace

extern "C" Q_DECL_EXPORT SoundDevices* pyravue_sound_devices()
{
    static Devices devices;
    return &devices;
}
