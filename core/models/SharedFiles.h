#pragma once

#include "core/platform/FileInfo.h"

#include <QList>

// A file with several names (hard links) that a measured folder holds only some of. Removing the
// folder's names frees none of its blocks while another name is left, so the folder's figure
// leaves it out and keeps it here, with how many of its names the folder holds: folders offered
// together free it once all its names are among them.
struct SharedFile {
    FileIdentity identity;
    qint64 bytes = 0;        // the blocks it occupies
    quint32 links = 0;       // its link count when measured
    quint32 namesInside = 0; // how many of those names the folder holds

    friend bool operator==(const SharedFile &, const SharedFile &) = default;
};

using SharedFiles = QList<SharedFile>;

// The blocks of the files, each counted once.
qint64 sharedBytes(const SharedFiles &files);

// What removing the given names frees (an entry per name, or per several names of one file): a
// file of one name its bytes, a file of several names its bytes once, when all its names are
// among them. `shared`, when given, receives the bytes of the files that keep a name elsewhere.
qint64 freedByRemovingNames(const SharedFiles &names, qint64 *shared = nullptr);

// Adds up the names of files with several names over what is offered together (the names one
// walk met, or the folders of a selection): a file's blocks count once, when the last of its
// names joins, and until then it is shared with files elsewhere. Files with one name never come
// here. Kept as a list sorted by identity, so that a selection with one folder of shared files
// (a package store) takes that folder's list over as it is. Not thread-safe: one tally per walk
// or per figure.
class SharedFileTally
{
public:
    // Adds the names of the files (in any order; one entry may stand for several names of a
    // file, and several entries for one file); returns the blocks of the files this completes.
    qint64 add(SharedFiles files);

    // The files met with a name still outside what was added, each once, by identity.
    SharedFiles outside() const;
    // Their blocks.
    qint64 outsideBytes() const { return m_outsideBytes; }

private:
    SharedFiles m_files; // every file met, once, by identity, with the names added so far
    qsizetype m_completeCount = 0;
    qint64 m_outsideBytes = 0;
};
