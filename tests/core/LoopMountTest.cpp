// The volumes the tests loop-mount are mounted where the test process alone sees them: never in
// the mount table of the machine, which the program that started the tests (ctest, make, a
// shell) and the machine's first process read.
#include "core/platform/Mounts.h"
#include "tests/support/LoopMount.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace {

// The mount tables of the machine that can be read here: the one of the process that started
// this one, and the first process's.
QStringList machineMountTables()
{
    return {QStringLiteral("/proc/%1/mountinfo").arg(::getppid()), QStringLiteral("/proc/1/mountinfo")};
}

// What the mount table `text` gives as the source of the mount at `mountPoint` (the field after
// the file system's type): a loop-mounted image's loop device.
QByteArray mountSource(const QByteArray &text, const QByteArray &mountPoint)
{
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> points = Mounts::mountPointsOf(line);
        const qsizetype separator = line.indexOf(" - ");
        if (points == QList<QByteArray>{mountPoint} && separator >= 0) {
            const QList<QByteArray> after = line.mid(separator + 3).split(' ');
            if (after.size() > 1)
                return after.at(1);
        }
    }
    return {};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While a test holds its loop-mounted volume, this process's mount table lists it and the
// machine's do not; once the test lets it go, it is unmounted and its loop device let go.
TEST(LoopMount, IsSeenByTheTestProcessAloneAndLeavesNothingAttached)
{
    std::optional<LoopMount> volume(std::in_place, LoopMount::Kind::ext4);
    if (volume->skipReason())
        GTEST_SKIP() << volume->skipReason();
    const QByteArray mountPoint = QFile::encodeName(QFileInfo(volume->mountPoint()).canonicalFilePath());
    ASSERT_FALSE(mountPoint.isEmpty());
    const QByteArray ownTable = readAll(QStringLiteral("/proc/self/mountinfo"));
    ASSERT_TRUE(Mounts::mountPointsOf(ownTable).contains(mountPoint)) << "this process sees the volume it mounted";

    int tablesRead = 0;
    for (const QString &table : machineMountTables()) {
        const QByteArray text = readAll(table);
        if (text.isEmpty())
            continue;
        ++tablesRead;
        EXPECT_FALSE(Mounts::mountPointsOf(text).contains(mountPoint))
            << table.toStdString() << " lists the test's volume at " << mountPoint.constData();
    }
    ASSERT_GT(tablesRead, 0) << "no mount table of the machine could be read";

    // The loop device, and the image it holds while the volume is mounted.
    const QByteArray device = mountSource(ownTable, mountPoint);
    ASSERT_TRUE(device.startsWith("/dev/loop")) << device.constData();
    const QString backingFile = QStringLiteral("/sys/block/%1/loop/backing_file").arg(QString::fromLatin1(device.mid(5)));
    const QByteArray image = readAll(backingFile).trimmed();
    ASSERT_FALSE(image.isEmpty()) << backingFile.toStdString();

    volume.reset();
    EXPECT_FALSE(Mounts::mountPoints().contains(mountPoint));
    // The device goes free as the volume's last mount goes (another test may take it at once,
    // with another image).
    EXPECT_TRUE(waitUntil([&] { return readAll(backingFile).trimmed() != image; }))
        << device.constData() << " still holds " << image.constData();
}

} // namespace
