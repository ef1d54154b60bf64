#include "sources/thread_recorder.h"

#include "shell/shown_text.h"
#include "shell/system_reason.h"
#include "sources/ir_net_device.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

ThreadRecorder::ThreadRecorder(IRNetDevice* device)
    : m_device(device->recorder_gate()), m_name(device->get_ir_name()), m_settings_key(device->record_settings_key())
{
}

ThreadRecorder::~ThreadRecorder()
{
    stop();
}

QString ThreadRecorder::low_space_text()
{
    return QCoreApplication::translate("IRNetDevice",
                                       "The free disk space less than 2GB. Please re-select another storage disk!");
}

QString ThreadRecorder::no_frames_text()
{
    return QCoreApplication::translate("IRNetDevice", "相机没有发送画面，没有可保存的录像！");
}

QString ThreadRecorder::no_frames_to_start_text()
{
    return QCoreApplication::translate("IRNetDevice", "相机没有发送画面，无法开始录像！");
}

QString ThreadRecorder::nothing_recorded_text()
{
    return QCoreApplication::translate("IRNetDevice", "录像在录下画面之前已停止，没有保存录像");
}

void ThreadRecorder::notify_frame()
{
    QMutexLocker lock(&m_mutex);
    m_pending = true;
    m_cond.wakeAll();
}

void ThreadRecorder::request_stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop.store(true);
    m_cond.wakeAll();
}

void ThreadRecorder::stop()
{
    request_stop();
    wait();
}

bool ThreadRecorder::wait_frame()
{
    QMutexLocker lock(&m_mutex);
    while (!m_pending && !m_stop.load()) {
        m_cond.wait(&m_mutex);
    }
    m_pending = false;
    return !m_stop.load();
}

bool ThreadRecorder::wait_ms(int ms)
{
    QMutexLocker lock(&m_mutex);
    if (!m_stop.load()) {
        m_cond.wait(&m_mutex, ulong(ms));
    }
    return !m_stop.load();
}

