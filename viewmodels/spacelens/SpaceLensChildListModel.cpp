/*
 * Lists the children of one folder node as rows, narrowed by a name filter. Setting the node
 * (directly or through a QVariant from QML) or a new filter text rebuilds m_rows inside a model
 * reset. m_rows holds the positions in the node's children of those that match. data() reads each
 * row's child through that position and measures its share against the folder's own size.
 */
#include "viewmodels/spacelens/SpaceLensChildListModel.h"

#include "core/services/ByteFormatter.h"
#include "viewmodels/spacelens/SpaceLensPresentation.h"

SpaceLensChildListModel::SpaceLensChildListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int SpaceLensChildListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SpaceLensChildListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row maps through m_rows to a child position; checkIndex has ensured the row is below
    // m_rows.size(), and m_rows is rebuilt with every node, so the position stays within children.
    const SpaceLensNode &child = m_node.children.at(m_rows.at(index.row()));
    switch (role) {
    case NodeRole:
        return QVariant::fromValue(child);
    case NodeIdRole:
        return child.idText();
    case Qt::DisplayRole:
    case NameRole:
        return child.name;
    case PathRole:
        return child.path;
    case SizeTextRole:
        return formatBytes(child.size);
    case ShareRole:
        return SpaceLensPresentation::share(child.size, m_node.size);
    case ShareTextRole:
        return SpaceLensPresentation::shareText(SpaceLensPresentation::share(child.size, m_node.size));
    case ColorNameRole:
        return child.color;
    case IsDirectoryRole:
        return child.isDirectory;
    case IsOpenableRole:
        return child.isDirectory; // opening a folder whose children were never listed loads them
    case SubtitleRole:
        return child.isDirectory ? SpaceLensPresentation::folderCountText(child) : QStringLiteral("File");
    }
    return {};
}

QString SpaceLensChildListModel::countText() const { return SpaceLensPresentation::folderCountText(m_node); }

QHash<int, QByteArray> SpaceLensChildListModel::roleNames() const
{
    return {
        {NodeRole, "node"},
        {NodeIdRole, "nodeId"},
        {NameRole, "name"},
        {PathRole, "path"},
        {SizeTextRole, "sizeText"},
        {ShareRole, "share"},
        {ShareTextRole, "shareText"},
        {ColorNameRole, "colorName"},
        {IsDirectoryRole, "isDirectory"},
        {IsOpenableRole, "isOpenable"},
        {SubtitleRole, "subtitle"},
    };
}

void SpaceLensChildListModel::setNodeValue(const QVariant &node)
{
    // A variant that does not hold a SpaceLensNode, such as an empty one from QML, gives an empty
    // node and so an empty list.
    setNode(node.metaType() == QMetaType::fromType<SpaceLensNode>() ? node.value<SpaceLensNode>() : SpaceLensNode{});
}

void SpaceLensChildListModel::setNode(const SpaceLensNode &node)
{
    // Unlike the filter setter, this always resets the rows, even when the node is unchanged.
    m_node = node;
    rebuild();
    emit nodeChanged();
}

void SpaceLensChildListModel::setFilterText(const QString &text)
{
    if (text == m_filterText)
        return;
    m_filterText = text;
    rebuild();
    emit filterTextChanged();
}

bool SpaceLensChildListModel::matches(const QString &name, const QString &filterText)
{
    // An empty filter lists every child; "cache" lists a child named "Caches".
    return filterText.isEmpty() || name.contains(filterText, Qt::CaseInsensitive);
}

void SpaceLensChildListModel::rebuild()
{
    // The count is taken before the reset so countChanged fires only when the number of listed
    // rows differs: a filter that keeps all 5 of 5 children emits nothing.
    const int before = count();
    beginResetModel();
    m_rows.clear();
    for (int i = 0; i < m_node.children.size(); ++i) {
        if (matches(m_node.children.at(i).name, m_filterText))
            m_rows.append(i);
    }
    endResetModel();
    if (count() != before)
        emit countChanged();
}
