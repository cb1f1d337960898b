#pragma once

#include "core/platform/Workspace.h"

#include <QStringList>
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
    bool openSystemSettings(const QString &page) override
    {
        settingsPages.append(page);
        return true;
    }

    bool refuses = false; // as a desktop without a file manager
    QList<QUrl> opened;
    QStringList revealed;
    QStringList settingsPages;
};