int64_t ThreadRecorder::elapsed_ms()
{
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

namespace {

// Why a recording's file could not be started: the place refuses it, else
// the system's reason `error` for its failed opening. The file is unnamed
// when its day folder (for `at`) could not be made under `folder`.
QString refusal_of(const QString& file, const QString& folder, const QDateTime& at, int error)
{
    return file.isEmpty() ? shown_text::save_refusal_making_folders(RecordFile::day_folder(folder, at) +
                                                                     QStringLiteral("/recording"))
                          : shown_text::write_failure(file, error);
}

}  // namespace

bool ThreadRecorder::open_run(double fps)
{
    if (m_previous.valid()) {
        m_previous.wait();
        // Stopped meanwhile: the run ends without a file, and unrefused.
        if (stopped()) {
            return false;
        }
    }
    m_open_asked = true;
    m_clock.start();
    m_kept_earlier.clear();
    m_kept_earlier_ms = 0;
    m_last_file_ms = 0;
    m_run_held_ms = 0;
    m_file_held_ms = 0;
    m_file_spans = 0;
    m_last_told = -1;
    m_write_failure.clear();
    const QString sn = m_name;
    m_settings = RecordSettings::read(m_settings_key);
    m_fps = fps;
    m_logged_large_frame = false;
    qCInfo(lc_source) << "capture save path:" << m_settings.path << "file size:" << m_settings.size_limit_bytes
                      << "unlimited:" << m_settings.unlimited << "duration:" << m_settings.duration_minutes
                      << "stop mode:" << m_settings.stop_when_full << "type:" << m_settings.file_type
                      << "fps:" << fps;
    const QDateTime now = QDateTime::currentDateTime();
    record_claim::Claim claim = RecordFile::make_file_name(m_settings.path, sn, m_settings.file_type, now);
    m_file_name = claim.path();
    qCInfo(lc_source) << "capture file name:" << m_file_name;
    void* frame = nullptr;
    void* paint = nullptr;
    with_device([&](IRNetDevice* device) {
        frame = device->get_ir_data();
        paint = device->get_ir_paint();
    });
    errno = 0;
    // A claim the run does not begin on goes with its file.
    if (!m_file.begin(frame, paint, m_settings.file_type, fps) || !m_file.start_record(std::move(claim), fps)) {
        const QString reason = refusal_of(m_file_name, m_settings.path, now, errno);
        // No file name when its dated folder could not be made: the folder is named.
        qCWarning(lc_source) << "recording not started:" << (m_file_name.isEmpty() ? m_settings.path : m_file_name)
                             << reason;
        with_device([&reason](IRNetDevice* device) {
            emit device->sig_start_capture();
            emit device->sig_capture_status(system_reason::worded(reason), 2);
        });
        return false;
    }
    m_opened = true;
    return true;
}

bool ThreadRecorder::check_free_space()
{
    const float free_gb = record_free_space_gb(m_settings.path);
    if (free_gb < 0.0f || free_gb >= kRecordMinFreeGb) {
        return true;
    }
    if (m_settings.stop_when_full) {
        qCInfo(lc_source) << "recording stops: the disk is full";
        with_device([](IRNetDevice* device) { emit device->sig_capture_status(low_space_text(), -1); });
        return false;
    }
    with_device([this](IRNetDevice* device) { emit device->sig_delete_old_video(m_settings.path, m_file_name); });
    return true;
}

bool ThreadRecorder::switch_if_full()
{
    if (!m_file.is_file_full(m_settings.size_limit_bytes)) {
        return true;
    }
    if (!m_logged_large_frame && m_file.frame_bytes_bound() > m_settings.size_limit_bytes) {
        m_logged_large_frame = true;
        qCWarning(lc_source) << "a frame of" << m_file.frame_bytes_bound() << "bytes is larger than the file size limit"
                             << m_settings.size_limit_bytes << ": one frame per file";
    }
    return roll_over(false);
}

bool ThreadRecorder::switch_if_picture_changed()
{
    if (!m_file.header_changed()) {
        return true;
    }
    qCInfo(lc_source) << "the camera's picture changed (size, lens, range or calibration): the recording goes on "
                         "in a new file";
    return roll_over(true);
}

bool ThreadRecorder::close_file()
{
    // The frames' own spans: after a roll-over the first frame's span
    // begins in the file before.
    if (m_rate_from_frames && m_file_spans > 0 && m_file_held_ms > 0) {
        m_file.set_rate(m_file_spans * 1000.0 / double(m_file_held_ms));
    }
    m_closed_file_ms = m_file_held_ms;
    m_file_held_ms = 0;
    m_file_spans = 0;
    return m_file.stop_record();
}

bool ThreadRecorder::roll_over(bool begin_anew)
{
    const QString full = m_file.path();
    errno = 0;
    const bool kept = close_file();
    if (m_file.close_failed()) {
        // The run goes on in a new file; the one that did not close whole is
        // told now, as it would be at the end of the run.
        const QString reason = shown_text::write_failure(full, errno);
        qCWarning(lc_source) << "recording not saved whole at a roll-over:" << full << reason;
        with_device([&](IRNetDevice* device) {
            emit device->sig_capture_status(not_closed_text(full, system_reason::worded(reason)), -1);
        });
    } else if (kept) {
        m_kept_earlier = full;
        m_kept_earlier_ms = m_closed_file_ms;
    }
    const QDateTime now = QDateTime::currentDateTime();
    bool begun = true;
    if (begin_anew) {
        void* frame = nullptr;
        void* paint = nullptr;
        with_device([&](IRNetDevice* device) {
            frame = device->get_ir_data();
            paint = device->get_ir_paint();
        });
        begun = m_file.begin(frame, paint, m_settings.file_type, m_fps);
    }
    // No name is claimed for a writer that could not begin.
    record_claim::Claim claim;
    if (begun) {
        claim = RecordFile::make_file_name(m_settings.path, m_name, m_settings.file_type, now);
    }
    m_file_name = claim.path();
    errno = 0;
    if (!begun || !m_file.start_record(std::move(claim), m_fps)) {
        const QString reason = begun ? refusal_of(m_file_name, m_settings.path, now, errno) : QString();
        qCWarning(lc_source) << "recording file not switched:" << m_file_name << reason;
        with_device([&reason](IRNetDevice* device) {
            emit device->sig_capture_status(system_reason::worded(reason), 3);
        });
        return false;
    }
    return true;
}

ThreadRecorder::Frame ThreadRecorder::record_frame(int64_t covered_ms)
{
    // The size is asked before the picture is read: a change between the
    // two is refused by the writer and taken at the next frame.
    if (!switch_if_picture_changed()) {
        return Frame::Failed;
    }
    if (m_file.record_one_frame()) {
        m_run_held_ms += covered_ms;
        m_file_held_ms += covered_ms;
        m_file_spans += covered_ms > 0 ? 1 : 0;
        return Frame::Recorded;
    }
    if (m_file.fault() != RecordFile::Fault::Disk) {
        return Frame::Skipped;
    }
    m_failed_file = m_file.path();
    m_failed_file_ms = m_file_held_ms;
    m_write_failure = shown_text::write_failure(m_failed_file, m_file.fault_error());
    return Frame::Failed;
}

bool ThreadRecorder::tell_time()
{
    const int64_t seconds = m_run_held_ms / 1000;
    if (seconds == m_last_told) {
        return true;
    }
    m_last_told = seconds;
    emit_time(seconds);
    // A drive pulled or unmounted may take writes without a fault: the file
    // is looked for once a second. Gone, it holds nothing.
    const QString file = m_file.path();
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        m_failed_file = file;
        m_failed_file_ms = 0;
        m_write_failure = shown_text::write_failure(file, ENOENT);
        return false;
    }
    return true;
}

