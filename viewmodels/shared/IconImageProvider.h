#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// Application and file icons for QML images, from the shared icon loader:
//   image://icon/bundle/<percent-encoded bundle identifier>/<point size>
//   image://icon/path/<percent-encoded absolute path>/<point size>
//   image://icon/held/<percent-encoded key>/<point size>
//   image://icon/application/<desktop id>/<point size> (this program's own icon)
// The bitmap has twice the point size in pixels. Whoever creates a QML engine installs the
// provider once (install); the loader is thread-safe, so images may load asynchronously.
class IconImageProvider : public QQuickImageProvider
{
public:
    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static constexpr const char *providerName = "icon";
    // Adds the provider to `engine` unless it already has one of that name.
    static void install(QQmlEngine *engine);

    static QUrl bundleIconUrl(const QString &bundleID, int pointSize);
    static QUrl pathIconUrl(const QString &path, int pointSize);
    static QUrl applicationIconUrl(int pointSize);

    // Images a view model already has (an application's icon read by its scan), served under a
    // key of its own until it lets go of them. Thread-safe.
    static void holdIcon(const QString &key, const QImage &image);
    static void releaseIcon(const QString &key);
    static bool holdsIcon(const QString &key);
    static QUrl heldIconUrl(const QString &key, int pointSize);
};

// The icon addresses for QML: Icons.bundle("com.example.App", 64), Icons.path(path, 32),
// Icons.application(64) for this program's own icon.
class IconSources : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON

public:
    explicit IconSources(QObject *parent = nullptr);

    Q_INVOKABLE QUrl bundle(const QString &bundleID, int pointSize) const;
    Q_INVOKABLE QUrl path(const QString &path, int pointSize) const;
    Q_INVOKABLE QUrl application(int pointSize) const;
};
