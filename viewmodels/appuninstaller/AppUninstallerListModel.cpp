/*
 * Exposes the uninstaller's application rows to QML as roles, and works out each card's texts in
 * data() from the row's record and the state its owner hands in. The owner pushes rows through
 * setRows, and pushes the selection, expanded cards, running set, path choices, largest total and
 * clock through the setters. Each setter swaps in the new value, keeps the old one and notifies
 * only the rows whose answer for its roles changed. An application with no stored path choice
 * falls back to the rules' default choice, and the grouping and text rules come from
 * AppUninstallerRules.
 */
#include "viewmodels/appuninstaller/AppUninstallerListModel.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "viewmodels/appuninstaller/AppUninstallerRules.h"
#include "viewmodels/shared/IconImageProvider.h"

#include <QVariantMap>

using namespace AppUninstallerRules;

namespace {

// The point size the cards draw icons at.
constexpr int kIconPoints = 36;

// Builds one card's path list as maps in the record's path order. Each map carries the group tag
// and colour from groupOf, the full and displayable path, the formatted size, and isChosen from
// the given choice, so an id missing from the choice reads false.
QVariantList pathValues(const InstalledApp &app, const QSet<QUuid> &choice)
{
    QVariantList values;
    for (const InstalledApp::AssociatedPath &path : app.associatedPaths) {
        const PathGroup group = groupOf(path.kind);
        values.append(QVariantMap{
            {QStringLiteral("pathId"), path.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("label"), AssociatedPathKinds::rawValue(path.kind)},
            {QStringLiteral("symbol"), AssociatedPathKinds::systemImage(path.kind)},
            {QStringLiteral("groupText"), groupText(group)},
            {QStringLiteral("groupColor"), groupColorName(group)},
            {QStringLiteral("path"), path.path()},
            {QStringLiteral("pathText"), FileNames::displayName(path.path())},
            {QStringLiteral("sizeText"), formatBytes(path.size)},
            {QStringLiteral("isChosen"), choice.contains(path.id)},
        });
    }
    return values;
}

} // namespace

AppUninstallerListModel::AppUninstallerListModel(QObject *parent)
    : RowListModel(parent)
{
}

// Returns the choice stored under the application's id, or the rules' default (every path but the
// bundle) when none is stored. A stored empty set counts as a choice and yields nothing chosen,
// not the default.
QSet<QUuid> AppUninstallerListModel::choiceOf(const InstalledApp &app) const
{
    const auto found = m_choices.constFind(app.id);
    return found != m_choices.cend() ? *found : defaultChoice(app);
}

QVariant AppUninstallerListModel::data(const QModelIndex &index, int role) const
{
    // The list is flat, so an invalid index or one with a parent gets an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppUninstallerRow &row = m_rows.at(index.row());
    const InstalledApp &app = row.app;
    // A lambda, so that only the roles that need the age compute it. It uses m_now once setNow has
    // given one, and otherwise the current time on every call.
    const auto days = [&] { return app.daysSinceLastUsed(m_now.isValid() ? m_now : QDateTime::currentDateTime()); };
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return FileNames::displayName(app.name);
    case IdRole: return app.id.toString(QUuid::WithoutBraces);
    case BundleIdRole: return app.bundleID;
    case BundlePathRole: return app.bundlePath();
    case VersionTextRole: return versionText(app);
    case IconSourceRole:
        // A URL exists only when the record carries an icon. It is keyed by the braceless id, the
        // same string the view model holds icons under, and asks for 36 points.
        return app.icon.isNull() ? QUrl() : IconImageProvider::heldIconUrl(app.id.toString(QUuid::WithoutBraces), kIconPoints);
    case IconSymbolRole:
        // An orphan's own symbol; an application without an icon gets the generic one.
        if (!app.iconSymbol.isEmpty())
            return app.iconSymbol;
        // A record with no symbol of its own and no bundle on disk gets the leftover symbol.
        return row.bundleExists ? QStringLiteral("app.fill") : QStringLiteral("trash.slash.fill");
    case IsSystemAppRole: return app.isSystemApp;
    case IsRunningRole: return m_running.contains(app.id);
    case BundleExistsRole: return row.bundleExists;
    case UnusedBadgeRole: return unusedBadge(days(), row.bundleExists);
    case ItemCountTextRole: return QStringLiteral("%1 items").arg(app.associatedPaths.size());
    case SupportDataTextRole:
        // Only a present application with at least one byte of leftovers gets this text; orphans
        // and applications with zero leftovers get an empty string.
        return row.bundleExists && app.leftoverSize() >= 1 ? formatBytes(app.leftoverSize()) + QStringLiteral(" support data") : QString();
    case UsedTextRole: return usedText(days());
    case TotalSizeRole: return QVariant::fromValue<qint64>(app.totalSize());
    case TotalTextRole: return formatBytes(app.totalSize());
    // Scales the card's bar against the largest total, and any maximum below 2 divides by 1 so
    // there is never a division by zero. Example: a 500 MB application with m_maxSize at 2 GB
    // gives 0.25.
    case SizeFractionRole: return double(app.totalSize()) / double(m_maxSize >= 2 ? m_maxSize : 1);
    case IsSelectedRole: return m_selected.contains(app.id);
    case IsExpandedRole: return m_expanded.contains(app.id);
    // Each of the four choice roles calls choiceOf afresh, so they always agree with one another,
    // and setChoices notifies exactly these four roles.
    case PathsRole: return pathValues(app, choiceOf(app));
    case BundleChosenRole: return bundleChosen(app, choiceOf(app));
    case ChoiceEmptyRole: return chosenPaths(app, choiceOf(app)).isEmpty();
    case ChosenSizeTextRole: return formatBytes(chosenSize(app, choiceOf(app)));
    }
    return {};
}

