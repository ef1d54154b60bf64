#include "shell/shown_file_dialog.h"

#include "shell/language_file_model.h"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QWindow>

namespace shown_file_dialog {

QString suffix_of_filter(const QString& filter)
{
    // The patterns are inside the last parentheses, or the whole filter.
    QString patterns = filter;
    const int open = filter.lastIndexOf(QLatin1Char('('));
    const int close = filter.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open) {
        patterns = filter.mid(open + 1, close - open - 1);
    }
    const QString first = patterns.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
    const int dot = first.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return QString();
    }
    const QString suffix = first.mid(dot + 1);
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))) {
        return QString();
    }
    // Lower case, as the writers name their files (a clip chosen as
    // "*.H264" is written as ".h264"), so that the file the dialog asks
    // about before replacing it is the file that gets written.
    return suffix.toLower();
}

QFileDialog* shown()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    // The dialogs are window-modal and the shared one closes the dialog it
    // showed before it shows another, so at most one is visible.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

namespace {

// The part of the screen the dialog may take: the window it opens over,
// where that is on the screen.
QRect room_of(const QFileDialog* dialog)
{
    QRect room;
    if (const QScreen* screen = dialog->screen()) {
        room = screen->availableGeometry();
    }
    const QWindow* handle = dialog->windowHandle();
    const QWindow* over = handle != nullptr ? handle->transientParent() : nullptr;
    if (over == nullptr && dialog->parentWidget() != nullptr) {
        over = dialog->parentWidget()->window()->windowHandle();
    }
    if (over != nullptr) {
        const QRect window = over->frameGeometry();
        room = room.isEmpty() ? window : (room & window);
    }
    return room;
}

// Qt's dialog opens at a size that cuts its columns' headings in the longer
// languages: it gets room, as much as the window it opens over has, and
// each column its heading's width; it lies over the middle of that window.
void give_room(QFileDialog* dialog)
{
    QSize size = dialog->size().expandedTo(QSize(860, 540));
    const QRect room = room_of(dialog);
    // The frame's share: what the frame has beyond the dialog.
    const QSize frame = dialog->frameGeometry().size() - dialog->size();
    if (!room.isEmpty()) {
        size = size.boundedTo(room.size() - frame).expandedTo(dialog->minimumSizeHint());
    }
    dialog->resize(size);
    if (!room.isEmpty()) {
        QRect placed(QPoint(), size + frame);
        placed.moveCenter(room.center());
        // Left and top stay in the room when the dialog cannot be smaller.
        placed.moveTopLeft(QPoint(std::max(placed.left(), room.left()), std::max(placed.top(), room.top())));
        dialog->move(placed.topLeft());
    }
    // The places beside the list whole ("Computer" and the like), up to a
    // third of the dialog.
    auto* places = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    if (places != nullptr && splitter != nullptr && splitter->count() == 2) {
        const int whole = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                          (places->verticalScrollBar()->isVisible() ? places->verticalScrollBar()->width() : 0);
        QList<int> sizes = splitter->sizes();
        const int wanted = std::min(whole, (sizes[0] + sizes[1]) / 3);
        if (sizes[0] < wanted) {
            sizes[1] -= wanted - sizes[0];
            sizes[0] = wanted;
            splitter->setSizes(sizes);
        }
    }
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        for (int i = 0; i < header->count(); ++i) {
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
        }
    }
}

// The columns after the name as wide as their headings and the cells shown;
// a column never narrows, so a width the user gave stays at least.
void fit_columns(QTreeView* tree)
{
    QHeaderView* header = tree->header();
    for (int i = 1; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) {
            continue;
        }
        const int before = header->sectionSize(i);
        tree->resizeColumnToContents(i);
        if (header->sectionSize(i) < before) {
            header->resizeSection(i, before);
        }
    }
}

// Sizes and dates in the program's language. A new model resets the list's
// heading, so the heading keeps what it had: hidden columns, widths, order.
void follow_language(QFileDialog* dialog)
{
    if (qobject_cast<LanguageFileModel*>(dialog->proxyModel()) != nullptr) {
        return;
    }
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    const QByteArray heading = tree != nullptr ? tree->header()->saveState() : QByteArray();
    auto* model = new LanguageFileModel(dialog);
    dialog->setProxyModel(model);
    if (tree == nullptr) {
        return;
    }
    tree->header()->restoreState(heading);
    // The folder's files and their details arrive from Qt's model after
    // the dialog shows.
    const auto fit = [tree] { fit_columns(tree); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, tree, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, tree, fit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, tree, fit);
}

// A dialog shown again starts without the name and the files chosen the
// last time (selectFile() leaves an empty name alone). The selection goes
// first: it writes its names into the box.
void clear_name(QFileDialog* dialog)
{
    if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        if (list->selectionModel() != nullptr) {
            list->selectionModel()->clearSelection();
        }
    }
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->clear();
    }
}

}  // namespace

bool prepare(const QString& file_name)
{
    QFileDialog* dialog = shown();
    if (dialog == nullptr) {
        return false;
    }
    follow_language(dialog);
    give_room(dialog);
    if (file_name.isEmpty()) {
        clear_name(dialog);
    } else {
        dialog->selectFile(file_name);
    }
    if (dialog->acceptMode() == QFileDialog::AcceptSave) {
        dialog->setDefaultSuffix(suffix_of_filter(dialog->selectedNameFilter()));
        // A dialog shown again is prepared again: it follows the filter once.
        static const char* const kFollows = "pyravue_suffix_follows_filter";
        if (!dialog->property(kFollows).toBool()) {
            dialog->setProperty(kFollows, true);
            QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                             [dialog](const QString& filter) { dialog->setDefaultSuffix(suffix_of_filter(filter)); });
        }
    }
    return true;
}

}  // namespace shown_file_dialog
