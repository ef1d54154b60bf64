#include "rules/xls_reader.h"

#include "rules/rules_log.h"
#include "rules/workbook_libraries.h"
#include "rules/xls_writer.h"
#include "shell/input_file.h"

#include <QFile>
#include <QTemporaryFile>

namespace {

// A sheet is a few megabytes at most; the packages cap it lower still.
constexpr qint64 kMaxSheetBytes = 64LL << 20;

}  // namespace

XlsReader::~XlsReader()
{
    close();
}

bool XlsReader::open(const QString& path)
{
    close();
    // FreeXL trusts the compound file's directory (a name length past its
    // field sends it reading beyond a buffer): it is given only the
    // workbook stream, in a compound file of our own writing.
    QFile file;
    QString why;
    if (!open_input_file(file, path, &why) || file.size() > kMaxSheetBytes) {
        qCWarning(lc_db) << "cannot read the workbook" << path << (why.isEmpty() ? QStringLiteral("too large") : why);
        return false;
    }
    WorkbookLibraries* libraries = workbook_libraries();
    if (libraries == nullptr) {
        qCWarning(lc_db) << "cannot read the workbook" << path << "no workbook libraries";
        return false;
    }
    QByteArray stream;
    QByteArray rewritten;
    const char* name = nullptr;
    const QByteArray bytes = read_at_most(file, kMaxSheetBytes);
    if (bytes.size() > kMaxSheetBytes || !libraries->workbook_stream(bytes, kMaxSheetBytes, stream, name) ||
        !XlsWriter::compound_file(stream, name, rewritten)) {
        qCWarning(lc_db) << "cannot read the workbook" << path << "no workbook stream";
        return false;
    }
    QTemporaryFile copy;
    if (!copy.open() || copy.write(rewritten) != rewritten.size() || !copy.flush()) {
        qCWarning(lc_db) << "cannot read the workbook" << path << copy.errorString();
        return false;
    }
    int rc = 0;
    const void* handle = libraries->open_workbook(QFile::encodeName(copy.fileName()), &rc);
    if (handle == nullptr) {
        qCWarning(lc_db) << "cannot read the workbook" << path << "freexl error" << rc;
        return false;
    }
    m_handle = handle;
    return true;
}

void XlsReader::close()
{
    if (m_handle != nullptr) {
        // A handle was opened through the module, which is loaded.
        workbook_libraries()->close_workbook(m_handle);
        m_handle = nullptr;
    }
}

int XlsReader::sheet_count() const
{
    return m_handle != nullptr ? workbook_libraries()->sheet_count(m_handle) : 0;
}

bool XlsReader::read_sheet(int index, QList<QStringList>& rows) const
{
    return m_handle != nullptr && workbook_libraries()->read_sheet(m_handle, index, rows);
}
