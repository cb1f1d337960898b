#pragma once

#include "core/platform/Workspace.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the application does with the desktop: show an item in the file manager, open it or a
// web page (through Workspace, which tests replace), and put a path on the clipboard as plain
// text. When the desktop cannot show or open what it was asked (no file manager or browser
// installed, say, or one that failed), `notice` says so in one line until it is dismissed or
// replaced; the main window shows it below every screen.
class DesktopServices : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Desktop)
    QML_SINGLETON
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    explicit DesktopServices(QObject *parent = nullptr);

    Q_INVOKABLE bool reveal(const QString &path);
    Q_INVOKABLE bool open(const QString &path);
    // A web page (the Help menu's, a release's). An empty or malformed address asks nothing and
    // says nothing: the caller had no page to give.
    Q_INVOKABLE bool openPage(const QUrl &url);
    Q_INVOKABLE void copyText(const QString &text) const;

    QString notice() const { return m_notice; }
    Q_INVOKABLE void dismissNotice() { setNotice({}); }

signals:
    void noticeChanged();

private:
    void setNotice(const QString &notice);
    // Tells `words` when the request could not be made (`asked` false), else clears the notice.
    bool told(bool asked, const QString &words);
    // Tells `words` when the program asked fails later, unless another request came since.
    Workspace::Failure failureOf(const QString &words);

    QString m_notice;
    quint64 m_request = 0;
};
