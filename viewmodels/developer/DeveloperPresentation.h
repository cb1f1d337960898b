#pragma once

#include "core/models/DeveloperTarget.h"

#include <QString>
#include <QStringList>
#include <optional>

// How the Developer screen names and colours its categories, targets, ages and the running
// build tools. Colours are the design layer's system colour names (Theme.named in QML).
namespace DeveloperPresentation {

QString categoryTitle(DeveloperCategory category);
// The symbol of a category's section header.
QString categorySymbol(DeveloperCategory category);
QString categoryColorName(DeveloperCategory category);

// A name as shown: without its leading "DerivedData: " (only that prefix, once, exactly as
// spelt), its bytes that are not UTF-8 written out.
QString displayName(const QString &name);

// The age badge of a row. Weights: 0 regular, 1 medium, 2 semibold.
struct AgeBadge {
    QString text;
    QString colorName;
    double fill = 0;
    int weight = 0;

    friend bool operator==(const AgeBadge &, const AgeBadge &) = default;
};
// None without an age.
std::optional<AgeBadge> ageBadge(const std::optional<int> &ageInDays);

// The warning while Xcode or a build tool runs (the names as the engine lists them).
QString buildToolTitle(const QStringList &tools);
QString buildToolMessage(const QStringList &tools);
bool offersQuitXcode(const QStringList &tools);

QString batchCleanTitle(int count);
QString singleCleanTitle(const DeveloperTarget &target);
QString singleCleanSubtitle(const DeveloperTarget &target);

} // namespace DeveloperPresentation
