/*
 * A proxy over a QFileSystemModel that rewrites the display text of the size and date columns,
 * using the program's size formatter and the default QLocale. Every other role and column passes
 * through as Qt's model gives it.
 */
#include "shell/language_file_model.h"
#include "shell/data_size_text.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

LanguageFileModel::LanguageFileModel(QObject* parent) : QIdentityProxyModel(parent) {}

const QFileSystemModel* LanguageFileModel::files() const { return qobject_cast<const QFileSystemModel*>(sourceModel()); }

QVariant LanguageFileModel::data(const QModelIndex& index, int role) const
{
    const QVariant shown = QIdentityProxyModel::data(index, role);
    const QFileSystemModel* model = files();
    // Without a file-system model as the source, the text stays as the source wrote it.
    if (role != Qt::DisplayRole || model == nullptr) {
        return shown;
    }
    // Empty where Qt's model writes nothing: a folder's size, a file whose
    // details are not read yet.
    if (shown.toString().isEmpty()) {
        return shown;
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kSizeColumn) {
        // Takes the size in bytes from the source model rather than parsing Qt's text, which is
        // already written in the system's locale.
        return data_size_text::of_file(model->size(source));
    }
    if (index.column() == kDateColumn) {
        return QLocale().toString(model->lastModified(source), QLocale::ShortFormat);
    }
    return shown;
}
