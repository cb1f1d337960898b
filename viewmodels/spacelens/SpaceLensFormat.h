#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The disk explorer's count and share texts for QML (see SpaceLensPresentation.h). Stateless.
class SpaceLensFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SpaceLensFormat(QObject *parent = nullptr);

    // "<n> items", also for one.
    Q_INVOKABLE QString itemCountText(double count) const;
    // A folder node's "<n> items", or that its contents could not be read; empty for no node.
    Q_INVOKABLE QString folderCountText(const QVariant &node) const;
    // "12.3%" of the folder; "0.0%" for a folder of 0 bytes or less. Sizes arrive as numbers.
    Q_INVOKABLE QString shareText(double size, double folderSize) const;
};
