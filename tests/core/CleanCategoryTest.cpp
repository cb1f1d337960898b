/*
 * Tests the CleanCategories lookups that map each category to its raw value, section, title,
 * subtitle, symbol name and tint. Raw values must match exactly, sections must split allCases() in
 * order, and titles and tints must follow declaration order.
 */
#include "core/models/CleanCategory.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace CleanCategories;

TEST(CleanCategory, RawValuesConstructOnlyExactTitles)
{
    EXPECT_EQ(fromRawValue(QStringLiteral("Large & Old Files")), CleanCategory::largeFiles);
    EXPECT_EQ(fromRawValue(QStringLiteral("Disk Explorer")), CleanCategory::spaceLens);
    // Matching is case-sensitive, so a lowercased title fails. The enumerator's own name fails
    // too, because the raw value is the display title ("Disk Explorer" for spaceLens).
    EXPECT_FALSE(fromRawValue(QStringLiteral("large & old files")).has_value());
    EXPECT_FALSE(fromRawValue(QStringLiteral("spaceLens")).has_value());
    EXPECT_FALSE(fromRawValue(QString()).has_value());
    // If two cases shared a raw value, one of them would map back to the other, so this loop also
    // proves every raw value is distinct.
    for (CleanCategory c : allCases())
        EXPECT_EQ(fromRawValue(rawValue(c)), c);
}

TEST(CleanCategory, SectionsPartitionTheCategoriesInOrder)
{
    EXPECT_EQ(categories(Section::overview), (QList<CleanCategory>{CleanCategory::dashboard, CleanCategory::smartClean}));
    EXPECT_EQ(categories(Section::analyze), (QList<CleanCategory>{CleanCategory::spaceLens, CleanCategory::duplicates,
                                                                  CleanCategory::largeFiles}));
    EXPECT_EQ(categories(Section::clean), (QList<CleanCategory>{CleanCategory::caches, CleanCategory::developer,
                                                                CleanCategory::appUninstaller}));
    EXPECT_EQ(categories(Section::manage), (QList<CleanCategory>{CleanCategory::trash, CleanCategory::maintenance}));

    QList<CleanCategory> joined;
    for (Section s : allSections())
        joined += categories(s);
    // Joining the sections in allSections() order must give allCases() exactly, which fixes both
    // the section order and the order within each section.
    EXPECT_EQ(joined, allCases());
    // A set size of 10 rules out any category appearing in two sections.
    EXPECT_EQ(QSet<CleanCategory>(joined.begin(), joined.end()).size(), 10);
}

TEST(CleanCategory, TitlesSymbolsAndSectionNames)
{
    const QStringList titles{"Dashboard", "Smart Clean", "Disk Explorer", "Duplicates", "Large & Old Files",
                             "Caches & Junk", "Developer", "App Uninstaller", "Trash", "Maintenance"};
    QStringList actual;
    for (CleanCategory c : allCases())
        actual.append(title(c));
    EXPECT_EQ(actual, titles);
    EXPECT_EQ(systemImage(CleanCategory::caches), QStringLiteral("trash"));
    EXPECT_EQ(systemImage(CleanCategory::trash), QStringLiteral("trash.fill"));
    EXPECT_EQ(subtitle(CleanCategory::developer), QStringLiteral("Clean Xcode, Homebrew, npm caches"));
    EXPECT_EQ(sectionFromRawValue(QStringLiteral("Manage")), Section::manage);
    EXPECT_FALSE(sectionFromRawValue(QStringLiteral("manage")).has_value());
}

TEST(CleanCategory, TintsInDeclarationOrder)
{
    QStringList tints;
    for (CleanCategory c : allCases())
        tints << tintColorName(c);
    // "teal" appears twice (spaceLens and caches), so tints need not be unique.
    EXPECT_EQ(tints, (QStringList{"blue", "purple", "teal", "orange", "red", "teal", "indigo", "pink", "gray", "mint"}));
}
