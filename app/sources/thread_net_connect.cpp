/*
 * Builds, connects and registers one camera stream on its own thread; every failure releases the
 * stream it made and leaves the id at 0.
 */
#include "sources/thread_net_connect.h"

#include "sources/camera_streams.h"
#include "wirereel.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

ThreadNetConnect::ThreadNetConnect(const QString& address, QObject* parent) : QThread(parent), m_address(address)
{
}

void ThreadNetConnect::run()
{
    void* stream = nullptr;
    int id = 0;
    if (!wirereel_init(&stream) || stream == nullptr) {
        qCWarning(lc_source) << "camera stream not made for" << m_address;
    } else if (!wirereel_connect(stream, m_address.toLatin1().constData())) {
        qCWarning(lc_source) << "camera not reached at" << m_address;
        wirereel_uninit(&stream);
    } else {
        // The camera window's source takes it by this id.
        id = camera_streams().add(stream);
        // 0 is the failure result, so the stream is released as in the other failed branches.
        if (id == 0) {
            wirereel_uninit(&stream);
        }
    }
    m_camera_id.store(id);
}
