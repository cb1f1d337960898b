#pragma once

#include "core/platform/Process.h"

#include <QString>
#include <optional>

// Removes one path with administrator rights: `pkexec /bin/rm -rf --one-file-system -- <path>`,
// an argument list with no shell, so no character of the path is interpreted. pkexec asks for the
// credentials through the desktop's authentication agent and blocks until it is answered.
namespace PrivilegedRemoval {

QString defaultPkexecProgram();
QString removeProgram();

// The arguments given to pkexec for removing `path`.
QStringList arguments(const QString &path);

// Empty on success; otherwise the failure text (pkexec's or rm's message when there is one,
// else "Privileged removal failed."). A missing pkexec is a failure.
std::optional<QString> run(const QString &path, const ProcessRunner &runner = {},
                           const QString &pkexecProgram = defaultPkexecProgram());

} // namespace PrivilegedRemoval
