#pragma once

#include "core/platform/Workspace.h"

#include <QStringList>
#include <QTimer>
#include <QUrl>

// Records what the application asked the desktop to open; opens nothing.
class FakeWorkspace : public Workspace
{
public:
    bool openUrl(const QUrl &url, QObject *context, Failure failed) override
    {
        opened.append(url);
        return answer(context, std::move(failed));
    }
    bool revealInFileBrowser(const QString &path, QObject *context, Failure failed) override
    {
        revealed.append(path);
        return answer(context, std::move(failed));
    }
    void openSystemSettings(const QString &page, QObject *context, Failure failed) override
    {
        settingsPages.append(page);
        if (!settingsFailure.isEmpty())
            later(context, std::move(failed), settingsFailure);
    }

    bool refuses = false;    // as a desktop without a file manager
    QString failsLater;      // the file manager's failure, told later; empty: it opened the item
    QString settingsFailure; // the settings' answer, later; empty: they opened
    QList<QUrl> opened;
    QStringList revealed;
    QStringList settingsPages;

private:
    bool answer(QObject *context, Failure failed) const
    {
        if (!refuses && !failsLater.isEmpty())
            later(context, std::move(failed), failsLater);
        return !refuses;
    }
    static void later(QObject *context, Failure failed, const QString &why)
    {
        if (context && failed)
            QTimer::singleShot(0, context, [failed, why] { failed(why); });
    }
};
