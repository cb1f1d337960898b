#pragma once

#include "core/platform/Workspace.h"

#include <QStringList>
#include <QTimer>
#include <QUrl>

// Records what the application asked the desktop to open; opens nothing.
class FakeWorkspace : public Workspace
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return !refuses;
    }
    bool revealInFileBrowser(const QString &path) override
    {
        revealed.append(path);
        return !refuses;
    }
    void openSystemSettings(const QString &page, QObject *context, SettingsFailure failed) override
    {
        settingsPages.append(page);
        if (!settingsFailure.isEmpty())
            QTimer::singleShot(0, context, [failed, line = settingsFailure] { failed(line); });
    }

    bool refuses = false; // as a desktop without a file manager
    QString settingsFailure; // the settings' answer, later; empty: they opened
    QList<QUrl> opened;
    QStringList revealed;
    QStringList settingsPages;
};
