// The cameras the program's windows hold open, by the stream each window
// owns: what a reconnecting window asks before it follows a discovery reply
// to another address, as two cameras may share a serial number (or have
// none) and report no MAC of their own.
#pragma once

#include <QMutex>
#include <QString>
#include <map>

class OpenCameras {
public:
    struct Camera {
        QString address;
        QString sn;
        QString mac;
    };

    static OpenCameras& instance();

    // `owner` (a window's stream) holds `camera`, replacing what it held.
    void hold(const void* owner, const Camera& camera);
    void release(const void* owner);

    // Whether a camera answering from `found` can only be the camera
    // `owner` lost (`own`): never an address another window holds; a
    // unique MAC that matches, or else a serial number no other window has.
    bool may_move_to(const void* owner, const Camera& own, const Camera& found) const;

    // A MAC that names one device: not empty, not all zeros or all ones.
    static bool is_unique_mac(const QString& mac);

private:
    mutable QMutex m_mutex;
    std::map<const void*, Camera> m_cameras;
};
