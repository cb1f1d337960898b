#pragma once

#include "viewmodels/shared/RowListModel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The rows of one Smart Clean review section, whatever the kind: a name, a secondary line, a
// size, an icon (an image address, or a symbol name when there is none) and whether the row is
// ticked. Every listed item has a row, however many there are; the view builds only the rows
// in sight. Rows change as RowListModel describes. Main thread only.
class SmartCleanRowModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Smart Clean view model.")

public:
    // The icon is one of: an application's (by bundle identifier), a file's (by path), a symbol.
    struct Row {
        QUuid id;
        QString name;
        QString subtitle;
        qint64 size = 0;
        QString iconBundleID;
        QString iconPath;
        QString iconSymbol;
        // The folder the row shows when another row has the same name; empty for rows whose
        // secondary line is their folder already.
        QString location;

        friend bool operator==(const Row &, const Row &) = default;
    };

    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        SubtitleRole,
        SizeRole,
        SizeTextRole,
        IconSourceRole,
        IconSymbolRole,
        IsSelectedRole,
        // The folder from home ("~/.cache/yarn") when another row has the same name; else empty.
        DistinguishingPathRole,
    };
    Q_ENUM(Role)

    explicit SmartCleanRowModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    void setRows(const QList<Row> &rows);
    // What the selection role reads; the model tells its views which rows changed.
    void setSelection(const QSet<QUuid> &selected);
    // The home folder that folders are shown from; set before the rows.
    void setHomePath(const QString &homePath) { m_homePath = homePath; }

private:
    QList<Row> m_rows;
    QSet<QUuid> m_selected;
    QString m_homePath;
    QHash<QUuid, QString> m_distinguishingPaths;
};
