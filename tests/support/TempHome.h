#pragma once

#include "tests/support/ScratchFolder.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// A fresh temporary home folder: HOME and the XDG folders point into it for as long as it
// lives, and the preferences store is reopened there. Every test that touches files uses one.
class TempHome
{
public:
    // Who must be able to reach the home: this process's user, or the other user too, that root's
    // tests run programs as (as root the home then lies in a folder that user reaches, whatever
    // the temporary folder is; the test gives the home to that user or opens it itself).
    enum class ReachedBy { ThisUser, OtherUserToo };

    explicit TempHome(ReachedBy reachedBy = ReachedBy::ThisUser);
    ~TempHome();

    QString path() const { return m_dir.path(); }
    // Absolute path of a location inside the home folder.
    QString filePath(const QString &relative) const;
    // Creates a folder (and its parents) inside the home folder; returns its path.
    QString makeDir(const QString &relative) const;
    // Writes a file (creating its folders); returns its path.
    QString writeFile(const QString &relative, const QByteArray &contents = {}) const;
    // Writes a file of `size` bytes of a repeated pattern.
    QString writeSizedFile(const QString &relative, qint64 size, char fill = 'x') const;
    // Writes a file named by raw bytes, which need not be UTF-8 ("caf\xE9.iso"), in the folder
    // `relativeFolder` (created): `contents`, then a hole up to `size` bytes where that is larger.
    // Returns its path as the program carries it (FileNames::decode).
    QString writeFileNamedBytes(const QString &relativeFolder, const QByteArray &name, const QByteArray &contents,
                                qint64 size = 0) const;

private:
    ScratchFolder m_dir;
    QByteArray m_previousHome;
};

// A GoogleTest fixture with a temporary home per test.
class TempHomeTest : public ::testing::Test
{
protected:
    TempHomeTest() = default;
    explicit TempHomeTest(TempHome::ReachedBy reachedBy)
        : home(reachedBy)
    {
    }

    TempHome home;
};
