// One running copy of the program per settings folder. The first start takes
// an advisory lock file in the folder and listens on a local socket named
// after it, in a folder only this user reaches; a later start with the same
// folder finds the lock held, asks the running copy to bring its window
// forward and ends, so that two copies never write the same settings, rule
// database, recordings or staging folders. A lock left by a copy that died
// is taken over. A settings folder that cannot be locked (read-only) is
// locked beside the socket instead, which tells this user's copies apart.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class SingleCopy : public QObject {
    Q_OBJECT

public:
    enum class Start {
        // This copy runs: it holds the folder (or cannot lock it at all,
        // neither there nor beside the socket).
        First,
        // A running copy took the request and brings its window forward.
        HandedOver,
        // A running copy holds the folder but did not answer in time.
        Failed,
    };

    explicit SingleCopy(const QString& settings_folder, QObject* parent = nullptr);
    ~SingleCopy() override;

    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // Blocks up to wait_ms while a running copy starts to listen or answers;
    // meant for the start-up, before any window.
    Start claim(int wait_ms = 10000);

    // The local socket's path for a settings folder: the same folder gives
    // the same path in every process of the user, inside the user's runtime
    // folder ($XDG_RUNTIME_DIR) or else a folder of the user's own in the
    // temporary folder (in /tmp when that is too deep for a socket address).
    // A folder that another user owns or may enter is refused: the name is
    // empty then, and this copy neither listens nor asks.
    static QString server_name(const QString& settings_folder);

signals:
    // Another start asked this copy to show its window.
    void sig_come_forward();

private:
    enum class Taken { Locked, Retry, Unlockable };

    // Tries the lock at m_lock_path once the way claim() does.
    Taken try_lock(bool* ownerless_before);
    bool listen();
    // Whether the lock file names the process holding it.
    bool lock_names_owner();
    // Removes a lock that names no owner and takes it.
    Taken take_ownerless_lock();
    // One attempt at asking the running copy; true once it answered.
    bool ask_running_copy(int wait_ms);
    void on_new_connection();

    QString m_folder;
    QString m_name;  // the socket's, empty without a private folder
    QString m_lock_path;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
