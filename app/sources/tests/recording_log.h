// What a camera source tells its window about a recording (status texts,
// the end of the run, the closed file), taken on the test's thread queued,
// as the window takes it.
#pragma once

#include "sources/ir_net_device.h"

#include <QList>
#include <QObject>
#include <QStringList>

struct RecordingLog : QObject {
    QList<int> status;
    QStringList texts;
    int stopped = 0;
    int closed = 0;
    bool closed_whole = false;
    QString closed_file;
    int closed_seconds = -1;
    explicit RecordingLog(IRNetDevice* device)
    {
        connect(
            device, &IRNetDevice::sig_capture_status, this,
            [this](const QString& text, int n) {
                texts << text;
                status << n;
            },
            Qt::QueuedConnection);
        connect(device, &IRNetDevice::sig_stop_capture, this, [this] { ++stopped; }, Qt::QueuedConnection);
        connect(
            device, &IRNetDevice::sig_recording_closed, this,
            [this](bool whole, const QString& file, int seconds) {
                ++closed;
                closed_whole = whole;
                closed_file = file;
                closed_seconds = seconds;
            },
            Qt::QueuedConnection);
    }
    QStringList messages() const
    {
        QStringList shown;
        for (int i = 0; i < status.size(); ++i) {
            if (status[i] != 0) {
                shown << texts[i];
            }
        }
        return shown;
    }
    // The last elapsed time shown, in seconds.
    int shown_seconds() const
    {
        for (int i = status.size() - 1; i >= 0; --i) {
            if (status[i] == 0) {
                const QStringList parts = texts[i].split(':');
                return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
            }
        }
        return 0;
    }
};

