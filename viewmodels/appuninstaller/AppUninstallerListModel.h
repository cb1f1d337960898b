#pragma once

#include "core/models/InstalledApp.h"
#include "viewmodels/shared/RowListModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

// One listed application and whether its bundle was there when the list was last drawn.
struct AppUninstallerRow {
    InstalledApp app;
    bool bundleExists = false;

    // A scan's record changes only where its locations are measured again (the exclusions inside
    // one changed): its id, the bundle's presence and what each location measures tell rows apart.
    friend bool operator==(const AppUninstallerRow &a, const AppUninstallerRow &b)
    {
        const auto measuredAlike = [](const InstalledApp::AssociatedPath &x, const InstalledApp::AssociatedPath &y) {
            return x.id == y.id && x.size == y.size && x.excludedInside == y.excludedInside;
        };
        return a.app.id == b.app.id && a.bundleExists == b.bundleExists
               && std::equal(a.app.associatedPaths.cbegin(), a.app.associatedPaths.cend(), b.app.associatedPaths.cbegin(),
                             b.app.associatedPaths.cend(), measuredAlike);
    }
};

// The application cards of the uninstaller list as QML sees them: the tab's records, searched
// and sorted, with everything a card and its path list show. The selection, the expanded
// cards, the chosen paths and the running applications are the view model's, handed in; the
// model tells its views which rows they change. Main thread only.
class AppUninstallerListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the uninstaller view model.")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        BundleIdRole,
        BundlePathRole,
        VersionTextRole,
        IconSourceRole,
        IconSymbolRole,
        IsSystemAppRole,
        IsRunningRole,
        BundleExistsRole,
        UnusedBadgeRole,
        ItemCountTextRole,
        SupportDataTextRole,
        UsedTextRole,
        TotalSizeRole,
        TotalTextRole,
        SizeFractionRole,
        IsSelectedRole,
        IsExpandedRole,
        PathsRole,
        BundleChosenRole,
        ChoiceEmptyRole,
        ChosenSizeTextRole,
    };
    Q_ENUM(Role)

    explicit AppUninstallerListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AppUninstallerRow> &rows() const { return m_rows; }
    void setRows(const QList<AppUninstallerRow> &rows);

    void setSelection(const QSet<QUuid> &selected);
    void setExpanded(const QSet<QUuid> &expanded);
    void setRunning(const QSet<QUuid> &running);
    // The path choices by application; an application without one has the default choice.
    void setChoices(const QHash<QUuid, QSet<QUuid>> &choices);
    void setMaxSize(qint64 maxSize);
    // The moment ages are measured from (now unless a test fixes it).
    void setNow(const QDateTime &now);

    QSet<QUuid> choiceOf(const InstalledApp &app) const;

private:
    template <typename Changed>
    void notifyRows(Changed changed, const QList<int> &roles);

    QList<AppUninstallerRow> m_rows;
    QSet<QUuid> m_selected;
    QSet<QUuid> m_expanded;
    QSet<QUuid> m_running;
    QHash<QUuid, QSet<QUuid>> m_choices;
    qint64 m_maxSize = 1;
    QDateTime m_now;
};