void ThreadRecorder::emit_time(int64_t seconds)
{
    const QString time =
        QString::asprintf("%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    with_device([&time](IRNetDevice* device) { emit device->sig_capture_status(time, 0); });
}

QString ThreadRecorder::write_failed_text(const QString& file, int64_t seconds, const QString& reason)
{
    const QString text = QCoreApplication::translate("IRNetDevice", "录像写入失败，录像已停止：%1\n文件中保存了 %2 秒的录像")
                             .arg(file)
                             .arg(seconds);
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

QString ThreadRecorder::not_closed_text(const QString& file, const QString& reason)
{
    const QString text = QCoreApplication::translate("IRNetDevice", "录像文件没有完整保存：%1").arg(file);
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

void ThreadRecorder::finish()
{
    const QString file = m_file.path();
    errno = 0;
    // No file open (the next one could not be made): the run is told by the
    // file before it.
    const bool kept = close_file() && !file.isEmpty();
    const int error = errno;
    // A last file that got no frame (the camera stalled after a roll-over)
    // is dropped: the run is told by the file before it, if it kept one.
    const QString last = kept ? file : m_kept_earlier;
    m_last_file_ms = kept ? m_closed_file_ms : m_kept_earlier_ms;
    const bool run_kept = kept || !m_kept_earlier.isEmpty();
    // A file whose folder went while it was written, or that the clean-up
    // took once closed, is gone all the same.
    const bool whole =
        (!kept || !m_file.close_failed()) && (last.isEmpty() || QFileInfo::exists(last));
    m_file.end();
    // A run that lost frames is never told as saved.
    const bool failed = !m_write_failure.isEmpty();
    m_ended_whole = m_opened && run_kept && whole && !failed;
    m_last_file = last;
    // The earlier file's only fault can be that it is gone; the errno left
    // by closing the dropped file is not its.
    const QString reason = whole ? QString() : shown_text::write_failure(last, kept ? error : ENOENT);
    // Refused at its start, the run was told so then; stopped before its
    // start (a previous run still closing, an H.264 rate not yet measured),
    // it made no file.
    QString told;
    if (!m_opened) {
        if (!m_open_asked) {
            qCInfo(lc_source) << "recording stopped before a picture was recorded";
            told = nothing_recorded_text();
        }
    } else if (failed) {
        qCWarning(lc_source) << "recording ended: frames not written to" << m_failed_file << m_write_failure
                             << "; it holds" << m_failed_file_ms << "ms";
        told = write_failed_text(m_failed_file, m_failed_file_ms / 1000, system_reason::worded(m_write_failure));
    } else if (!run_kept) {
        // A camera sending pictures now had none recorded only because the
        // run was stopped first (a slow disk still opening its file).
        bool sending = false;
        with_device([&sending](IRNetDevice* device) {
            sending = device->is_connected() && !device->is_waiting_for_frames();
        });
        qCInfo(lc_source) << "recording ended without a frame to keep; the camera sends pictures:" << sending;
        told = sending ? nothing_recorded_text() : no_frames_text();
    } else if (!whole) {
        qCWarning(lc_source) << "recording not saved whole:" << last << reason;
        told = not_closed_text(last, system_reason::worded(reason));
    } else {
        qCInfo(lc_source) << "recording saved:" << last << "holds" << held_seconds() << "s";
    }
    with_device([&](IRNetDevice* device) {
        if (!told.isEmpty()) {
            emit device->sig_capture_status(told, -1);
        }
        emit device->sig_stop_capture();
    });
}
