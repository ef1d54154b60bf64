// Tells when a file in one of the watched folders was written and closed. A
// folder's own watch hears files made, removed and renamed, but not one
// written over in place (a copy onto it, a program saving without a
// temporary file).
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

class FolderWriteWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWriteWatcher(QObject* parent = nullptr);
    ~FolderWriteWatcher() override;

    // Watches these folders in place of those watched before.
    void watch(const QStringList& folders);

signals:
    void written(const QString& folder);

private:
    void read_events();

    int m_fd = -1;
    QSocketNotifier* m_notice = nullptr;
    QHash<int, QString> m_folders;
};