// These are the names QML delegates bind to; TotalTextRole is exposed as "sizeText" and IdRole as
// "appId".
QHash<int, QByteArray> AppUninstallerListModel::roleNames() const
{
    return {
        {IdRole, "appId"},
        {NameRole, "name"},
        {BundleIdRole, "bundleId"},
        {BundlePathRole, "bundlePath"},
        {VersionTextRole, "versionText"},
        {IconSourceRole, "iconSource"},
        {IconSymbolRole, "iconSymbol"},
        {IsSystemAppRole, "isSystemApp"},
        {IsRunningRole, "isRunning"},
        {BundleExistsRole, "bundleExists"},
        {UnusedBadgeRole, "unusedBadge"},
        {ItemCountTextRole, "itemCountText"},
        {SupportDataTextRole, "supportDataText"},
        {UsedTextRole, "usedText"},
        {TotalSizeRole, "totalSize"},
        {TotalTextRole, "sizeText"},
        {SizeFractionRole, "sizeFraction"},
        {IsSelectedRole, "isSelected"},
        {IsExpandedRole, "isExpanded"},
        {PathsRole, "paths"},
        {BundleChosenRole, "bundleChosen"},
        {ChoiceEmptyRole, "choiceEmpty"},
        {ChosenSizeTextRole, "chosenSizeText"},
    };
}

void AppUninstallerListModel::setRows(const QList<AppUninstallerRow> &rows)
{
    // Hands the new rows to the base's replaceRows with the application id as each row's key.
    replaceRows(m_rows, rows, [](const AppUninstallerRow &row) { return row.app.id; });
}

template <typename Changed>
void AppUninstallerListModel::notifyRows(Changed changed, const QList<int> &roles)
{
    // Adapts a predicate on application ids to the base's row-level notifyRowsWhere, so each
    // setter only has to say which ids changed.
    notifyRowsWhere(m_rows, [&](const AppUninstallerRow &row) { return changed(row.app.id); }, roles);
}

void AppUninstallerListModel::setSelection(const QSet<QUuid> &selected)
{
    if (selected == m_selected)
        return;
    // std::exchange stores the new set and returns the old one, so the predicate can compare
    // membership before and after. Only rows whose membership flipped are notified: old {A, B} and
    // new {B, C} notify A and C.
    const QSet<QUuid> previous = std::exchange(m_selected, selected);
    notifyRows([&](const QUuid &id) { return previous.contains(id) != m_selected.contains(id); }, {IsSelectedRole});
}

void AppUninstallerListModel::setExpanded(const QSet<QUuid> &expanded)
{
    if (expanded == m_expanded)
        return;
    const QSet<QUuid> previous = std::exchange(m_expanded, expanded);
    notifyRows([&](const QUuid &id) { return previous.contains(id) != m_expanded.contains(id); }, {IsExpandedRole});
}

void AppUninstallerListModel::setRunning(const QSet<QUuid> &running)
{
    if (running == m_running)
        return;
    const QSet<QUuid> previous = std::exchange(m_running, running);
    notifyRows([&](const QUuid &id) { return previous.contains(id) != m_running.contains(id); }, {IsRunningRole});
}

void AppUninstallerListModel::setChoices(const QHash<QUuid, QSet<QUuid>> &choices)
{
    if (choices == m_choices)
        return;
    const QHash<QUuid, QSet<QUuid>> previous = std::exchange(m_choices, choices);
    // A row is notified when its stored value differs or when it gained or lost an entry. The
    // second test catches a move between no entry and an explicit empty set: value() returns an
    // empty set for both, but the answers change from the default to nothing.
    notifyRows([&](const QUuid &id) { return previous.value(id) != m_choices.value(id) || previous.contains(id) != m_choices.contains(id); },
               {PathsRole, BundleChosenRole, ChoiceEmptyRole, ChosenSizeTextRole});
}

void AppUninstallerListModel::setMaxSize(qint64 maxSize)
{
    if (maxSize == m_maxSize)
        return;
    m_maxSize = maxSize;
    // Every row's fraction depends on the largest total, so all rows are notified.
    notifyAllRows({SizeFractionRole});
}

void AppUninstallerListModel::setNow(const QDateTime &now)
{
    // There is no equality check here, so setting the same moment again still notifies every row
    // for both age roles.
    m_now = now;
    notifyAllRows({UnusedBadgeRole, UsedTextRole});
}
