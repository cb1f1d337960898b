#pragma once

#include "viewmodels/largefiles/LargeFileFilters.h"
#include "viewmodels/shared/RowListModel.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The rows of the large files table as QML sees them: the searched, filtered and sorted files
// with everything a row shows. Rows change as RowListModel describes. Main thread only.
class LargeFileListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the large files view model.")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        PathRole,
        FolderRole,
        SizeRole,
        SizeTextRole,
        DateTextRole,
        KindRole,
        KindTitleRole,
        KindSymbolRole,
        KindColorRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    explicit LargeFileListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<LargeFiles::LargeFile> &rows() const { return m_rows; }

    void setRows(const QList<LargeFiles::LargeFile> &rows);
    // What the selection role reads; the model tells its views which rows changed.
    void setSelection(const QSet<QUuid> &selected);

private:
    QList<LargeFiles::LargeFile> m_rows;
    QSet<QUuid> m_selected;
};
