#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the update sheet shows of a release and which of its addresses it opens. The release's
// addresses come from the network feed, so an address is handed on (to Desktop, which opens it
// and says when nothing did) only when it is a well-formed https address with a host; anything
// else opens nothing and prints one line.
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
    // The release address to open: `url` when it is https, else empty (and one line printed).
    Q_INVOKABLE QUrl releaseAddress(const QUrl &url) const;
};
