/*
 * Keeps a folder's files and their selection as a flat list model, and applies each new listing as
 * its difference from the rows shown. set_rows takes one of three paths: when the paths match row
 * for row only stamps change; when the kept files keep their order remove_left drops the rows that
 * left and insert_and_update puts in the new ones; otherwise reset_to rebuilds the model, carrying
 * the selection over by path. Every change clears m_indexed so the path and name lookups are
 * rebuilt on the next look, and ends in recount, which emits the count and selection signals.
 */
#include "browse/model_file_rows.h"

#include <QSet>

#include <algorithm>

ModelFileRows::ModelFileRows(QObject* parent) : QAbstractListModel(parent) {}

int ModelFileRows::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, so a view asking for the children of a row
    // gets none.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant ModelFileRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !valid(index.row())) return {};
    const Item& item = m_items[index.row()];
    switch (role) {
    case PathRole: return item.file.path;
    case NameRole: return item.file.name;
    case JpgRole: return item.file.jpg;
    case StampRole: return item.file.stamp;
    case SelectedRole: return item.selected;
    case RefreshRole: return item.refresh;
    default: return {};
    }
}

QHash<int, QByteArray> ModelFileRows::roleNames() const
{
    // The names the QML delegates read; record_at and selected_pictures use the same keys for
    // their records.
    return {{PathRole, "strPicPath"},  {NameRole, "strPicName"},  {JpgRole, "bJpg"},
            {StampRole, "strStamp"},   {SelectedRole, "bSelected"}, {RefreshRole, "nRefresh"}};
}

void ModelFileRows::set_rows(const QVector<Row>& rows)
{
    // A folder being written keeps its files: only their stamps change.
    const bool same_files = rows.size() == m_items.size() &&
                            std::equal(rows.cbegin(), rows.cend(), m_items.cbegin(),
                                       [](const Row& row, const Item& item) { return row.path == item.file.path; });
    if (same_files) {
        insert_and_update(rows);
        recount();
        return;
    }
    QHash<QString, int> wanted;
    wanted.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) wanted.insert(rows[r].path, r);
    // Kept rows must appear in the new listing at rising indices, or removing and inserting alone
    // cannot reach its order. For rows [a, b] and a listing [b, a], b maps to 0 after a mapped to
    // 1, so the model is reset.
    int last = -1;
    for (const Item& item : qAsConst(m_items)) {
        const auto at = wanted.constFind(item.file.path);
        if (at == wanted.cend()) continue;
        if (at.value() <= last) {
            reset_to(rows);
            return;
        }
        last = at.value();
    }
    remove_left(wanted);
    insert_and_update(rows);
    recount();
}

void ModelFileRows::reset_to(const QVector<Row>& rows)
{
    QSet<QString> selected;
    for (const Item& item : qAsConst(m_items)) {
        if (item.selected) selected.insert(item.file.path);
    }
    beginResetModel();
    m_items.clear();
    m_items.reserve(rows.size());
    // The selection is carried over by path; the refresh counters start again at zero.
    for (const Row& row : rows) m_items.append(Item{row, selected.contains(row.path)});
    m_indexed = false;
    endResetModel();
    recount();
}

// Rows that left go first, a run at a time from the end.
void ModelFileRows::remove_left(const QHash<QString, int>& wanted)
{
    // Scanning from the end keeps the indices below a removed run valid. For rows [a, x, y, b]
    // with x and y gone, end stops at 2, begin walks back to 1, rows 1..2 go in one removal, and
    // the scan goes on below row 1.
    for (int end = m_items.size() - 1; end >= 0; --end) {
        if (wanted.contains(m_items[end].file.path)) continue;
        int begin = end;
        while (begin > 0 && !wanted.contains(m_items[begin - 1].file.path)) --begin;
        beginRemoveRows({}, begin, end);
        // Moved, not copied down: QVector copies a type it cannot relocate,
        // which thousands of runs in a large folder make slow.
        std::move(m_items.begin() + end + 1, m_items.end(), m_items.begin() + begin);
        m_items.resize(m_items.size() - (end - begin + 1));
        m_indexed = false;
        endRemoveRows();
        end = begin;
    }
}

// The kept rows are now in the listing's order: the new ones go in between
// them a run at a time, and kept rows whose file changed are told in runs.
// A row's name and kind follow from its path, so only its stamp can change.
void ModelFileRows::insert_and_update(const QVector<Row>& rows)
{
    static const QVector<int> kFileRoles{StampRole};
    int changed_from = -1;
    // Tells one dataChanged for the run of stamp changes ending before row end, so neighbouring
    // changed rows cost one signal.
    const auto flush = [&](int end) {
        if (changed_from >= 0) changed(changed_from, end - 1, kFileRoles);
        changed_from = -1;
    };
    int j = 0;
    while (j < rows.size()) {
        // After remove_left every row left is in the listing and in its order, so a row either
        // matches the listing at j or a run of new files must go in before it.
        if (j < m_items.size() && m_items[j].file.path == rows[j].path) {
            Row& kept = m_items[j].file;
            if (kept.stamp != rows[j].stamp) {
                // What is told of the selection (a file's size, its time) changed.
                if (m_items[j].selected) m_selection_moved = true;
                kept.stamp = rows[j].stamp;
                if (changed_from < 0) changed_from = j;
            } else {
                flush(j);
            }
            ++j;
            continue;
        }
        // Changes are told before inserting, while their row numbers still hold.
        flush(j);
        const bool at_end = j >= m_items.size();
        const QString next = at_end ? QString() : m_items[j].file.path;
        int n = 0;
        while (j + n < rows.size() && (at_end || rows[j + n].path != next)) ++n;
        beginInsertRows({}, j, j + n - 1);
        // Blank items go in at once and are filled after, unselected and with their refresh at
        // zero.
        m_items.insert(j, n, Item{});
        for (int k = 0; k < n; ++k) m_items[j + k].file = rows[j + k];
        m_indexed = false;
        endInsertRows();
        j += n;
    }
    flush(j);
}

