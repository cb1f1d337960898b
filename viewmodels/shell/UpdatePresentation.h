#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the update sheet shows of a release and what it opens. The release's addresses come
// from the network feed, so an address is opened (through the workspace) only when it is a
// well-formed https address with a host; anything else opens nothing and prints one line.
class UpdatePresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)

public:
    explicit UpdatePresentation(QObject *parent = nullptr);

    // The installed version, as the update checker compares it.
    QString currentVersion() const;

    // The download's size ("12.5 MB") when it is known and at least one byte, else empty.
    Q_INVOKABLE QString sizeText(const QVariant &assetSize) const;
    // Opens a release address; false, with nothing opened, for anything but https.
    Q_INVOKABLE bool openReleaseAddress(const QUrl &url) const;
};
