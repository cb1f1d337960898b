#pragma once

#include "core/platform/Process.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

// A btrfs image loop-mounted for one test (copy-on-write clones, a second device). Needs root and a
// kernel that allows loop mounts; skipReason() says why it could not be made.
class LoopMountedBtrfs
{
public:
    // Mounts on `mountPoint` (created when missing), or on a folder of its own when empty.
    explicit LoopMountedBtrfs(const QString &mountPoint = {})
    {
        if (::geteuid() != 0) {
            m_skipReason = "needs root to loop-mount a btrfs image";
            return;
        }
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.btrfs"),
                                                            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty()) {
            m_skipReason = "mkfs.btrfs is not installed (btrfs-progs)";
            return;
        }
        const QString image = m_dir.filePath(QStringLiteral("volume.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(256 * 1024 * 1024)) {
            m_skipReason = "cannot create the image file";
            return;
        }
        file.close();
        if (!Process::run(mkfs, {QStringLiteral("-q"), image}, 60000).succeeded()) {
            m_skipReason = "mkfs.btrfs failed";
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
    ~LoopMountedBtrfs()
    {
        if (!m_mountPoint.isEmpty())
            Process::run(QStringLiteral("/usr/bin/umount"), {m_mountPoint}, 60000);
    }
    LoopMountedBtrfs(const LoopMountedBtrfs &) = delete;
    LoopMountedBtrfs &operator=(const LoopMountedBtrfs &) = delete;

    const char *skipReason() const { return m_skipReason; }
    QString path(const QString &name) const { return m_mountPoint + u'/' + name; }

private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    const char *m_skipReason = nullptr;
};
