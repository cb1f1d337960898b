#pragma once

#include "core/platform/FileLocks.h"

#include <QString>

// Makes a file immutable for the life of this object: a real removal failure that even root
// meets. `isSet()` is false where the flag cannot be set (no capability, or a file system
// without it); tests skip then.
class ImmutableFlag
{
public:
    explicit ImmutableFlag(const QString &path)
        : m_path(path)
        , m_set(FileLocks::setImmutable(path, true))
    {
    }
    ~ImmutableFlag()
    {
        if (m_set)
            FileLocks::setImmutable(m_path, false);
    }
    ImmutableFlag(const ImmutableFlag &) = delete;
    ImmutableFlag &operator=(const ImmutableFlag &) = delete;

    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set;
};
