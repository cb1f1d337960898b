#pragma once

#include "core/models/CacheCategory.h"

#include "viewmodels/shared/RowListModel.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The rows of the caches list as QML sees them: the filtered records, section by section, with
// everything a row shows. Rows change as RowListModel describes. Main thread only.
class CacheCategoryListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the caches view model.")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        BundleIdRole,
        DisplayNameRole,
        PathRole,
        // The path as shown: its bytes that are not UTF-8 written out.
        PathTextRole,
        SizeRole,
        SizeTextRole,
        SafetyLevelRole,
        SafetyTextRole,
        SafetySymbolRole,
        SafetyColorRole,
        GroupRole,
        GroupTitleRole,
        GroupColorRole,
        AgeBadgeRole,
        AgeIsStaleRole,
        IconSourceRole,
        IsSelectedRole,
        SizeFractionRole,
    };
    Q_ENUM(Role)

    explicit CacheCategoryListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CacheCategory> &rows() const { return m_rows; }

    void setRows(const QList<CacheCategory> &rows);
    // What the selection and bar roles read; the model tells its views which rows changed.
    void setSelection(const QSet<QUuid> &selected);
    void setMaxSize(qint64 maxSize);
    // The moment ages are measured from (now unless a test fixes it).
    void setNow(const QDateTime &now);

private:
    QList<CacheCategory> m_rows;
    QSet<QUuid> m_selected;
    qint64 m_maxSize = 1;
    QDateTime m_now;
};
