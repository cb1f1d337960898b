#pragma once

#include "core/models/DuplicateGroup.h"
#include "viewmodels/shared/RowListModel.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <functional>

// The group cards of the duplicates screen: the groups that pass the filters, in the sort
// order. A card's file rows come as one role (`files`), built when a card is drawn from the
// group and the marks the owner gives through `setFileRows`; a change of marks is told to the
// cards of the groups it touched. Main thread.
class DuplicateGroupListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the duplicates view model.")

public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1,
        NameRole,
        KindSymbolRole,
        KindColorRole,
        CopiesTextRole,
        WastedTextRole,
        IsCloneRole,
        FileCountRole,
        // [{fileId, name, path, folder, modifiedText, sizeText, isMarked, isKeptCopy, badgeText,
        // badgeColorName, refusesTick, tickRefusal, leftBehindText, nameElsewhereText}] in the
        // group's order.
        FilesRole,
    };
    Q_ENUM(Role)

    using FileRows = std::function<QVariantList(const DuplicateGroup &)>;

    explicit DuplicateGroupListModel(QObject *parent = nullptr);

    void setFileRows(FileRows fileRows) { m_fileRows = std::move(fileRows); }
    void setGroups(const QList<DuplicateGroup> &groups);
    QList<DuplicateGroup> groups() const;

    // The file rows of these groups (all, when `groupIds` is empty and `all` is set) changed.
    void notifyFiles(const QSet<QUuid> &groupIds);
    void notifyAllFiles() { notifyAllRows({FilesRole}); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // A card is redrawn in place when its group's files or clone flag changed.
    struct Row {
        DuplicateGroup group;
        friend bool operator==(const Row &a, const Row &b)
        {
            const QList<FileItem> &x = a.group.files;
            const QList<FileItem> &y = b.group.files;
            return a.group.isAPFSClone == b.group.isAPFSClone
                   && std::equal(x.cbegin(), x.cend(), y.cbegin(), y.cend(),
                                 [](const FileItem &f, const FileItem &g) { return f.id == g.id; });
        }
    };

    QList<Row> m_rows;
    FileRows m_fileRows;
};
