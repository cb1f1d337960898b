#pragma once

#include "core/models/CleanCategory.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The destinations as QML names them (`Destination.Caches`), in CleanCategory's order, so a
// view passes a destination to the application state without a number standing for it.
namespace DestinationEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Destination)

enum class Destination {
    Dashboard,
    SmartClean,
    SpaceLens,
    Duplicates,
    LargeFiles,
    Caches,
    Developer,
    AppUninstaller,
    Trash,
    Maintenance,
};
Q_ENUM_NS(Destination)

constexpr CleanCategory category(Destination destination) { return static_cast<CleanCategory>(destination); }
constexpr Destination destination(CleanCategory category) { return static_cast<Destination>(category); }

static_assert(category(Destination::Dashboard) == CleanCategory::dashboard);
static_assert(category(Destination::Caches) == CleanCategory::caches);
static_assert(category(Destination::Maintenance) == CleanCategory::maintenance);

} // namespace DestinationEnum

using Destination = DestinationEnum::Destination;
