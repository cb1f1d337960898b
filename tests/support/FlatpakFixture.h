#pragma once

#include <QColor>
#include <QString>

// Builds a Flatpak installation's application as Flatpak lays it out, inside a test's
// temporary tree: the installation's repository folder <installation>/repo,
// <installation>/app/<id>/current -> x86_64/stable, .../stable/active -> the deployed commit
// holding "metadata", the exported desktop entry and icon, and the AppStream file with the
// release version.
struct FlatpakFixtureApp {
    QString id;
    QString name;            // the desktop entry's Name=; empty: no desktop entry
    QString version;         // the newest release; empty: no AppStream file
    QColor iconColour;       // invalid: no exported icon
    qint64 filesSize = 4096; // bytes of the application's own files
};

// An installation with nothing installed: its repository folder alone. Returns `installation`.
QString makeFlatpakInstallation(const QString &installation);

// Returns the application's folder (<installation>/app/<id>).
QString makeFlatpakApp(const QString &installation, const FlatpakFixtureApp &app);
