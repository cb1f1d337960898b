#pragma once

#include "core/models/DeveloperTarget.h"

#include "viewmodels/shared/RowListModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The rows of the developer list as QML sees them: the filtered targets, section by section,
// with everything a row shows. Rows change as RowListModel describes. Main thread only.
class DeveloperTargetListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the developer view model.")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        DisplayNameRole,
        DescriptionRole,
        PathRole,
        SymbolRole,
        SizeRole,
        SizeTextRole,
        CategoryRole,
        CategoryTitleRole,
        CategoryColorRole,
        AgeBadgeRole,
        AgeBadgeColorRole,
        AgeBadgeFillRole,
        AgeBadgeWeightRole,
        IsSelectedRole,
        SizeFractionRole,
        // The folder from home ("~/.cache/yarn") when another row has the same name; else empty.
        DistinguishingPathRole,
    };
    Q_ENUM(Role)

    explicit DeveloperTargetListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DeveloperTarget> &rows() const { return m_rows; }

    void setRows(const QList<DeveloperTarget> &rows);
    // What the selection and bar roles read; the model tells its views which rows changed.
    void setSelection(const QSet<QUuid> &selected);
    void setMaxSize(qint64 maxSize);
    // The moment ages are measured from (now unless a test fixes it).
    void setNow(const QDateTime &now);
    // The home folder that folders are shown from; set before the rows.
    void setHomePath(const QString &homePath) { m_homePath = homePath; }

private:
    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }

    QList<DeveloperTarget> m_rows;
    QSet<QUuid> m_selected;
    qint64 m_maxSize = 1;
    QDateTime m_now;
    QString m_homePath;
    QHash<QUuid, QString> m_distinguishingPaths;
};
