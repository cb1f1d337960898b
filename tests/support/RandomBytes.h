#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// Deterministic pseudo-random contents for fixture files: the same seed gives the same bytes.
inline QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}
