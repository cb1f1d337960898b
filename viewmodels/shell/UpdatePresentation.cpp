/*
 * Formats release details for the update sheet, taking byte formatting from formatBytes and the
 * address check and current version from UpdateChecker.
 */
#include "viewmodels/shell/UpdatePresentation.h"

#include "core/platform/Console.h"
#include "core/services/ByteFormatter.h"
#include "core/services/UpdateChecker.h"

UpdatePresentation::UpdatePresentation(QObject *parent)
    : QObject(parent)
{
}

QString UpdatePresentation::currentVersion() const { return UpdateChecker::currentAppVersion(); }

QString UpdatePresentation::sizeText(const QVariant &assetSize) const
{
    if (!assetSize.isValid() || assetSize.isNull())
        return {};
    bool ok = false;
    const qint64 bytes = assetSize.toLongLong(&ok);
    // A missing, null, non-numeric, zero or negative size gives an empty text, so no size is
    // shown.
    if (!ok || bytes < 1)
        return {};
    return formatBytes(bytes);
}

QUrl UpdatePresentation::releaseAddress(const QUrl &url) const
{
    QUrl accepted;
    if (!UpdateChecker::isAcceptedReleaseAddress(url.toString(QUrl::FullyEncoded), &accepted)) {
        Console::printLine(QStringLiteral("Refused to open release address: ") + QString::fromLatin1(url.toEncoded()));
        return {};
    }
    // The address that UpdateChecker returned in `accepted` is handed on, not `url` itself.
    return accepted;
}
