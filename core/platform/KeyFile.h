#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct _GKeyFile;

// A freedesktop key file (desktop entries, Flatpak's metadata and .flatpak-info): "[Group]"
// headers and "Key=value" lines, read with GLib's key-file parser, which is what the desktops
// themselves use. Values come back unescaped ("\s", "\n", "\t", "\\"). A file the parser rejects
// (a line that is neither a group, a key nor a comment) gives no key file at all, as the desktop
// would not show such an entry either; a value that is not UTF-8 reads as absent. Safe to use
// from any thread.
class KeyFile
{
public:
    static std::optional<KeyFile> fromData(const QByteArray &data);
    // Reads a regular file of at most `maxBytes` (links on the way are followed); anything else,
    // or a larger file, gives nothing. A FIFO or device is never opened for reading.
    static std::optional<KeyFile> readFile(const QString &path, qint64 maxBytes = 1 << 20);

    bool hasGroup(const QString &group) const;
    // The names of the file's groups in file order (those that are not UTF-8 left out).
    QStringList groups() const;
    // The value of `key` in `group`; absent when either is missing.
    std::optional<QString> value(const QString &group, const QString &key) const;
    // The translation of `key` for the user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG:
    // "de_DE@euro" tries de_DE@euro, de_DE, de@euro, de), else the plain value.
    std::optional<QString> localizedValue(const QString &group, const QString &key) const;

    // The arguments of a desktop entry's Exec value, quotes and escapes resolved; empty when it
    // cannot be split. Field codes such as %U stay as they are.
    static QStringList execArguments(const QString &exec);

private:
    explicit KeyFile(std::shared_ptr<_GKeyFile> file);
    std::shared_ptr<_GKeyFile> m_file;
};
