#pragma once

#include <QString>
#include <QtGlobal>

// The one byte-count text of the program: "0 bytes", "512 bytes", "1.50 KB", "10.0 MB", "954 MB".
// Units are powers of 1024; decimals shrink as the number grows. Locale-independent, thread-safe.
QString formatBytes(qint64 bytes);
