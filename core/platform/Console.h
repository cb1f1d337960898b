#pragma once

#include <QString>

// Failures the user does not see are printed to standard output as one flushed line,
// beginning with a fixed text such as "Failed to remove item:".
namespace Console {
void printLine(const QString &line);
}
