/*
 * Checks that formatBytes turns a byte count into text with 1024-based units and a precision
 * chosen by size. It also checks that the output keeps a dot as the decimal separator whatever C
 * or Qt locale the process has set.
 */
#include "core/services/ByteFormatter.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One table row: the count passed in and the exact text expected back.
struct Case {
    qint64 bytes;
    const char *text;
};

// Lets GoogleTest name a failing row by its byte count instead of dumping the struct's raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.bytes; }

class FormatBytes : public ::testing::TestWithParam<Case> {};

TEST_P(FormatBytes, PrintsTheTableText)
{
    EXPECT_EQ(formatBytes(GetParam().bytes).toStdString(), GetParam().text);
}

// Worked rows: 1536 / 1024 = 1.5 gives "1.50 KB". 10239 is 9.999 KB, still under 10, so it keeps
// two decimals and rounds up to "10.00". 102912 is 100.5 KB and shows "100". The largest qint64 is
// 8388608 TB, so TB is the last unit. Negative counts, down to the minimum, read as zero.
INSTANTIATE_TEST_SUITE_P(Table, FormatBytes,
                         ::testing::Values(Case{0, "0 bytes"}, Case{-1, "0 bytes"},
                                           Case{std::numeric_limits<qint64>::min(), "0 bytes"}, Case{1, "1 bytes"},
                                           Case{1023, "1023 bytes"}, Case{1024, "1.00 KB"}, Case{1536, "1.50 KB"},
                                           Case{10239, "10.00 KB"}, Case{10240, "10.0 KB"},
                                           Case{102399, "100.0 KB"}, Case{102400, "100 KB"},
                                           Case{102912, "100 KB"}, Case{103424, "101 KB"},
                                           Case{1048575, "1024 KB"}, Case{1048576, "1.00 MB"},
                                           Case{1000000000, "954 MB"}, Case{1073741824, "1.00 GB"},
                                           Case{1099511627776, "1.00 TB"},
                                           Case{std::numeric_limits<qint64>::max(), "8388608 TB"}));

TEST(FormatBytesLocale, IgnoresTheProcessLocale)
{
    // A comma locale must not change the decimal separator.
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name returned by setlocale may be overwritten by the next call, so it is copied before
    // the locale changes.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    // Qt's own default locale is set too, since Qt formatting follows it and not the C locale.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(formatBytes(1536), QStringLiteral("1.50 KB"));
    // 1234567890123 / 2^40 is about 1.1228, shown as "1.12 TB".
    EXPECT_EQ(formatBytes(1234567890123LL), QStringLiteral("1.12 TB"));
    // Both locales go back so that later tests in the process see the usual separators.
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

} // namespace
