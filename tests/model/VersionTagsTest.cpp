/*
 * Checks the mapping between version tags and their numbers, and how a job judges its own tag.
 * Numbers run from 1 to kCurrentTagNumber, and 0 stands for an unknown tag.
 */
#include <gtest/gtest.h>

#include "model/files/PlateFileFixture.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/VersionTags.h"
#include "support/ModelFixture.h"

namespace {

class VersionTagsTest : public testsupport::ModelFixture {};

TEST_F(VersionTagsTest, NumbersFollowTheOrderOfTheTags) {
    for (int n = 1; n <= model::kCurrentTagNumber; ++n) {
        EXPECT_EQ(model::versionTagText(n), fixture::tagText(n));
        EXPECT_EQ(model::versionTagNumber(fixture::tagText(n)), n);
    }
    EXPECT_EQ(model::versionTagNumber(QString()), model::kCurrentTagNumber);
    EXPECT_EQ(model::versionTagNumber(QStringLiteral("v1.0/gd115")), 0); // exact, as stored
    EXPECT_EQ(model::versionTagNumber(QStringLiteral("VANOR/QV3.0/BUILD-406")), 0);
}

// IsKnownJobVersion does more than answer: an empty tag counts as known and is replaced by
// CurrentVersionTag. An older known tag passes too, while "QV4" does not.
TEST_F(VersionTagsTest, EmptyJobTagBecomesTheCurrentTag) {
    TQVJob job;
    EXPECT_TRUE(job.IsKnownJobVersion());
    EXPECT_EQ(job.VersionTag, CurrentVersionTag);
    job.VersionTag = QStringLiteral("V1.5/BUILD195");
    EXPECT_TRUE(job.IsKnownJobVersion());
    job.VersionTag = QStringLiteral("QV4");
    EXPECT_FALSE(job.IsKnownJobVersion());
}

} // namespace
