#pragma once

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <stdio.h>

// Another program that exchanges the names of two entries while a move runs, at the moment the
// move's seam chooses: the race a move must survive, made to happen every time.
namespace SwappedNames {

// Exchanges the entries at `a` and `b` in one step (neither name is ever missing in between).
inline void exchange(const QString &a, const QString &b)
{
    if (::renameat2(AT_FDCWD, FileNames::encode(a).constData(), AT_FDCWD, FileNames::encode(b).constData(),
                    RENAME_EXCHANGE) != 0)
        throw std::runtime_error("cannot exchange " + a.toStdString() + " and " + b.toStdString());
}

// What an entry holds: the SHA-256 of a file's bytes under "", or of every file of a folder under
// its relative path (a folder inside under its path and "/"); nothing when nothing is there.
inline QMap<QString, QByteArray> fingerprint(const QString &path)
{
    QMap<QString, QByteArray> found;
    if (!QFileInfo::exists(path))
        return found;
    const auto digest = [](const QString &file) {
        QFile f(file);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
            throw std::runtime_error("cannot read " + file.toStdString());
        return hash.result();
    };
    if (!QFileInfo(path).isDir()) {
        found.insert(QString(), digest(path));
        return found;
    }
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString relative = QDir(path).relativeFilePath(entry);
        if (it.fileInfo().isDir())
            found.insert(relative + u'/', QByteArray());
        else
            found.insert(relative, digest(entry));
    }
    return found;
}

// A seam for a checked move (FileOps::TrashMoveSeam) that exchanges the moved item's name with
// `decoy` once, after the move's last look at the item and before its rename. With
// `takeTheNameAgain`, a new file is put at the item's name once the rename took what stood there,
// so that nothing can go back to that name.
inline FileOps::TrashMoveSeam swapOnce(const QString &item, const QString &decoy, bool takeTheNameAgain = false)
{
    // Shared by the copies the movers make of the seam.
    const auto swapped = std::make_shared<bool>(false);
    return [item, decoy, takeTheNameAgain, swapped](FileOps::TrashMoveStep step, const QString &path) {
        if (path != item)
            return;
        if (step == FileOps::TrashMoveStep::checked && !*swapped) {
            exchange(item, decoy);
            *swapped = true;
        } else if (step == FileOps::TrashMoveStep::renamed && *swapped && takeTheNameAgain) {
            QFile taken(item);
            if (!taken.open(QIODevice::NewOnly) || taken.write("taken again") != 11)
                throw std::runtime_error("cannot take " + item.toStdString());
        }
    };
}

} // namespace SwappedNames
