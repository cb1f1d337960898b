/*
 * Implements the update check as a chain started by checkForUpdates(). It builds the feed address
 * from preferences and sends one GET, and handleReply() sorts the answer by transport error,
 * status code and parsed body. It then either offers a newer release or sets alert state, and
 * every path ends in finishCheck(). The static helpers around it check addresses, parse versions
 * and read release JSON without touching instance state. All observable state changes go through
 * setters that emit only on a real change.
 */
#include "core/services/UpdateChecker.h"

#include "core/services/Preferences.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <charconv>
#include <cmath>

namespace {

// A piece that reads completely as a signed 64-bit decimal integer (optional leading sign).
std::optional<qint64> wholeNumber(QStringView piece)
{
    // The piece is converted to bytes because std::from_chars works on char ranges, and an empty
    // piece is refused.
    QByteArray bytes = piece.toLatin1();
    if (piece.size() != bytes.size() || bytes.isEmpty())
        return std::nullopt;
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    // from_chars does not accept a leading '+', so it is skipped by hand. The "+-" case is refused
    // because from_chars would otherwise read "+-5" as -5.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-')
            return std::nullopt;
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(first, last, value, 10);
    // Trailing text makes the whole piece fail, so "2beta" yields nothing rather than 2.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

QList<qint64> versionNumbers(const QString &text)
{
    QList<qint64> numbers;
    // Pieces that are not whole numbers are dropped silently. For example, "1.2beta.4" gives [1,
    // 4].
    for (const QStringView piece : QStringView(text).split(u'.', Qt::SkipEmptyParts)) {
        if (const auto n = wholeNumber(piece))
            numbers.append(*n);
    }
    return numbers;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // A host name other than "localhost" makes a null address and is not treated as loopback.
    return !address.isNull() && address.isLoopback();
}

// A single path segment: the owner cannot add segments, a query or a fragment to the address.
bool isPathSegment(const QString &text)
{
    // "." and ".." would name the current or parent directory instead of an owner.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return false;
    for (const QChar c : text) {
        if (c == u'/' || c == u'?' || c == u'#' || c == u'%' || c == u'\\' || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QUrl parsedAddress(const QString &text)
{
    // StrictMode rejects malformed text instead of repairing it, and text without a scheme also
    // yields an empty URL.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    return url;
}

std::optional<qint64> int64Size(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // 2^63 is the first double beyond the signed 64-bit range.
    if (!std::isfinite(d) || std::floor(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    // After the range check the cast is defined. For example, 1048576.0 gives 1048576, while 1.5
    // or a string gives nothing.
    return static_cast<qint64>(d);
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy failures below 200; content, protocol and server
    // errors above that come with an HTTP answer.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

UpdateChecker::UpdateChecker(QObject *parent)
    : QObject(parent)
{
}

UpdateChecker::~UpdateChecker() = default;

QString UpdateChecker::repoOwner() const
{
    const auto stored = Preferences::shared().stringValue(ownerKey());
    // An empty stored owner also falls back to the default.
    return stored && !stored->isEmpty() ? *stored : defaultOwner();
}

QVariant UpdateChecker::availableUpdateValue() const
{
    return m_availableUpdate ? QVariant::fromValue(*m_availableUpdate) : QVariant();
}

void UpdateChecker::setShowUpdateSheet(bool value)
{
    // An unchanged value emits nothing, so bound views are not notified again; the other setters
    // follow the same pattern.
    if (m_showUpdateSheet == value)
        return;
    m_showUpdateSheet = value;
    emit showUpdateSheetChanged();
}

void UpdateChecker::setShowAlert(bool value)
{
    if (m_showAlert == value)
        return;
    m_showAlert = value;
    emit showAlertChanged();
}

void UpdateChecker::setIsChecking(bool value)
{
    if (m_isChecking == value)
        return;
    m_isChecking = value;
    emit isCheckingChanged();
}

void UpdateChecker::setAlertTitle(const QString &value)
{
    if (m_alertTitle == value)
        return;
    m_alertTitle = value;
    emit alertTitleChanged();
}

void UpdateChecker::setAlertMessage(const QString &value)
{
    if (m_alertMessage == value)
        return;
    m_alertMessage = value;
    emit alertMessageChanged();
}

QString UpdateChecker::currentAppVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // The fixed version is used only when the application version is unset.
    return version.isEmpty() ? QStringLiteral("1.0.1") : version;
}

bool UpdateChecker::isVersionNewer(const QString &candidate, const QString &current)
{
    const QList<qint64> a = versionNumbers(candidate);
    const QList<qint64> b = versionNumbers(current);
    // Missing parts count as zero, and parts compare as numbers. So "1.2" vs "1.2.0" is not newer,
    // and "1.10" vs "1.9" is newer because 10 > 9.
    const qsizetype count = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

QString UpdateChecker::cleanVersion(const QString &tagName)
{
    const auto strip = [](QChar c) { return c == u'v' || c == u'V' || c == u' '; };
    qsizetype begin = 0;
    qsizetype end = tagName.size();
    // Only the ends are stripped: "v1.2.0 " becomes "1.2.0", but an inner 'v' stays.
    while (begin < end && strip(tagName[begin]))
        ++begin;
    while (end > begin && strip(tagName[end - 1]))
        --end;
    return tagName.mid(begin, end - begin);
}

bool UpdateChecker::isAcceptedReleaseAddress(const QString &text, QUrl *url)
{
    const QUrl parsed = parsedAddress(text);
    // Plain http, a missing scheme or a missing host are refused. The out-parameter is written
    // only on success, so the caller's URL keeps its earlier value otherwise.
    if (parsed.isEmpty() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty())
        return false;
    if (url)
        *url = parsed;
    return true;
}

bool UpdateChecker::isAcceptedServiceAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Plain http is allowed only to loopback, so a local server can stand in for the feed.
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

QUrl UpdateChecker::feedURL() const
{
    const auto stored = Preferences::shared().stringValue(apiBaseKey());
    QString base = stored && !stored->isEmpty() ? *stored : defaultAPIBase();
    // Trailing slashes are removed so that joining with "/repos/" cannot produce a double slash.
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString owner = repoOwner();
    // An owner that is not one path segment makes the URL empty. checkForUpdates() then finishes
    // without sending a request.
    if (!isPathSegment(owner))
        return {};
    const QUrl url = parsedAddress(base + QStringLiteral("/repos/") + owner + u'/' + repoName()
                                   + QStringLiteral("/releases/latest"));
    // A query or fragment in the stored base would push the appended path out of the path
    // component, so such a base is refused.
    if (url.isEmpty() || !isAcceptedServiceAddress(url) || url.hasQuery() || url.hasFragment())
        return {};
    return url;
}

QUrl UpdateChecker::webBase() const
{
    const auto stored = Preferences::shared().stringValue(webBaseKey());
    if (stored && !stored->isEmpty()) {
        QString text = *stored;
        // parseRelease() appends the owner directly to this base's text, so the base must end in
        // '/'.
        if (!text.endsWith(u'/'))
            text.append(u'/');
        const QUrl url = parsedAddress(text);
        if (!url.isEmpty() && isAcceptedServiceAddress(url) && !url.hasQuery() && !url.hasFragment())
            return url;
    }
    // An unusable stored base falls back to the default without any notice.
    return QUrl(defaultWebBase());
}

QString UpdateChecker::connectionFailedMessage()
{
    return QStringLiteral("Could not connect to the update server. Please check your internet connection and try again.");
}

UpdateChecker::ParseOutcome UpdateChecker::parseRelease(const QByteArray &body, const QUrl &webBase,
                                                        const QString &owner, const QString &repo)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that is not JSON at all is reported as a connection failure. Well-formed JSON of the
    // wrong shape gets the parse message below.
    if (error.error != QJsonParseError::NoError || (!document.isObject() && !document.isArray()))
        return connectionFailedMessage();
    if (!document.isObject())
        return QStringLiteral("Unable to parse release metadata.");
    const QJsonObject release = document.object();
    const QJsonValue tag = release.value(QLatin1String("tag_name"));
    if (!tag.isString())
        return QStringLiteral("Unable to parse release metadata.");

    AppUpdateInfo info;
    info.id = QUuid::createUuid();
    info.tagName = tag.toString();
    info.cleanVersion = cleanVersion(info.tagName);
    const QJsonValue name = release.value(QLatin1String("name"));
    // A release without a name is titled with the product name plus the cleaned version.
    info.releaseName = name.isString() ? name.toString() : QStringLiteral("Tallowbracken ") + info.cleanVersion;
    const QJsonValue notes = release.value(QLatin1String("body"));
    info.releaseNotes = notes.isString() ? notes.toString() : QStringLiteral("Bug fixes and performance improvements.");

    // The page and the download are opened later: only https addresses from the feed are kept.
    const QString base = webBase.toString();
    const QJsonValue page = release.value(QLatin1String("html_url"));
    QUrl html;
    // A string html_url that is not accepted leaves html empty. The "/releases" address is then
    // skipped and the repository page is tried next, then the web base itself.
    if (page.isString())
        isAcceptedReleaseAddress(page.toString(), &html);
    else
        html = parsedAddress(base + owner + u'/' + repo + QStringLiteral("/releases"));
    if (html.isEmpty())
        html = parsedAddress(base + owner + u'/' + repo);
    if (html.isEmpty())
        html = webBase;
    info.htmlURL = html;
    // The download stays the release page unless a disk-image asset below provides its own https
    // address.
    info.downloadURL = html;

    const QJsonValue assets = release.value(QLatin1String("assets"));
    if (assets.isArray()) {
        // The first object whose name ends in ".dmg" (case-sensitive) and whose download address
        // is accepted wins, and later assets are ignored. Its size is kept only if it is an
        // integral number in range.
        for (const QJsonValue &entry : assets.toArray()) {
            if (!entry.isObject())
                continue;
            const QJsonObject asset = entry.toObject();
            const QJsonValue assetName = asset.value(QLatin1String("name"));
            const QJsonValue download = asset.value(QLatin1String("browser_download_url"));
            if (!assetName.isString() || !assetName.toString().endsWith(QLatin1String(".dmg"), Qt::CaseSensitive))
                continue;
            QUrl downloadURL;
            if (!download.isString() || !isAcceptedReleaseAddress(download.toString(), &downloadURL))
                continue;
            info.downloadURL = downloadURL;
            info.assetSize = int64Size(asset.value(QLatin1String("size")));
            break;
        }
    }
    return info;
}

QNetworkAccessManager *UpdateChecker::network()
{
    // The manager is created on first use and is owned by this object through the parent.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

void UpdateChecker::checkForUpdates(bool userInitiated)
{
    if (!userInitiated) {
        // A background check is skipped if the stored time is less than a day old. A user-started
        // check always runs.
        if (const auto last = Preferences::shared().dateValue(lastCheckKey())) {
            // A date in the future counts as recent.
            if (last->msecsTo(QDateTime::currentDateTime()) < backgroundIntervalSeconds * 1000)
                return;
        }
    }
    // isChecking is raised before the URL is built, so the empty-URL path also needs finishCheck()
    // to lower it.
    setIsChecking(true);

    const QUrl url = feedURL();
    if (url.isEmpty()) {
        finishCheck(userInitiated);
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", acceptMediaType());
    request.setRawHeader("User-Agent", "Tallowbracken/" + currentAppVersion().toUtf8() + " (Linux)");
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = network()->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] {
        // deleteLater() only defers deletion to the event loop, so the reply is still readable
        // inside handleReply().
        reply->deleteLater();
        handleReply(reply, userInitiated);
    });
}

void UpdateChecker::handleReply(QNetworkReply *reply, bool userInitiated)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The checks run in order: transport failure, then a missing status, then 404, then any other
    // non-200 code. A 404 means no published release, which a user check reports as up to date and
    // a background check ignores.
    if (isTransportError(reply->error())) {
        showFailureAlert(userInitiated, connectionFailedMessage());
    } else if (!status.isValid()) {
        showFailureAlert(userInitiated, QStringLiteral("Network response was invalid."));
    } else if (const int code = status.toInt(); code == 404) {
        if (userInitiated)
            showUpToDateAlert();
    } else if (code != 200) {
        showFailureAlert(userInitiated, QStringLiteral("Received server response code: ") + QString::number(code));
    } else {
        const ParseOutcome outcome = parseRelease(reply->readAll(), webBase(), repoOwner(), repoName());
        if (const QString *message = std::get_if<QString>(&outcome)) {
            showFailureAlert(userInitiated, *message);
        } else {
            const AppUpdateInfo &info = std::get<AppUpdateInfo>(outcome);
            // Only a strictly newer version opens the sheet, and it does so for background checks
            // too. An equal or older version shows the up-to-date alert only when the user asked.
            if (isVersionNewer(info.cleanVersion, currentAppVersion())) {
                offerUpdate(info);
            } else if (userInitiated) {
                showUpToDateAlert();
            }
        }
    }
    // Each branch above falls through to this, so isChecking is always reset and checkFinished is
    // always emitted.
    finishCheck(userInitiated);
}

void UpdateChecker::offerUpdate(const AppUpdateInfo &info)
{
    m_availableUpdate = info;
    emit availableUpdateChanged();
    // The update is stored and announced before the sheet is raised, so a view reacting to the
    // sheet already sees the release.
    setShowUpdateSheet(true);
}

void UpdateChecker::showFailureAlert(bool userInitiated, const QString &message)
{
    // Background failures leave no visible trace apart from the stored check time.
    if (!userInitiated)
        return;
    setAlertTitle(QStringLiteral("Update Check Failed"));
    setAlertMessage(message);
    setShowAlert(true);
}

void UpdateChecker::showUpToDateAlert()
{
    setAlertTitle(QStringLiteral("You're Up to Date!"));
    setAlertMessage(QStringLiteral("Tallowbracken ") + currentAppVersion()
                    + QStringLiteral(" is currently the newest version available."));
    setShowAlert(true);
}

void UpdateChecker::finishCheck(bool userInitiated)
{
    setIsChecking(false);
    // Only background checks store the time, so a user check does not postpone the daily
    // background check.
    if (!userInitiated)
        Preferences::shared().setValue(lastCheckKey(), QDateTime::currentDateTime());
    emit checkFinished(userInitiated);
}
