#pragma once

#include "core/state/AppState.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the sidebar shows for the application state: each row's accessory, the footer's
// free-space text, bar fraction and saved total. Plain rules, so they are tested without a view.
class SidebarRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Accessory { None, ScanProgress, Spinner, Bytes };
    Q_ENUM(Accessory)

    explicit SidebarRules(QObject *parent = nullptr);

    static Accessory accessory(const AppState &state, CleanCategory category);

    // The first rule that applies: the dashboard's progress badge while scanning, a spinner
    // while the category's stage runs, its byte badge when measured above 0, else nothing.
    Q_INVOKABLE SidebarRules::Accessory rowAccessory(AppState *state, int category) const;
    Q_INVOKABLE QString progressText(AppState *state) const;
    Q_INVOKABLE QString byteBadgeText(AppState *state, int category) const;
    // What the byte badge leaves out, when it leaves something out: the bytes of the category's
    // folders that another destination lists too and counts (an application's caches, which the
    // App Uninstaller lists among its leftovers, count under Caches & Junk). The App Uninstaller's
    // note also says what its figure counts (the data of every application, installed or not) and
    // how much of it the orphans' banner on its screen shows, where there are orphans or a part
    // left out. Empty otherwise.
    Q_INVOKABLE QString byteBadgeNote(AppState *state, int category) const;
    // The footer's free space: "Calculating..." and a share of 0.4 while the capacity is first
    // read; "Not known" and an empty bar once it could not be read.
    Q_INVOKABLE QString freeSpaceText(AppState *state) const;
    Q_INVOKABLE double freeSpaceFraction(AppState *state) const;
    Q_INVOKABLE QString savedText(AppState *state) const;

    Q_INVOKABLE QString title(int category) const;
    Q_INVOKABLE QString symbol(int category) const;
    Q_INVOKABLE QString subtitle(int category) const;
    Q_INVOKABLE QStringList sectionTitles() const;
    Q_INVOKABLE QList<int> sectionCategories(int section) const;
    // The destination `step` rows from `category` in the sidebar's order across its sections,
    // stopping at the first and the last row; from no selection (-1) a step down reaches the
    // first row and a step up the last.
    Q_INVOKABLE int neighbour(int category, int step) const;
};
