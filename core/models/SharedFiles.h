#pragma once

#include "core/platform/FileInfo.h"

#include <QHash>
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

// Adds up the names of files with several names over what is offered together (the entries of
// one walk, or the folders of a selection): a file's blocks count once, when the last of its
// names joins, and until then it is shared with files elsewhere. Files with one name never
// come here. Not thread-safe: one tally per walk or per figure.
class SharedFileTally
{
public:
    // Adds the names of one file; returns its blocks when this completes it, else 0.
    qint64 add(const SharedFile &file);
    // The same for each; returns the blocks of the files completed.
    qint64 add(const SharedFiles &files);

    // The files met with a name still outside what was added, each once.
    SharedFiles outside() const;
    // Their blocks.
    qint64 outsideBytes() const { return m_outsideBytes; }

private:
    QHash<FileIdentity, SharedFile> m_files; // names summed over everything added
    qint64 m_outsideBytes = 0;
};
