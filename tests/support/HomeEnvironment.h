#pragma once

#include <QFile>
#include <QString>

// Points HOME, the XDG folders and the machine's Flatpak folders into `home`, and forgets the user's own folder names (Desktop,
// Downloads…), so that nothing of the user's is read or written from here on. Creates nothing.
inline void pointHomeEnvironmentAt(const QString &home)
{
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
    // The machine's Flatpak installation and the configuration of its extra ones, as Flatpak
    // itself reads them from these variables.
    qputenv("FLATPAK_SYSTEM_DIR", QFile::encodeName(home + QStringLiteral("/Machine/flatpak")));
    qputenv("FLATPAK_CONFIG_DIR", QFile::encodeName(home + QStringLiteral("/Machine/flatpak-config")));
    // The user's installation is the one below the XDG data folder unless a test moves it.
    qunsetenv("FLATPAK_USER_DIR");
    for (const char *name : {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_PICTURES_DIR",
                             "XDG_VIDEOS_DIR", "XDG_MUSIC_DIR"})
        qunsetenv(name);
}
