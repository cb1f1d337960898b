#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// Reads as an ordinary user would for as long as it lives. Root reads a folder of mode 000 all
// the same, so under root the whole process (every thread: the C library changes them all) takes
// the effective user and group "nobody" until the end of the scope, and the folders from `top`
// down to `reached` are opened to others for it (they lie in the test's temporary tree). An
// ordinary user changes nothing. Keep the scope to the reading under test: files the test itself
// writes (the home's preferences) may not be reachable meanwhile.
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
        m_switched = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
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

    // Whether reading now stands where an ordinary user's would.
    bool holds() const { return m_switched || ::geteuid() != 0; }

private:
    static constexpr uid_t nobody = 65534;
    bool m_switched = false;
};
