#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The state of the application's own folder chooser: the folder on show with its sub-folders
// (hidden ones included: on this platform applications keep their data in them), the row the
// user picked, and the folder that choosing takes: the picked row, else the folder on show, so
// that a folder reached by typing its path can be chosen as it is. Paths are bytes carried by
// FileNames. Main thread only; listing reads one folder.
class FolderChooserModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QStringList subfolders READ subfolders NOTIFY folderChanged)
    Q_PROPERTY(QString picked READ picked WRITE setPicked NOTIFY pickedChanged)
    Q_PROPERTY(QString chosenFolder READ chosenFolder NOTIFY choiceChanged)
    Q_PROPERTY(bool canChoose READ canChoose NOTIFY choiceChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString folderDisplayName READ folderDisplayName NOTIFY folderChanged)
    // False when the folder on show could not be read (it lists nothing then).
    Q_PROPERTY(bool readable READ readable NOTIFY folderChanged)

public:
    explicit FolderChooserModel(QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    // Shows `path` when it names a folder (a missing one changes nothing); clears the pick.
    void setFolder(const QString &path);
    QStringList subfolders() const { return m_subfolders; }
    bool readable() const { return m_readable; }
    QString picked() const { return m_picked; }
    // A sub-folder's full path, or empty for none.
    void setPicked(const QString &path);
    QString chosenFolder() const;
    bool canChoose() const;
    bool canGoUp() const { return m_folder != QLatin1String("/"); }
    QString folderDisplayName() const;

    // Opens what the user typed: an absolute path, "~" or "~/…" under the home folder, or a path
    // relative to the folder on show. Returns false, changing nothing, unless it names a folder.
    Q_INVOKABLE bool openTyped(const QString &text);
    Q_INVOKABLE void goUp();
    // Shows the home folder, where every presentation starts.
    Q_INVOKABLE void showHome();
    // The path of the sub-folder `name` of the folder on show.
    Q_INVOKABLE QString childPath(const QString &name) const;
    // A name or path as rows and the field show it.
    Q_INVOKABLE QString displayName(const QString &path) const;

    // What `text` names, resolved against `folder` and `home` and cleaned, whether or not it
    // exists; empty for empty text.
    static QString resolve(const QString &text, const QString &folder, const QString &home);

signals:
    void folderChanged();
    void pickedChanged();
    // The folder that choosing takes changed: another folder on show, or another pick.
    void choiceChanged();

private:
    QString m_folder;
    QStringList m_subfolders;
    bool m_readable = true;
    QString m_picked;
};
