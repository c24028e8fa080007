// The printer-script catalogue: lists, option entries, set numbers and the
// tree with its defaults, over a small catalogue written here.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "devices/ScriptCatalogue.h"
#include "platform/Folders.h"
#include "support/TestEnvironment.h"

namespace {

using labels::ScriptCatalogue;

// A "#" closes an item and does not merely separate two, so "#x#" holds an empty item and then
// "x", while "ja" closes nothing and gives an empty list.
TEST(ScriptCatalogueTest, ListsCountOnlyItemsFollowedByTheirHash) {
    const struct {
        const char* value;
        QStringList items;
    } cases[] = {
        {"", {}},           {"a#b#", {"a", "b"}}, {"a#b", {"a"}}, // the last code has no "#": not read
        {"#x#", {"", "x"}}, {"ja", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels::catalogueList(QString::fromLatin1(c.value)), c.items) << c.value;
}

TEST(ScriptCatalogueTest, OptionEntriesAndSetNumbers) {
    EXPECT_EQ(labels::catalogueOption(QStringLiteral("Höhe;300;1/100 mm;h;")),
              (labels::ScriptOption{QStringLiteral("Höhe"), QStringLiteral("300"), QStringLiteral("1/100 mm"),
                                    QStringLiteral("h")}));
    // A field without its ";" is not read.
    EXPECT_EQ(labels::catalogueOption(QStringLiteral("Präfix;;;p")),
              (labels::ScriptOption{QStringLiteral("Präfix"), {}, {}, {}}));
    // The number is the second word when the name is split at single spaces. "Satz x 4" has "x"
    // there and "Set  5", with two spaces, an empty word, so both give 0, the value for no number.
    const struct {
        const char* name;
        int number;
    } names[] = {{"Schriftsatz 2 Vektor", 2},
                 {"Schrift 17 Fett breit", 17},
                 {"Set 3", 3},
                 {"Schriftsatz", 0},
                 {"Satz x 4", 0},
                 {"Set  5", 0}};
    for (const auto& n : names)
        EXPECT_EQ(labels::catalogueSetNumber(QString::fromLatin1(n.name)), n.number) << n.name;
}

// The count promises three sections but [2] is absent, and [1] and [3] share the title "Format".
// The title "Höhe" stands twice in [1], and the S options end without a "#", so the tests below
// can tell which entry is taken and which is dropped.
const char* const kCatalogue = R"([GENERAL]
NoOfSections=3
[1]
Section=Format
NoOfCMD=2
1_CMD_Title=Höhe
1_CMD=FCCL--rNNNNNNN-
1_CMD_S_Options=a#b#c
2_CMD_Title=Höhe
2_CMD=FF----rNNN-----
[3]
Section=Format
NoOfCMD=1
1_CMD_Title=Breite
[Fonttypes]
No_Of_Fonttypes=2
1=Satz 1 A
2=Satz 2 B
[FontSet_2]
No_Of_Fonts=1
1=Schrift 7 X
No_Of_Options=2
Option_1=Drehung;90;Grad;d;
Option_2=Bezug;7;;dp;
CMD=AM[n]a;z;d
[Countertypes]
No_Of_CounterTypes=1
1=Zähler
)";

TEST(ScriptCatalogueTest, TreeDefaultsAndLookUpByTitles) {
    ScriptCatalogue cat;
    cat.loadFromBytes(QByteArray(kCatalogue));
    // The size follows NoOfSections and not the groups found, so section [3] keeps its number
    // although [2] is absent.
    ASSERT_EQ(cat.sections().size(), 3u);
    EXPECT_EQ(cat.sections()[0].title, QStringLiteral("Format"));
    EXPECT_EQ(cat.sections()[0].commands, (QStringList{QStringLiteral("Höhe"), QStringLiteral("Höhe")}));
    EXPECT_EQ(cat.sections()[1].title, QStringLiteral("---")) << "a missing section still has its node";
    EXPECT_TRUE(cat.sections()[1].commands.isEmpty());
    EXPECT_EQ(cat.fontSets(), (QStringList{QStringLiteral("Satz 1 A"), QStringLiteral("Satz 2 B")}));
    EXPECT_EQ(cat.counterTypes(), QStringList{QStringLiteral("Zähler")});

    // The first section and the first command of that title win.
    const auto first = cat.find(QStringLiteral("Format"), QStringLiteral("Höhe"));
    ASSERT_TRUE(first);
    // Both numbers count from 1, as the groups and the "1_CMD" keys do; cat.sections() counts from
    // 0.
    EXPECT_EQ(first->section, 1);
    EXPECT_EQ(first->command, 1);
    EXPECT_FALSE(cat.find(QStringLiteral("Format"), QStringLiteral("Breite")))
        << "only the first section of a title is searched";
    EXPECT_FALSE(cat.find(QStringLiteral("KT2-Befehle"), QStringLiteral("Format")));

    const labels::ScriptCommand c = cat.command(*first);
    EXPECT_EQ(c.templ, QStringLiteral("FCCL--rNNNNNNN-"));
    // The catalogue gives this command no defaults, so "100" is what the loader fills in for both.
    EXPECT_EQ(c.defaultN, QStringLiteral("100"));
    EXPECT_EQ(c.defaultn, QStringLiteral("100"));
    EXPECT_EQ(c.optionsS, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    const labels::ScriptOptionSet set = cat.fontSet(2);
    EXPECT_EQ(set.fontTypes, QStringList{QStringLiteral("Schrift 7 X")});
    ASSERT_EQ(set.options.size(), 2u);
    // "Bezug;7;;dp;" has an empty third field, which still counts, so "dp" stays the fourth.
    EXPECT_EQ(set.options[1].key, QStringLiteral("dp"));
    // [FontSet_2] says nothing about its index; this default and the dimension text below are
    // filled in.
    EXPECT_EQ(set.indexDefault, QStringLiteral("1"));
    EXPECT_EQ(set.indexDim, QStringLiteral("1,2,3, ..."));
    EXPECT_EQ(set.templ, QStringLiteral("AM[n]a;z;d"));
    // The catalogue names a counter type but has no group with options for it; the set comes back
    // empty and nothing fails.
    EXPECT_TRUE(cat.counterSet(1).options.empty());
}

TEST(ScriptCatalogueTest, AMissingOrDamagedCatalogueGivesAnEmptyTree) {
    ScriptCatalogue cat;
    // Filled first, so that the empty lists after the failed load show that the old tree was
    // dropped and not kept.
    cat.loadFromBytes(QByteArray(kCatalogue));
    EXPECT_FALSE(cat.load(testsupport::makeTempFolder() + QStringLiteral("/KT2_Script.ini")));
    EXPECT_TRUE(cat.sections().empty());
    EXPECT_TRUE(cat.fontSets().isEmpty());

    // A negative count gives no sections. The largest 32-bit count is cut to kMaxCount, and the
    // list is filled to that length even though no font type is named.
    cat.loadFromBytes("[GENERAL]\nNoOfSections=-4\n[Fonttypes]\nNo_Of_Fonttypes=2147483647\n");
    EXPECT_TRUE(cat.sections().empty());
    EXPECT_EQ(cat.fontSets().size(), ScriptCatalogue::kMaxCount) << "a damaged count is bounded";
}

TEST(ScriptCatalogueTest, TheShippedCatalogueOffersEveryPanel) {
    ScriptCatalogue cat;
    ASSERT_TRUE(cat.load(
        platform::findFileNoCase(platform::programFolder(), QStringLiteral("SYSTEM\\KT2_Script.ini"))));
    QStringList templates;
    // The vectors count from 0 and command() from 1, hence the + 1 on both.
    for (int s = 0; s < int(cat.sections().size()); ++s)
        for (int j = 0; j < cat.sections()[size_t(s)].commands.size(); ++j)
            templates << cat.command({s + 1, j + 1}).templ;
    // A head has to be followed by "-" or "[", so a longer command that merely starts with the
    // same letters does not count: "FE" is not met by a template starting with "FEX".
    for (const char* head : {"FCCL", "FCCO", "FCCD", "FCCE", "FCCHA", "FCCHB", "FCCM", "FE", "FF", "FCB",
                             "FCDD", "FCDW", "FBC", "FCMDF", "FCMDC", "AM", "BM", "AC"})
        EXPECT_FALSE(templates
                         .filter(QRegularExpression(QStringLiteral("^") + QLatin1String(head) +
                                                    QStringLiteral("[-\\[]")))
                         .isEmpty())
            << head;
    // The set number is read out of the title of the first font set, and that number, not the
    // place in the list, selects the set.
    const int set = labels::catalogueSetNumber(cat.fontSets().value(0));
    EXPECT_FALSE(cat.fontSet(set).templ.isEmpty());
    EXPECT_FALSE(cat.fontSet(set).fontTypes.isEmpty());
    EXPECT_TRUE(cat.counterSet(1).templ.contains(QStringLiteral("=CN(")));
}

} // namespace
