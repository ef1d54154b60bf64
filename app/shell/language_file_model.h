// Qt's file model writes sizes and dates in the system's locale, whatever
// the program's language. Set as a file dialog's proxy model, this one
// writes them in the default locale, which follows the chosen language.
#pragma once

#include <QIdentityProxyModel>

class QFileSystemModel;

class LanguageFileModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    explicit LanguageFileModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The columns of Qt's file model.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;

private:
    const QFileSystemModel* files() const;
};
