/*
 * Checks the plain records a scan uses: the display texts of scan stages and keep strategies
 * round-trip through their raw-value conversions and come in a fixed order, and every
 * DuplicateGroup gets a fresh id.
 */
#include "core/models/DuplicateGroup.h"
#include "core/models/ScanProgress.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanRecordsTest, StagesRoundTripTheirDisplayTextsInOrder)
{
    QStringList raw;
    for (ScanProgress::Stage stage : ScanProgress::allStages()) {
        raw.append(ScanProgress::rawValue(stage));
        EXPECT_EQ(ScanProgress::stageFromRawValue(ScanProgress::rawValue(stage)), stage);
    }
    EXPECT_EQ(raw, (QStringList{QStringLiteral("Enumerating Files"), QStringLiteral("Grouping by Size"),
                                QStringLiteral("Partial Hashing"), QStringLiteral("Full Hashing"),
                                QStringLiteral("Detecting Copy-on-Write Clones"), QStringLiteral("Analyzing Results")}));
    // Lookup is by the exact display text, so the camel-case case name is rejected.
    EXPECT_FALSE(ScanProgress::stageFromRawValue(QStringLiteral("partialHashing")).has_value());
}

TEST(ScanRecordsTest, KeepStrategiesRoundTripTheirDisplayTextsInOrder)
{
    QStringList raw;
    for (DuplicateKeepStrategy strategy : DuplicateKeepStrategies::allCases()) {
        raw.append(DuplicateKeepStrategies::rawValue(strategy));
        EXPECT_EQ(DuplicateKeepStrategies::fromRawValue(DuplicateKeepStrategies::rawValue(strategy)), strategy);
    }
    EXPECT_EQ(raw, (QStringList{QStringLiteral("Keep Newest"), QStringLiteral("Keep Oldest"),
                                QStringLiteral("Keep First Found"), QStringLiteral("Manual Selection")}));
    EXPECT_FALSE(DuplicateKeepStrategies::fromRawValue(QStringLiteral("keepNewest")).has_value());
}

TEST(ScanRecordsTest, EveryGroupGetsItsOwnIdentity)
{
    const DuplicateGroup a(QStringLiteral("h"), 10, {});
    const DuplicateGroup b(QStringLiteral("h"), 10, {});
    // The same hash, size and files still give different ids, so a group's id is not derived from
    // its content; a new group is also not marked as a clone.
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(a.isAPFSClone);
}

} // namespace
