/*
 * Reads one camera's recording settings from the program configuration, keeping the defaults when
 * there is no configuration, and turns a drive's free bytes into gigabytes or into a refusal text
 * measured against kRecordMinFreeGb.
 */
#include "sources/record_settings.h"

#include "shell/data_config.h"
#include "shell/disk_space.h"

#include <QRegularExpression>

namespace {

constexpr int64_t kMiB = 1048576;
constexpr int kDefaultSizeMb = 100;

}  // namespace

int64_t RecordSettings::parse_size_limit(const QString& text)
{
    const int at = text.indexOf(QLatin1String("MB"));
    bool ok = false;
    const qint64 mb = at < 0 ? 0 : text.left(at).trimmed().toLongLong(&ok);
    // For example, "250 MB" gives 250 × 1048576 bytes, while "0MB", "-5MB" or "abc" fall back to
    // 100 MiB.
    return (ok && mb > 0 ? mb : kDefaultSizeMb) * kMiB;
}

int RecordSettings::file_type_of(int stored)
{
    return stored == H264 || stored == Avi ? stored : Irv;
}

RecordSettings RecordSettings::read(const QString& sn)
{
    const DataConfig* config = DataConfig::instance();
    RecordSettings s;
    if (config == nullptr) {
        return s;
    }
    s.path = config->get_record_path(sn);
    s.size_limit_bytes = parse_size_limit(config->get_record_file_size(sn));
    s.frequency = config->get_record_frequency(sn);
    s.unlimited = config->get_record_unlimit(sn);
    s.duration_minutes = config->get_record_duration(sn);
    // A stored duration of zero or less becomes 100 minutes, the same as the struct's default.
    if (s.duration_minutes < 1) {
        s.duration_minutes = 100;
    }
    s.stop_when_full = config->get_record_stop_mode(sn);
    s.file_type = file_type_of(config->get_record_file_type(sn));
    return s;
}

float record_free_space_gb(const QString& path)
{
    const qint64 free = free_bytes_for(path);
    // An unknown figure (-1) stays negative; 2^30 bytes count as one gigabyte.
    return free < 0 ? -1.0f : float(double(free) / (1024.0 * 1024.0 * 1024.0));
}

QString record_folder_refusal(const QString& folder)
{
    return record_space_refusal(folder, free_bytes_for(folder));
}

namespace {

qint64 min_free_bytes()
{
    return qint64(double(kRecordMinFreeGb) * 1024.0 * 1024.0 * 1024.0);
}

}  // namespace

bool record_space_short(qint64 free)
{
    // A negative figure means unknown, and it counts as not short.
    return free >= 0 && free < min_free_bytes();
}

QString record_space_refusal(const QString& folder, qint64 free)
{
    return space_refusal(folder, free, min_free_bytes());
}
