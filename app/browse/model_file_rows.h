// The picture and recording files of a folder as rows for a QML view, with
// the view's selection. A new listing is applied as its difference from the
// rows shown: a file that stays keeps its row (its delegate and selection),
// one that left is removed and one that came is inserted, so nothing per row
// runs in the QML.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class ModelFileRows : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countsChanged)
    Q_PROPERTY(int pictures READ pictures NOTIFY countsChanged)
    Q_PROPERTY(int selectedCount READ selected_count NOTIFY selectionChanged)

public:
    // One file of a listing; rows are told apart by their path.
    struct Row {
        QString path;
        QString name;
        bool jpg = true;
        // Its last write and size: a file written again has another.
        QString stamp;
    };
    enum Role {
        PathRole = Qt::UserRole + 1,
        NameRole,
        JpgRole,
        StampRole,
        SelectedRole,
        // Bumped by refresh(): the delegate shows its file anew.
        RefreshRole,
    };

    explicit ModelFileRows(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the rows to this listing with as few changes as its difference
    // needs. Kept files that come in another order reset the model (their
    // selection stays).
    void set_rows(const QVector<Row>& rows);
    Q_INVOKABLE void clear();

    int count() const { return m_items.size(); }
    int pictures() const { return m_pictures; }
    int selected_count() const { return m_selected; }

    // -1 when no row has it.
    Q_INVOKABLE int index_of(const QString& path) const;
    Q_INVOKABLE int index_of_name(const QString& name) const;
    // Empty out of range.
    Q_INVOKABLE QString path_at(int row) const;
    Q_INVOKABLE QString name_at(int row) const;
    // strPicPath, strPicName and bJpg of a row; null out of range.
    Q_INVOKABLE QVariant record_at(int row) const;
    // The last row whose name sorts before name, -1 when none; the first
    // one after it, count when none. Names sort by their UTF-16 code units,
    // as the folder lists them.
    Q_INVOKABLE int last_before(const QString& name) const;
    Q_INVOKABLE int first_after(const QString& name) const;
    Q_INVOKABLE void refresh(int row);

    Q_INVOKABLE bool is_selected(int row) const;
    // Selects the rows from..to (either order); without keep the others
    // lose their selection.
    Q_INVOKABLE void select_range(int from, int to, bool keep);
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void select_all();
    // -1 when none is.
    Q_INVOKABLE int first_selected() const;
    // The selected pictures (recordings are skipped) as strPicPath and
    // strPicName records.
    Q_INVOKABLE QVariantList selected_pictures() const;

signals:
    void countsChanged();
    // The selection changed, or a selected file was written again.
    void selectionChanged();

private:
    struct Item {
        Row file;
        bool selected = false;
        int refresh = 0;
    };
    bool valid(int row) const { return row >= 0 && row < m_items.size(); }
    void reset_to(const QVector<Row>& rows);
    void remove_left(const QHash<QString, int>& wanted);
    void insert_and_update(const QVector<Row>& rows);
    // Each row is selected as wanted(row, selected before) answers.
    void select_where(const std::function<bool(int, bool)>& wanted);
    void changed(int first, int last, const QVector<int>& roles);
    // Recounts after a change, emitting what changed.
    void recount();
    void index_rows() const;

    QVector<Item> m_items;
    int m_pictures = 0;
    int m_counted = 0;
    int m_selected = 0;
    // The selected rows, or their files, changed with their count unchanged.
    bool m_selection_moved = false;
    // Rows by path and by name, made again on the first look after a change.
    mutable QHash<QString, int> m_by_path;
    mutable QHash<QString, int> m_by_name;
    mutable bool m_indexed = true;
};
