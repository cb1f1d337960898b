#pragma once

#include <QString>

#include <sys/types.h>

// The ordinary user that root's tests stand in for where root's own rights would hide a fault
// (files a user may not read or write, which root reads and writes all the same): uid and gid
// 65534 ("nobody"). What that user runs or reads must lie where it can reach: the temporary
// folder may not be such a place (libpam-tmpdir gives every login, root included, one inside a
// folder of mode 0700), so a test's tree for it is made in reachableTemporaryFolder().
namespace OtherUser {

inline constexpr uid_t id = 65534;

// For a child process about to run a program (QProcess::setChildProcessModifier): becomes that
// user for good, or ends the child with exit code 126 after a line on its standard error.
void becomeInChild();

// A folder that user can reach, to make a test's own folder in: the temporary folder where it
// can, else the first of /tmp, /var/tmp and /dev/shm that it can; empty where it reaches none.
// Asked of the user itself, in a child process: modes, owners and access lists all count.
QString reachableTemporaryFolder();

} // namespace OtherUser
