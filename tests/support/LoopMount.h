#pragma once

#include "core/platform/Process.h"
#include "tests/support/PrivateMounts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

// A file system image loop-mounted for one test: ext4 for a second volume, btrfs for
// copy-on-write clones. Needs root, the test process's own mount namespace (which the test
// executables' main enters as root: PrivateMounts) and a kernel that allows loop mounts;
// skipReason() says why it could not be made (tests skip with it). The mount is seen by the test
// process and what it starts alone; its loop device is let go with it (mount's autoclear), also
// when the process ends without unmounting, its namespace going with it.
class LoopMount
{
public:
    enum class Kind { ext4, btrfs };

    // Mounts on `mountPoint` (created when missing), or on a folder of its own when empty.
    explicit LoopMount(Kind kind, const QString &mountPoint = {})
    {
        const bool btrfs = kind == Kind::btrfs;
        if (::geteuid() != 0) {
            m_skipReason = "needs root to loop-mount a file system image";
            return;
        }
        // Never in the machine's own mount namespace, where every other program would see it.
        if (const char *reason = PrivateMounts::skipReason()) {
            m_skipReason = QByteArray("needs a private mount namespace to loop-mount in: ") + reason;
            return;
        }
        const QString mkfs = QStandardPaths::findExecutable(btrfs ? QStringLiteral("mkfs.btrfs") : QStringLiteral("mkfs.ext4"),
                                                            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty()) {
            m_skipReason = btrfs ? "mkfs.btrfs is not installed (btrfs-progs)" : "mkfs.ext4 is not installed (e2fsprogs)";
            return;
        }
        const QString image = m_dir.filePath(QStringLiteral("volume.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize((btrfs ? 256 : 16) * 1024 * 1024)) {
            m_skipReason = "cannot create the image file";
            return;
        }
        file.close();
        const QStringList mkfsArguments = btrfs ? QStringList{QStringLiteral("-q"), image}
                                                : QStringList{QStringLiteral("-q"), QStringLiteral("-F"), image};
        if (!Process::run(mkfs, mkfsArguments, 60000).succeeded()) {
            m_skipReason = "mkfs failed";
            return;
        }
        const QString target = mountPoint.isEmpty() ? m_dir.filePath(QStringLiteral("mnt")) : mountPoint;
        QDir().mkpath(target);
        if (!Process::run(QStringLiteral("/usr/bin/mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, target}, 60000)
                 .succeeded()) {
            m_skipReason = "cannot loop-mount the image here (containers often forbid it)";
            return;
        }
        m_mountPoint = target;
    }
    ~LoopMount()
    {
        if (!m_mountPoint.isEmpty())
            Process::run(QStringLiteral("/usr/bin/umount"), {m_mountPoint}, 60000);
    }
    LoopMount(const LoopMount &) = delete;
    LoopMount &operator=(const LoopMount &) = delete;

    const char *skipReason() const { return m_skipReason.isNull() ? nullptr : m_skipReason.constData(); }
    QString mountPoint() const { return m_mountPoint; }
    QString path(const QString &name) const { return m_mountPoint + u'/' + name; }

private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    QByteArray m_skipReason;
};
