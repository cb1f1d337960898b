/*
 * Wraps a GLib GKeyFile in a shared pointer whose deleter is g_key_file_unref, so copies of a
 * KeyFile share one parsed file and the last copy frees it. Construction goes only through
 * fromData or readFile, which give nothing when the data cannot be read or parsed. Each accessor
 * converts group and key names to UTF-8 and turns GLib's newly allocated strings into QStrings.
 */
#include "core/platform/KeyFile.h"

#include "core/platform/FileInfo.h"

#include <glib.h>

namespace {

// Takes ownership of a GLib-allocated string: a null pointer (a missing group or key) becomes
// absent, otherwise the text is copied into a QString and freed.
std::optional<QString> takeString(gchar *text)
{
    if (!text)
        return std::nullopt;
    const QString value = QString::fromUtf8(text);
    g_free(text);
    return value;
}

} // namespace

KeyFile::KeyFile(std::shared_ptr<_GKeyFile> file)
    : m_file(std::move(file))
{
}

std::optional<KeyFile> KeyFile::fromData(const QByteArray &data)
{
    // The unref deleter is attached before loading, so the failed-parse return below frees the key
    // file too.
    std::shared_ptr<_GKeyFile> file(g_key_file_new(), g_key_file_unref);
    // Translations are kept so that the localized lookup can choose among them.
    if (!g_key_file_load_from_data(file.get(), data.constData(), static_cast<gsize>(data.size()),
                                   G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
        return std::nullopt;
    return KeyFile(std::move(file));
}

std::optional<KeyFile> KeyFile::readFile(const QString &path, qint64 maxBytes)
{
    const std::optional<QByteArray> data = FileInfo::readSmallRegularFile(path, maxBytes);
    if (!data)
        return std::nullopt;
    return fromData(*data);
}

bool KeyFile::hasGroup(const QString &group) const
{
    return g_key_file_has_group(m_file.get(), group.toUtf8().constData());
}

QStringList KeyFile::groups() const
{
    QStringList names;
    gchar **groups = g_key_file_get_groups(m_file.get(), nullptr);
    // GLib ends the array with a null pointer, and the first test also copes with a null array.
    for (gchar **group = groups; group && *group; ++group) {
        if (g_utf8_validate(*group, -1, nullptr))
            names.append(QString::fromUtf8(*group));
    }
    g_strfreev(groups);
    return names;
}

std::optional<QString> KeyFile::value(const QString &group, const QString &key) const
{
    return takeString(g_key_file_get_string(m_file.get(), group.toUtf8().constData(), key.toUtf8().constData(), nullptr));
}

std::optional<QString> KeyFile::localizedValue(const QString &group, const QString &key) const
{
    return takeString(
        g_key_file_get_locale_string(m_file.get(), group.toUtf8().constData(), key.toUtf8().constData(), nullptr, nullptr));
}

QStringList KeyFile::execArguments(const QString &exec)
{
    gint count = 0;
    gchar **argv = nullptr;
    if (!g_shell_parse_argv(exec.toUtf8().constData(), &count, &argv, nullptr))
        return {};
    QStringList arguments;
    for (gint i = 0; i < count; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    g_strfreev(argv);
    return arguments;
}
