// The recording settings of one camera, read once when a recorder starts,
// and the free space of the drive a recording folder is on.
#pragma once

#include <QString>

#include <cstdint>

struct RecordSettings {
    enum FileType { Irv = 0, H264 = 1, Avi = 2 };

    QString path;
    int64_t size_limit_bytes = 100 * 1048576LL;
    int frequency = 0;  // frames per second; 0 records every frame
    bool unlimited = false;
    int duration_minutes = 100;
    bool stop_when_full = false;
    int file_type = Irv;

    static RecordSettings read(const QString& sn);
    // "250MB" → 250 MiB; a text without "MB" or without a positive number
    // before it → 100 MiB.
    static int64_t parse_size_limit(const QString& text);
    // 1 H.264, 2 AVI, anything else the frame recording.
    static int file_type_of(int stored);
};

// Free gigabytes of the file system that holds path (its nearest existing
// parent when the folder is not made yet), as the user can write them;
// negative when unknown.
float record_free_space_gb(const QString& path);

// It asks free_bytes_for, and so the stand-in set_free_space_probe gives.

// Below this many free gigabytes recording neither starts nor goes on.
constexpr float kRecordMinFreeGb = 2.0f;

// Whether a known free figure is below kRecordMinFreeGb (false: unknown).
bool record_space_short(qint64 free);

// Why recordings may not go to `folder` (its free space is unknown or below
// kRecordMinFreeGb), translated; empty when they may.
QString record_folder_refusal(const QString& folder);
// The same for a free figure already known (-1: unknown).
QString record_space_refusal(const QString& folder, qint64 free);
