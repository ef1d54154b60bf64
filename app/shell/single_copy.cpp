#include "shell/single_copy.h"

#include "shell/shell_log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <sys/un.h>

namespace {

const char kLockName[] = "pyravue.lock";
const QByteArray kForward = QByteArrayLiteral("forward\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kRetryMs = 100;
// A request is one short line: anything longer is no request of ours.
constexpr qint64 kMaxRequest = 64;

}  // namespace

SingleCopy::SingleCopy(const QString& settings_folder, QObject* parent)
    : QObject(parent), m_folder(settings_folder), m_lock(QDir(settings_folder).filePath(QLatin1String(kLockName)))
{
    // Never stale by age: only a lock whose process is gone is taken over.
    m_lock.setStaleLockTime(0);
}

SingleCopy::~SingleCopy()
{
    if (m_server) {
        m_server->close();
    }
}

QString SingleCopy::server_name(const QString& settings_folder)
{
    const QByteArray folder = QDir(settings_folder).absolutePath().toUtf8();
    const QString name =
        QStringLiteral("pyravue-") +
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(20));
    // A bare name is a socket in the temporary folder; where that path would
    // not fit a socket address, the socket goes into /tmp.
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + name);
    if (size_t(path.size()) < sizeof(sockaddr_un::sun_path)) {
        return name;
    }
    return QStringLiteral("/tmp/") + name;
}

bool SingleCopy::lock_names_owner()
{
    qint64 pid = 0;
    QString host;
    QString app;
    return m_lock.getLockInfo(&pid, &host, &app) && pid > 0;
}

SingleCopy::Taken SingleCopy::take_ownerless_lock()
{
    // Held while the lock is checked, removed and taken again, so that two
    // starts never remove a lock one of them has just taken.
    const QString path = QDir(m_folder).filePath(QLatin1String(kLockName));
    QLockFile removing(path + QStringLiteral(".rmlock"));
    removing.setStaleLockTime(0);
    if (!removing.tryLock(kRetryMs)) {
        return Taken::Retry;
    }
    if (lock_names_owner()) {
        return Taken::Retry;
    }
    qCWarning(lcShell, "the lock %s names no owner: taken over", qPrintable(path));
    if (!m_lock.removeStaleLockFile() || !m_lock.tryLock(0)) {
        return Taken::Unlockable;
    }
    return Taken::Locked;
}

SingleCopy::Start SingleCopy::claim(int wait_ms)
{
    QDir().mkpath(m_folder);
    const QDeadlineTimer deadline(wait_ms);
    // A lock naming no owner (empty, other text, a folder) twice in a row,
    // a retry apart, is no copy writing its lock: nothing else frees it.
    bool ownerless_before = false;
    for (;;) {
        if (m_lock.tryLock(0)) {
            listen();
            return Start::First;
        }
        Taken taken = Taken::Retry;
        if (m_lock.error() == QLockFile::LockFailedError) {
            const bool ownerless = !lock_names_owner();
            if (ownerless && ownerless_before) {
                taken = take_ownerless_lock();
            }
            ownerless_before = ownerless;
        } else {
            taken = Taken::Unlockable;
        }
        if (taken == Taken::Locked) {
            listen();
            return Start::First;
        }
        if (taken == Taken::Unlockable) {
            qCWarning(lcShell, "cannot lock the settings folder %s (error %d): no check for another copy",
                      qPrintable(m_folder), int(m_lock.error()));
            return Start::First;
        }
        if (ask_running_copy(int(qMax<qint64>(kRetryMs, deadline.remainingTime())))) {
            qCInfo(lcShell, "another copy uses the settings folder %s: its window is brought forward",
                   qPrintable(m_folder));
            return Start::HandedOver;
        }
        if (deadline.hasExpired()) {
            qCWarning(lcShell, "another copy holds the settings folder %s and does not answer", qPrintable(m_folder));
            return Start::Failed;
        }
        // The running copy may be starting (not listening yet) or just ending.
        QThread::msleep(kRetryMs);
    }
}

bool SingleCopy::listen()
{
    const QString name = server_name(m_folder);
    // A socket file left by a copy that died; the lock says none listens.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qCWarning(lcShell, "cannot listen for later starts on %s: %s", qPrintable(name),
                  qPrintable(m_server->errorString()));
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleCopy::on_new_connection);
    return true;
}

bool SingleCopy::ask_running_copy(int wait_ms)
{
    QLocalSocket socket;
    socket.connectToServer(server_name(m_folder));
    if (!socket.waitForConnected(qMin(wait_ms, 1000))) {
        return false;
    }
    socket.write(kForward);
    if (!socket.waitForBytesWritten(wait_ms)) {
        return false;
    }
    const QDeadlineTimer deadline(wait_ms);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
    return socket.readLine(kMaxRequest) == kAnswer;
}

void SingleCopy::on_new_connection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest) socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(kMaxRequest);
            if (request != kForward) {
                qCWarning(lcShell, "a later start sent an unknown request");
                socket->abort();
                return;
            }
            socket->write(kAnswer);
            socket->disconnectFromServer();
            emit sig_come_forward();
        });
    }
}
