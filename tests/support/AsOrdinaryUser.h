#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "tests/support/OtherUser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads as an ordinary user would for as long as it lives. Root reads a folder of mode 000 all
// the same, so under root the whole process (every thread: the C library changes them all) takes
// the effective user and group of OtherUser until the end of the scope, and the folders from
// `top` down to `reached` are opened to others for it (they lie in the test's temporary tree,
// which must lie where that user reaches: TempHome::ReachedBy::OtherUserToo). An ordinary user
// changes nothing. Keep the scope to the reading under test: files the test itself writes (the
// home's preferences) may not be reachable meanwhile.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser(const QString &top, const QString &reached)
    {
        if (::geteuid() != 0)
            return;
        QString folder = reached;
        while (folder.startsWith(top) && folder.size() >= top.size()) {
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            if (folder.size() == top.size())
                break;
            folder = folder.left(folder.lastIndexOf(u'/'));
        }
        m_switched = ::setegid(OtherUser::id) == 0 && ::seteuid(OtherUser::id) == 0;
        if (!m_switched) {
            [[maybe_unused]] const int group = ::setegid(0);
            m_problem = QStringLiteral("cannot take uid 65534");
        } else if (::faccessat(AT_FDCWD, QFile::encodeName(reached).constData(), R_OK | X_OK, AT_EACCESS) != 0)
            m_problem = QStringLiteral("uid 65534 cannot reach ") + reached;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // Whether reading now stands where an ordinary user's would, from `reached` down; else why not.
    bool holds() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

private:
    bool m_switched = false;
    QString m_problem;
};
