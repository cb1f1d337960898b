#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What rows of the list screens do with the desktop: show an item in the file browser (through
// Workspace, which tests replace) and put a path on the clipboard as plain text.
class DesktopServices : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Desktop)
    QML_SINGLETON

public:
    explicit DesktopServices(QObject *parent = nullptr);

    // The result is ignored by the views: an item that vanished is simply not shown.
    Q_INVOKABLE bool reveal(const QString &path) const;
    Q_INVOKABLE void copyText(const QString &text) const;
};
