#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

// One newer release found by the update checker.
struct AppUpdateInfo {
    Q_GADGET
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString tagName MEMBER tagName CONSTANT)
    Q_PROPERTY(QString cleanVersion MEMBER cleanVersion CONSTANT)
    Q_PROPERTY(QString releaseName MEMBER releaseName CONSTANT)
    Q_PROPERTY(QString releaseNotes MEMBER releaseNotes CONSTANT)
    Q_PROPERTY(QVariant publishedAt READ publishedAtValue CONSTANT)
    Q_PROPERTY(QUrl htmlURL MEMBER htmlURL CONSTANT)
    Q_PROPERTY(QUrl downloadURL MEMBER downloadURL CONSTANT)
    Q_PROPERTY(QVariant assetSize READ assetSizeValue CONSTANT)

public:
    QUuid id;
    QString tagName;
    QString cleanVersion;
    QString releaseName;
    QString releaseNotes;
    std::optional<QDateTime> publishedAt; // the feed's date is not read
    QUrl htmlURL;                         // always https
    QUrl downloadURL;                     // always https: the disk image, else htmlURL
    std::optional<qint64> assetSize;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    QVariant publishedAtValue() const { return publishedAt ? QVariant(*publishedAt) : QVariant(); }
    QVariant assetSizeValue() const { return assetSize ? QVariant(*assetSize) : QVariant(); }
};

Q_DECLARE_METATYPE(AppUpdateInfo)

// Asks the release feed for the latest published release and compares it with the running
// version. Main thread only: the request runs on Qt's network stack and the answer arrives as
// a signal, so nothing blocks. Every outcome becomes state: a newer release opens the update
// sheet; only a check the user started raises the alert (up to date, or why it failed). A
// background check runs at most once a day and stores its time also after a failure.
// Addresses that come from the feed are used only when they are https.
class UpdateChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString repoOwner READ repoOwner CONSTANT)
    Q_PROPERTY(QString repoName READ repoName CONSTANT)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool hasAvailableUpdate READ hasAvailableUpdate NOTIFY availableUpdateChanged)
    Q_PROPERTY(QVariant availableUpdate READ availableUpdateValue NOTIFY availableUpdateChanged)
    Q_PROPERTY(bool showUpdateSheet READ showUpdateSheet WRITE setShowUpdateSheet NOTIFY showUpdateSheetChanged)
    Q_PROPERTY(bool showAlert READ showAlert WRITE setShowAlert NOTIFY showAlertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertTitleChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertMessageChanged)

public:
    // Preference keys. The three feed settings fall back to the defaults below when absent.
    static QString lastCheckKey() { return QStringLiteral("lastBackgroundUpdateCheckTimestamp"); }
    static QString apiBaseKey() { return QStringLiteral("releaseFeedAPIBaseURL"); }
    static QString webBaseKey() { return QStringLiteral("releaseFeedWebBaseURL"); }
    static QString ownerKey() { return QStringLiteral("releaseFeedOwner"); }

    static QString defaultAPIBase() { return QStringLiteral("https://api.github.com"); }
    static QString defaultWebBase() { return QStringLiteral("https://github.com/"); }
    static QString defaultOwner() { return QStringLiteral("tallowbracken"); }
    static QByteArray acceptMediaType() { return QByteArrayLiteral("application/vnd.github+json"); }

    static constexpr qint64 backgroundIntervalSeconds = 86400;
    static constexpr int defaultTimeoutMs = 10'000;

    explicit UpdateChecker(QObject *parent = nullptr);
    ~UpdateChecker() override;

    QString repoOwner() const;
    QString repoName() const { return QStringLiteral("Tallowbracken"); }

    bool isChecking() const { return m_isChecking; }
    const std::optional<AppUpdateInfo> &availableUpdate() const { return m_availableUpdate; }
    bool hasAvailableUpdate() const { return m_availableUpdate.has_value(); }
    QVariant availableUpdateValue() const;
    bool showUpdateSheet() const { return m_showUpdateSheet; }
    bool showAlert() const { return m_showAlert; }
    QString alertTitle() const { return m_alertTitle; }
    QString alertMessage() const { return m_alertMessage; }

    void setShowUpdateSheet(bool value);
    void setShowAlert(bool value);

    // The feed's address, or an invalid URL when the settings cannot form one.
    QUrl feedURL() const;
    // The web base address from the settings (https, or http for this machine only), else the default.
    QUrl webBase() const;

    void setTransferTimeoutMs(int ms) { m_timeoutMs = ms; }

    static QString currentAppVersion();
    static bool isVersionNewer(const QString &candidate, const QString &current);
    // The tag with "v", "V" and spaces removed from both ends.
    static QString cleanVersion(const QString &tagName);
    // An address the feed hands over for the user to open: a well-formed https address with a host.
    static bool isAcceptedReleaseAddress(const QString &text, QUrl *url = nullptr);
    // An address of the feed service itself: https, or plain http to this machine's loopback.
    static bool isAcceptedServiceAddress(const QUrl &url);

    // The release a 200 answer describes, or the failure message of the body.
    using ParseOutcome = std::variant<AppUpdateInfo, QString>;
    static ParseOutcome parseRelease(const QByteArray &body, const QUrl &webBase, const QString &owner,
                                     const QString &repo);

    Q_INVOKABLE void checkForUpdates(bool userInitiated);
    // Holds a newer release and raises the update sheet.
    void offerUpdate(const AppUpdateInfo &info);
    Q_INVOKABLE void showUpToDateAlert();
    void finishCheck(bool userInitiated);

    static QString connectionFailedMessage();

signals:
    void isCheckingChanged();
    void availableUpdateChanged();
    void showUpdateSheetChanged();
    void showAlertChanged();
    void alertTitleChanged();
    void alertMessageChanged();
    // Emitted at the end of every check that was not skipped.
    void checkFinished(bool userInitiated);

private:
    void handleReply(QNetworkReply *reply, bool userInitiated);
    void showFailureAlert(bool userInitiated, const QString &message);
    void setIsChecking(bool value);
    void setAlertTitle(const QString &value);
    void setAlertMessage(const QString &value);
    QNetworkAccessManager *network();

    QNetworkAccessManager *m_network = nullptr;
    int m_timeoutMs = defaultTimeoutMs;
    bool m_isChecking = false;
    std::optional<AppUpdateInfo> m_availableUpdate;
    bool m_showUpdateSheet = false;
    bool m_showAlert = false;
    QString m_alertTitle;
    QString m_alertMessage;
};
