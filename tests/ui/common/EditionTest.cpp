/*
 * Checks how a program argument is turned into an edition number, and which title and caption
 * strings belong to the numbers 0 to 2.
 */
#include "ui/common/Edition.h"

namespace {

TEST(EditionTest, FirstArgumentChoosesTheEditionByExactName) {
    struct Case {
        const char* argument;
        int32_t edition;
    };
    // Matching is exact: "oem0", the trailing space and a file name fall back to 1, just as an
    // empty argument does.
    const Case cases[] = {{"", 1},     {"OEM0", 0},  {"OEM1", 1},      {"OEM2", 2},
                          {"oem0", 1}, {"INDEX", 1}, {"plate.bxf", 1}, {"OEM0 ", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::editionOfArgument(QString::fromLatin1(c.argument)), c.edition) << c.argument;
}

TEST(EditionTest, EachEditionHasItsOwnTitles) {
    EXPECT_TRUE(ui::editionApplicationTitle(0).contains(QStringLiteral(" 3.0 - ")));
    EXPECT_TRUE(ui::editionMainWindowCaption(0).contains(QStringLiteral(" LABEL 3.0 - ")));
    EXPECT_TRUE(ui::editionMainWindowCaption(1).contains(QStringLiteral(" PROFESSIONAL ")));
    EXPECT_EQ(ui::editionMainWindowCaption(2), ui::editionApplicationTitle(2));
    EXPECT_NE(ui::editionApplicationTitle(1), ui::editionApplicationTitle(2));
}

} // namespace
