/*
 * Keeps a process-wide registry, under one mutex, of the camera each owner pointer holds. hold
 * replaces an owner's entry, release erases it, and may_move_to reads the other owners' entries.
 */
#include "sources/open_cameras.h"

#include <QMutexLocker>
#include <QRegularExpression>

OpenCameras& OpenCameras::instance()
{
    static OpenCameras cameras;
    return cameras;
}

void OpenCameras::hold(const void* owner, const Camera& camera)
{
    QMutexLocker lock(&m_mutex);
    m_cameras[owner] = camera;
}

void OpenCameras::release(const void* owner)
{
    QMutexLocker lock(&m_mutex);
    m_cameras.erase(owner);
}

bool OpenCameras::is_unique_mac(const QString& mac)
{
    QString digits = mac;
    // Separators go first, so "00:00:00:00:00:00" becomes twelve zeros and "ff-ff-ff-ff-ff-ff"
    // twelve f's, and neither is unique.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]")));
    if (digits.isEmpty()) {
        return false;
    }
    const bool zeros = digits.count(QLatin1Char('0')) == digits.size();
    const bool ones = digits.count(QLatin1Char('f'), Qt::CaseInsensitive) == digits.size();
    return !zeros && !ones;
}

bool OpenCameras::may_move_to(const void* owner, const Camera& own, const Camera& found) const
{
    if (found.address.isEmpty() || found.sn != own.sn) {
        return false;
    }
    const bool by_mac = is_unique_mac(own.mac);
    if (by_mac && found.mac.compare(own.mac, Qt::CaseInsensitive) != 0) {
        return false;
    }
    // Without a unique MAC of its own, a move rests on the serial number alone: it is refused when
    // that serial is empty, or when the found camera reports a unique MAC.
    if (!by_mac && (own.sn.isEmpty() || is_unique_mac(found.mac))) {
        return false;
    }
    QMutexLocker lock(&m_mutex);
    for (const auto& [other, camera] : m_cameras) {
        if (other == owner) {
            continue;
        }
        if (camera.address == found.address) {
            return false;
        }
        if (by_mac ? camera.mac.compare(own.mac, Qt::CaseInsensitive) == 0 : camera.sn == own.sn) {
            return false;
        }
    }
    return true;
}
