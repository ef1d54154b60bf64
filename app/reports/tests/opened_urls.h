// Stands in for the desktop's opener (xdg-open), first on PATH while it
// lives: it notes each file it is asked to open and ends with exit code 0,
// as when a program opened the file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

class OpenedUrls {
public:
    OpenedUrls() : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath("xdg-open"));
        if (!script.open(QIODevice::WriteOnly)) return;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(log()) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + m_path);
    }
    ~OpenedUrls() { qputenv("PATH", m_path); }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    // The files opened so far, in order.
    QList<QUrl> urls() const
    {
        QList<QUrl> opened;
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly)) return opened;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) opened << QUrl::fromLocalFile(QFile::decodeName(line));
        }
        return opened;
    }

private:
    QString log() const { return m_dir.filePath("opened.txt"); }

    QTemporaryDir m_dir;
    QByteArray m_path;
};
