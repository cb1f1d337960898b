#pragma once

#include "core/models/SpaceLensNode.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// SpaceLensNode values reach QML as `spaceLensNode`: read-only id (text), name, path, size,
// isDirectory, childCount and color.
struct SpaceLensNodeForeign {
    Q_GADGET
    QML_FOREIGN(SpaceLensNode)
    QML_VALUE_TYPE(spaceLensNode)
};
