#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <unistd.h>

// Gives the file at `existing` one more name, `name` (a hard link; its folders are made): true
// when done.
inline bool addHardLink(const QString &existing, const QString &name)
{
    QDir().mkpath(QFileInfo(name).path());
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0;
}
