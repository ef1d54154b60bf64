#include "shell/single_copy.h"

#include "shell/shell_log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kLockName[] = "pyravue.lock";
const QByteArray kForward = QByteArrayLiteral("forward\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kRetryMs = 100;
// A request is one short line: anything longer is no request of ours.
constexpr qint64 kMaxRequest = 64;
// "/pyravue-" and 20 hex digits. The server binds a shorter name in the same
// folder first and renames it to this one.
constexpr int kSocketNameRoom = 9 + 20;

// Whether a socket with a name of ours fits a socket address in folder.
bool socket_fits(const QString& folder)
{
    return size_t(QFile::encodeName(folder).size()) + kSocketNameRoom < sizeof(sockaddr_un::sun_path);
}

// A folder that only this user reaches: this user's own, no link, neither
// group nor others may enter, read or write it.
bool is_private(const QString& folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The folder the sockets (and the locks of folders that cannot be locked)
// go into; empty when none is private.
QString private_folder()
{
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        if (socket_fits(runtime) && is_private(runtime)) {
            return runtime;
        }
        qCInfo(lcShell, "the runtime folder %s is not this user's alone or too deep: not used", qPrintable(runtime));
    }
    // Made by the first copy of this user, 0700; one that was there
    // already is used only when it is private.
    const QString temp = socket_fits(QDir::tempPath()) ? QDir::tempPath() : QStringLiteral("/tmp");
    const QString own = temp + QStringLiteral("/pyravue-") + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(own);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcShell, "cannot make the folder %s for the hand-over socket: %s", path.constData(),
                  std::strerror(errno));
        return QString();
    }
    if (!is_private(own)) {
        qCWarning(lcShell, "%s is not a folder of this user's alone: no hand-over socket there", path.constData());
        return QString();
    }
    return own;
}

}  // namespace

SingleCopy::SingleCopy(const QString& settings_folder, QObject* parent)
    : QObject(parent),
      m_folder(settings_folder),
      m_lock_path(QDir(settings_folder).filePath(QLatin1String(kLockName))),
      m_lock(std::make_unique<QLockFile>(m_lock_path))
{
    // Never stale by age: only a lock whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
}

SingleCopy::~SingleCopy()
{
    if (m_server) {
        m_server->close();
    }
}

QString SingleCopy::server_name(const QString& settings_folder)
{
    const QString folder = private_folder();
    if (folder.isEmpty()) {
        return QString();
    }
    const QByteArray settings = QDir(settings_folder).absolutePath().toUtf8();
    return folder + QStringLiteral("/pyravue-") +
           QString::fromLatin1(QCryptographicHash::hash(settings, QCryptographicHash::Sha1).toHex().left(20));
}

bool SingleCopy::lock_names_owner()
{
    qint64 pid = 0;
    QString host;
    QString app;
    return m_lock->getLockInfo(&pid, &host, &app) && pid > 0;
}

SingleCopy::Taken SingleCopy::take_ownerless_lock()
{
    // Held while the lock is checked, removed and taken again, so that two
    // starts never remove a lock one of them has just taken.
    const QString& path = m_lock_path;
    QLockFile removing(path + QStringLiteral(".rmlock"));
    removing.setStaleLockTime(0);
    if (!removing.tryLock(kRetryMs)) {
        return Taken::Retry;
    }
    if (lock_names_owner()) {
        return Taken::Retry;
    }
    qCWarning(lcShell, "the lock %s names no owner: taken over", qPrintable(path));
    if (!m_lock->removeStaleLockFile() || !m_lock->tryLock(0)) {
        return Taken::Unlockable;
    }
    return Taken::Locked;
}

SingleCopy::Taken SingleCopy::try_lock(bool* ownerless_before)
{
    if (m_lock->tryLock(0)) {
        return Taken::Locked;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        return Taken::Unlockable;
    }
    // A lock naming no owner (empty, other text, a folder) twice in a row,
    // a retry apart, is no copy writing its lock: nothing else frees it.
    const bool ownerless = !lock_names_owner();
    const bool take = ownerless && *ownerless_before;
    *ownerless_before = ownerless;
    return take ? take_ownerless_lock() : Taken::Retry;
}

SingleCopy::Start SingleCopy::claim(int wait_ms)
{
    QDir().mkpath(m_folder);
    m_name = server_name(m_folder);
    const QDeadlineTimer deadline(wait_ms);
    bool ownerless_before = false;
    for (;;) {
        const Taken taken = try_lock(&ownerless_before);
        if (taken == Taken::Locked) {
            listen();
            return Start::First;
        }
        if (taken == Taken::Unlockable) {
            const QString beside = m_name + QStringLiteral(".lock");
            if (!m_name.isEmpty() && m_lock_path != beside) {
                // Locked beside the socket: this user's copies with this
                // settings folder still find each other.
                qCWarning(lcShell, "cannot lock the settings folder %s (error %d): locked in %s",
                          qPrintable(m_folder), int(m_lock->error()), qPrintable(QFileInfo(m_name).path()));
                m_lock_path = beside;
                m_lock = std::make_unique<QLockFile>(m_lock_path);
                m_lock->setStaleLockTime(0);
                ownerless_before = false;
                continue;
            }
            qCWarning(lcShell, "cannot lock the settings folder %s (error %d): no check for another copy",
                      qPrintable(m_folder), int(m_lock->error()));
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
    const QString& name = m_name;
    if (name.isEmpty()) {
        return false;
    }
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
    if (m_name.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_name);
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
