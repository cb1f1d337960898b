#pragma once

#include "core/models/CacheCategory.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The rows of the caches list as QML sees them: the filtered records, section by section, with
// everything a row shows. The owner hands over whole lists; a list that keeps the order of the
// rows already shown (a filter narrowed or widened) becomes row removals and insertions, so
// rows animate in and out, and any other change (a new scan, a new sort order) is a reset.
// Main thread only.
class CacheCategoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the caches view model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        BundleIdRole,
        DisplayNameRole,
        PathRole,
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

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<CacheCategory> &rows() const { return m_rows; }

    void setRows(const QList<CacheCategory> &rows);
    // What the selection and bar roles read; the model tells its views which rows changed.
    void setSelection(const QSet<QUuid> &selected);
    void setMaxSize(qint64 maxSize);
    // The moment ages are measured from (now unless a test fixes it).
    void setNow(const QDateTime &now);

signals:
    void countChanged();

private:
    bool keepsOrder(const QList<CacheCategory> &rows) const;
    void emitRoleChanged(int first, int last, const QList<int> &roles);

    QList<CacheCategory> m_rows;
    QSet<QUuid> m_selected;
    qint64 m_maxSize = 1;
    QDateTime m_now;
};
