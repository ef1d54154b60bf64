// One copy of temperatures, made off the GUI thread. The GUI thread gathers
// the items and the picture drawn in memory as a saved copy would hold it;
// the window's saver thread writes that picture to a scratch folder of its
// own, loads it back the way the file reader sees it and builds the text,
// which goes to the clipboard on the GUI thread. A national-grid picture is
// copied from its open document: the GUI thread gathers the values, the
// saver writes them out as text. The job holds copies only,
// so the window may close meanwhile: the copy asked still reaches the
// clipboard, which belongs to the program, not to the window.
#pragma once

#include "views/ir_copy_temp.h"

#include <QString>
#include <QStringList>

struct CopyTempJob {
    CopyTempJob() = default;
    // Frees a picture never written.
    ~CopyTempJob();
    CopyTempJob(const CopyTempJob&) = delete;
    CopyTempJob& operator=(const CopyTempJob&) = delete;

    // Runs on the saver's thread: true once the text is built and on its
    // way to the clipboard; else `failure` tells why, and the clipboard
    // stays as it was.
    bool build();

    QStringList items;
    // The picture as a JPEG file would hold it, with its temperatures
    // (markpen_prepare_jpg_file or the like), owned; null when the copy was
    // gathered instead.
    void* picture = nullptr;
    CopiedTemps gathered;
    // The folder the scratch folder goes into (the settings folder).
    QString folder;
    // IRCopyTemp::ask_copy's number of this copy.
    int asked = 0;
    // Why the copy failed, in the system's words.
    QString failure;

private:
    // Writes the picture to a scratch folder and reads its text back.
    bool read_back(QString& text);
};
