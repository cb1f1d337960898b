#pragma once

#include "viewmodels/shared/RowListModel.h"
#include "viewmodels/trash/TrashFilters.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The rows of the Trash list as QML sees them: the entries that pass the search and the
// filters, in the chosen order, with everything a row shows. Rows change as RowListModel
// describes. Main thread only.
class TrashItemListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Trash view model.")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        PathRole,
        ParentFolderRole,
        SizeRole,
        SizeTextRole,
        KindTitleRole,
        KindColorRole,
        VolumeNameRole,
        ShowsVolumeBadgeRole,
        AgeBadgeRole,
        AgeIsOldRole,
        IconSourceRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    explicit TrashItemListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<TrashFilters::Entry> &rows() const { return m_rows; }

    // `now` is the moment the rows' ages are measured from.
    void setRows(const QList<TrashFilters::Entry> &rows, const QDateTime &now);
    // What the selection role reads; the model tells its views which rows changed.
    void setSelection(const QSet<QUuid> &selected);

private:
    QList<TrashFilters::Entry> m_rows;
    QSet<QUuid> m_selected;
    QDateTime m_now;
};
