#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads property lists in both formats found in application bundles, XML and binary
// ("bplist00"), through libplist. Values become QVariant: QVariantMap for dictionaries,
// QVariantList for arrays, QString, qint64, double, bool, QDateTime (UTC) and QByteArray.
// Malformed input gives an invalid QVariant, never a crash: input deeper than 256 levels or
// larger than 100,000 values (counting every reference a binary list makes) is refused before
// libplist reads it. Safe to call from any thread.
namespace PropertyList {

QVariant parse(const QByteArray &bytes);
QVariant readFile(const QString &path, qint64 maxBytes = 16 * 1024 * 1024);

// The information dictionary of an application bundle (Contents/Info.plist, or Info.plist at
// the bundle's top for flat bundles); empty when there is none or it is not a dictionary.
QVariantMap bundleInfo(const QString &bundlePath);

} // namespace PropertyList
