#pragma once

#include "core/models/SpaceLensNode.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The children of the folder on show as a list (the inspector beside the chart), in their
// stored order, narrowed by the name filter: with a filter text, a child is listed when its
// name contains the text regardless of case (the text is not trimmed). A new folder or a new
// filter text resets the rows. Main thread only.
class SpaceLensChildListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant node READ nodeValue WRITE setNodeValue NOTIFY nodeChanged)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // All children of the folder, listed or not.
    Q_PROPERTY(int totalCount READ totalCount NOTIFY nodeChanged)
    // The folder's contents could not be read, and "<n> items" or the words that say so.
    Q_PROPERTY(bool unreadable READ unreadable NOTIFY nodeChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY nodeChanged)

public:
    enum Role {
        NodeRole = Qt::UserRole + 1, // the SpaceLensNode itself, for the row's actions
        NodeIdRole,
        NameRole,
        PathRole,
        SizeTextRole,
        ShareRole,
        ShareTextRole,
        ColorNameRole,
        IsDirectoryRole,
        IsOpenableRole, // a folder, its children loaded or not
        SubtitleRole,   // "<n> items" of a folder (or that it could not be read), "File" otherwise
    };
    Q_ENUM(Role)

    explicit SpaceLensChildListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariant nodeValue() const { return QVariant::fromValue(m_node); }
    void setNodeValue(const QVariant &node);
    void setNode(const SpaceLensNode &node);
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    int count() const { return int(m_rows.size()); }
    int totalCount() const { return int(m_node.children.size()); }
    bool unreadable() const { return m_node.unreadable; }
    QString countText() const;

    // Whether a child with this name is listed under the filter text.
    static bool matches(const QString &name, const QString &filterText);

signals:
    void nodeChanged();
    void filterTextChanged();
    void countChanged();

private:
    void rebuild();

    SpaceLensNode m_node;
    QString m_filterText;
    QList<int> m_rows; // positions in m_node.children
};
