#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the application shell shows and opens outside the destinations: the screen of each
// destination, the About panel's texts, the addresses of the Help menu's web pages and the onboarding flag.
class ShellInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString aboutVersion READ aboutVersion CONSTANT)
    Q_PROPERTY(QString aboutBuild READ aboutBuild CONSTANT)
    Q_PROPERTY(QString aboutLine READ aboutLine CONSTANT)
    Q_PROPERTY(QStringList aboutCredits READ aboutCredits CONSTANT)
    // The program's own file: its icon is the application's icon, and the access sheets let the
    // user drag its address into the system settings.
    Q_PROPERTY(QString applicationPath READ applicationPath CONSTANT)
    Q_PROPERTY(QUrl applicationUrl READ applicationUrl CONSTANT)

public:
    explicit ShellInfo(QObject *parent = nullptr);

    static QString privacyPolicyKey() { return QStringLiteral("privacyPolicyURL"); }
    static QString issueTrackerKey() { return QStringLiteral("issueTrackerURL"); }
    static QString onboardingKey() { return QStringLiteral("hasCompletedOnboarding"); }

    // The screen file of a destination ("CachesView" for Caches & Junk); the dashboard for
    // no selection. `screenUrl` is empty while the destination's screen is not built.
    Q_INVOKABLE QString screenName(int category) const;
    Q_INVOKABLE QUrl screenUrl(int category) const;

    // The short version (the program's own when the application names none) and the build,
    // both from ApplicationVersion, and the line the About panel and Settings' About tab show:
    // "Version 1.0.1 (Build 2)".
    QString aboutVersion() const;
    QString aboutBuild() const;
    QString aboutLine() const;
    QStringList aboutCredits() const;
    QString applicationPath() const;
    QUrl applicationUrl() const;

    // The Help menu's pages (Desktop opens them): settings with defaults; an address that does
    // not parse is empty, and opens nothing.
    Q_INVOKABLE QUrl privacyPolicyUrl() const;
    Q_INVOKABLE QUrl issueTrackerUrl() const;

    Q_INVOKABLE bool hasCompletedOnboarding() const;
    // Written whenever the onboarding closes, whatever closes it; never written false.
    Q_INVOKABLE void setOnboardingCompleted() const;
};
