// One running copy of the program per settings folder. The first start takes
// an advisory lock file in the folder and listens on a local socket named
// after it; a later start with the same folder finds the lock held, asks the
// running copy to bring its window forward and ends, so that two copies
// never write the same settings, rule database, recordings or staging
// folders. A lock left by a copy that died is taken over.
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
        // This copy runs: it holds the folder (or cannot lock it at all, as
        // when the folder cannot be written, which the window then tells).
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

    // The local socket's name for a settings folder: the same folder gives
    // the same name, in every process of the user (a path in /tmp when the
    // temporary folder is too deep for a socket address).
    static QString server_name(const QString& settings_folder);

signals:
    // Another start asked this copy to show its window.
    void sig_come_forward();

private:
    enum class Taken { Locked, Retry, Unlockable };

    bool listen();
    // Whether the lock file names the process holding it.
    bool lock_names_owner();
    // Removes a lock that names no owner and takes it.
    Taken take_ownerless_lock();
    // One attempt at asking the running copy; true once it answered.
    bool ask_running_copy(int wait_ms);
    void on_new_connection();

    QString m_folder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
