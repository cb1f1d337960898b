#pragma once

#include "core/platform/Workspace.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What rows of the list screens do with the desktop: show an item in the file manager or open
// it (through Workspace, which tests replace) and put a path on the clipboard as plain text.
// When the desktop cannot show or open an item (no file manager installed, say, or one that
// failed), `notice` says so until it is dismissed or replaced; the screen frame shows it.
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
