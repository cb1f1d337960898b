/*
 * Lays out one Flatpak application on disk for tests, inside an installation that makeFlatpakApp
 * first ensures through makeFlatpakInstallation. The deployment goes under
 * app/<id>/x86_64/stable/<commit>, with the "current" and "active" links pointing into it, a
 * metadata file and the application's own files. A desktop entry, an icon and an AppStream file
 * are added only when the matching FlatpakFixtureApp field is set. Any folder, file or link that
 * cannot be made throws std::runtime_error, so a test stops instead of running on a half-built
 * tree.
 */
#include "tests/support/FlatpakFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <stdexcept>

namespace {

// Makes the parent folders first. A short write counts as a failure, just as a failed open does.
void write(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write fixture file");
}

} // namespace

QString makeFlatpakInstallation(const QString &installation)
{
    if (!QDir().mkpath(installation + QStringLiteral("/repo")))
        throw std::runtime_error("cannot make fixture installation");
    return installation;
}

QString makeFlatpakApp(const QString &installation, const FlatpakFixtureApp &app)
{
    makeFlatpakInstallation(installation);
    const QString folder = installation + QStringLiteral("/app/") + app.id;
    const QString commit = QStringLiteral("0123456789abcdef");
    const QString deployment = folder + QStringLiteral("/x86_64/stable/") + commit;
    QDir().mkpath(deployment);
    // Both link targets are relative, so they resolve inside the application's folder wherever the
    // temporary tree lies. QFile::link fails when the link name already exists, so making the same
    // id twice in one installation throws.
    if (!QFile::link(QStringLiteral("x86_64/stable"), folder + QStringLiteral("/current"))
        || !QFile::link(commit, folder + QStringLiteral("/x86_64/stable/active")))
        throw std::runtime_error("cannot link fixture deployment");

    write(deployment + QStringLiteral("/metadata"),
          QStringLiteral("[Application]\nname=%1\nruntime=org.freedesktop.Platform/x86_64/23.08\ncommand=run\n")
              .arg(app.id)
              .toUtf8());
    // The application's own files are a single file of filesSize bytes, 4096 by default.
    write(deployment + QStringLiteral("/files/bin/run"), QByteArray(app.filesSize, 'x'));
    if (!app.name.isEmpty()) {
        // Holds a German Name[de] of "<name> (de)" beside Name=.
        write(deployment + QStringLiteral("/export/share/applications/") + app.id + QStringLiteral(".desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nName[de]=%1 (de)\nExec=/usr/bin/flatpak run %2\n"
                             "Icon=%2\nX-Flatpak=%2\n")
                  .arg(app.name, app.id)
                  .toUtf8());
    }
    // A 64x64 image of a single colour, saved as PNG because of the file's extension.
    if (app.iconColour.isValid()) {
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(app.iconColour);
        const QString path = deployment + QStringLiteral("/export/share/icons/hicolor/64x64/apps/") + app.id + QStringLiteral(".png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!icon.save(path))
            throw std::runtime_error("cannot write fixture icon");
    }
    if (!app.version.isEmpty()) {
        // Lists two releases, app.version first and then 0.9.
        write(deployment + QStringLiteral("/files/share/metainfo/") + app.id + QStringLiteral(".metainfo.xml"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<component type=\"desktop-application\">\n"
                             "  <id>%1</id>\n  <releases>\n    <release version=\"%2\" date=\"2026-11-01\"/>\n"
                             "    <release version=\"0.9\" date=\"2026-01-01\"/>\n  </releases>\n</component>\n")
                  .arg(app.id, app.version)
                  .toUtf8());
    }
    // Returns the application's folder, not its deployment.
    return folder;
}
