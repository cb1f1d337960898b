/*
 * Tests UpdatePresentation with a FakeWorkspace installed through ScopedWorkspace. releaseAddress
 * must hand back only https addresses that have a host, and must open nothing while doing so.
 * sizeText must give text only for a known size of at least one byte.
 */
#include "viewmodels/shell/UpdatePresentation.h"

#include "tests/core/QtPrinters.h"
#include "tests/support/FakeWorkspace.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Release addresses come from the network: only https addresses with a host are handed on to be
// opened, and choosing one opens nothing yet.
TEST(UpdatePresentation, OpensOnlyHttpsReleaseAddresses)
{
    // Each pair is an address and whether it comes back unchanged; every other scheme, an https
    // address without a host and the empty string must give an empty QUrl.
    const std::pair<const char *, bool> cases[] = {
        {"https://github.com/tallowbracken/Tallowbracken/releases/tag/v2.0", true},
        {"https://example.org/Tallowbracken-2.0.dmg", true},
        {"http://example.org/Tallowbracken-2.0.dmg", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x.dmg", false},
        {"https:///no-host", false},
        {"", false},
    };
    FakeWorkspace workspace;
    ScopedWorkspace scoped(workspace);
    UpdatePresentation presentation;
    for (const auto &[address, opens] : cases) {
        SCOPED_TRACE(address);
        // Cleared on each pass so the emptiness check below judges only the current address.
        workspace.opened.clear();
        const QUrl url(QString::fromLatin1(address));
        EXPECT_EQ(presentation.releaseAddress(url), opens ? url : QUrl());
        EXPECT_TRUE(workspace.opened.isEmpty());
    }
}

TEST(UpdatePresentation, SizeTextOnlyForAKnownSizeOfAtLeastOneByte)
{
    // 13107200 is 12.5 × 1024 × 1024, so the expected text counts megabytes of 1024 × 1024 bytes;
    // an invalid variant, zero and a negative size all give empty text.
    const std::pair<QVariant, const char *> cases[] = {
        {QVariant(), ""}, {QVariant(qint64(0)), ""}, {QVariant(qint64(-5)), ""},
        {QVariant(qint64(1)), "1 bytes"}, {QVariant(qint64(13107200)), "12.5 MB"},
    };
    UpdatePresentation presentation;
    for (const auto &[size, text] : cases)
        EXPECT_EQ(presentation.sizeText(size), QString::fromLatin1(text)) << size.toString().toStdString();
}

} // namespace