void ModelFileRows::clear()
{
    if (m_items.isEmpty()) return;
    beginRemoveRows({}, 0, m_items.size() - 1);
    m_items.clear();
    m_indexed = false;
    endRemoveRows();
    recount();
}

void ModelFileRows::recount()
{
    int pictures = 0;
    int selected = 0;
    for (const Item& item : qAsConst(m_items)) {
        if (item.file.jpg) ++pictures;
        if (item.selected) ++selected;
    }
    // Every change of rows changes the count or is one of these.
    if (pictures != m_pictures || m_counted != m_items.size()) {
        m_pictures = pictures;
        m_counted = m_items.size();
        emit countsChanged();
    }
    // m_selection_moved lets selectionChanged go out with the count unchanged, as when a selected
    // file's stamp changed or select_range moved a selection of the same size; it is cleared once
    // told.
    if (selected != m_selected || m_selection_moved) {
        m_selected = selected;
        m_selection_moved = false;
        emit selectionChanged();
    }
}

void ModelFileRows::changed(int first, int last, const QVector<int>& roles)
{
    emit dataChanged(index(first), index(last), roles);
}

void ModelFileRows::index_rows() const
{
    // Rebuilt only after a change cleared m_indexed, so several lookups in a row share one
    // rebuild.
    if (m_indexed) return;
    m_by_path.clear();
    m_by_name.clear();
    m_by_path.reserve(m_items.size());
    m_by_name.reserve(m_items.size());
    for (int r = 0; r < m_items.size(); ++r) {
        m_by_path.insert(m_items[r].file.path, r);
        // Two rows of one name leave the later row in the name lookup.
        m_by_name.insert(m_items[r].file.name, r);
    }
    m_indexed = true;
}

int ModelFileRows::index_of(const QString& path) const
{
    index_rows();
    return m_by_path.value(path, -1);
}

int ModelFileRows::index_of_name(const QString& name) const
{
    index_rows();
    return m_by_name.value(name, -1);
}

QString ModelFileRows::path_at(int row) const
{
    return valid(row) ? m_items[row].file.path : QString();
}

QString ModelFileRows::name_at(int row) const
{
    return valid(row) ? m_items[row].file.name : QString();
}

QVariant ModelFileRows::record_at(int row) const
{
    if (!valid(row)) return {};
    const Row& file = m_items[row].file;
    return QVariantMap{{QStringLiteral("strPicPath"), file.path},
                       {QStringLiteral("strPicName"), file.name},
                       {QStringLiteral("bJpg"), file.jpg}};
}

int ModelFileRows::last_before(const QString& name) const
{
    // Scans from the end in the names' order, relying on the rows being in name order. For names
    // [a, b, c] and name bb it stops at b, row 1; first_after stops at c, row 2.
    int row = m_items.size() - 1;
    while (row >= 0 && !(m_items[row].file.name < name)) --row;
    return row;
}

int ModelFileRows::first_after(const QString& name) const
{
    int row = 0;
    while (row < m_items.size() && !(name < m_items[row].file.name)) ++row;
    return row;
}

void ModelFileRows::refresh(int row)
{
    if (!valid(row)) return;
    ++m_items[row].refresh;
    changed(row, row, {RefreshRole});
}

bool ModelFileRows::is_selected(int row) const
{
    return valid(row) && m_items[row].selected;
}

void ModelFileRows::select_range(int from, int to, bool keep)
{
    // Clamped to the rows: with ten rows, from -3 and to 12 give rows 0..9; with no rows high is
    // -1 and no row falls in the range.
    const int low = std::max(0, std::min(from, to));
    const int high = std::min(int(m_items.size()) - 1, std::max(from, to));
    select_where([&](int row, bool was) { return (row >= low && row <= high) || (keep && was); });
}

void ModelFileRows::toggle(int row)
{
    select_where([row](int r, bool was) { return r == row ? !was : was; });
}

void ModelFileRows::select_all()
{
    select_where([](int, bool) { return true; });
}

void ModelFileRows::select_where(const std::function<bool(int, bool)>& wanted)
{
    // Only rows whose selection changes are counted; one dataChanged spans the first to the last
    // of them, unchanged rows between included.
    int first = -1;
    int last = -1;
    for (int r = 0; r < m_items.size(); ++r) {
        const bool now = wanted(r, m_items[r].selected);
        if (now == m_items[r].selected) continue;
        m_items[r].selected = now;
        if (first < 0) first = r;
        last = r;
    }
    if (first < 0) return;
    changed(first, last, {SelectedRole});
    m_selection_moved = true;
    recount();
}

int ModelFileRows::first_selected() const
{
    const auto at = std::find_if(m_items.cbegin(), m_items.cend(), [](const Item& item) { return item.selected; });
    return at == m_items.cend() ? -1 : int(at - m_items.cbegin());
}

QVariantList ModelFileRows::selected_pictures() const
{
    QVariantList records;
    for (const Item& item : qAsConst(m_items)) {
        if (item.selected && item.file.jpg) {
            records << QVariantMap{{QStringLiteral("strPicPath"), item.file.path},
                                   {QStringLiteral("strPicName"), item.file.name}};
        }
    }
    return records;
}
