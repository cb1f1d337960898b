#pragma once

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <utility>

// Writes application bundles for tests and rendering fixtures: Contents/Info.plist with the
// given entries, an executable of a given size and, with a colour, the bundle's own icon
// (Contents/Resources/AppIcon.png, named by CFBundleIconFile). Header-only: the rendering tool
// uses it without the test libraries.
namespace AppBundleWriter {

using Entries = QList<std::pair<QString, QString>>;

inline QString plistXML(const Entries &entries)
{
    QString body;
    for (const auto &[key, value] : entries)
        body += QStringLiteral("<key>%1</key><string>%2</string>").arg(key, value.toHtmlEscaped());
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>") + body
           + QStringLiteral("</dict></plist>");
}

inline bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A rounded tile of `color` with a lighter disc: plain shapes, so no fonts are needed.
inline QByteArray iconPNG(const QColor &color)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    painter.fillPath(tile, color);
    painter.setBrush(color.lighter(160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(36, 36, 56, 56));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the bundle's path.
inline QString writeBundle(const QString &folder, const QString &fileName, Entries info, qint64 executableSize = 10'000,
                           const QColor &iconColor = QColor())
{
    const QString bundle = folder + u'/' + fileName;
    if (iconColor.isValid()) {
        info.append({QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")});
        writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.png"), iconPNG(iconColor));
    }
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"), plistXML(info).toUtf8());
    writeFile(bundle + QStringLiteral("/Contents/MacOS/exe"), QByteArray(executableSize, 'x'));
    return bundle;
}

} // namespace AppBundleWriter
