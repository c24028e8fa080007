/*
 * Checks the table that ties numbered messages to text variables, and the loading that fills those
 * variables from an INI file's GEN section. A slot joins up to three ids into one text, separated
 * by carriage returns, and a negative maxLength means it sets no limit. The loading tests write or
 * choose a language file, call load, then LoadMessageTexts, and only then read the variables.
 * Those variables are shared state outside the tests, so what one load leaves there is what later
 * code sees. The remaining tests compare the table with fixed counts and with the shipped files.
 */
#include "LanguageFixture.h"

#include <map>
#include <set>

#include "core/IniFile.h"

namespace {

using language::messageTextSlots;

// Zero marks an unused place in a slot's ids and is skipped. Duplicates are kept so that the
// caller can detect them.
std::vector<uint32_t> loadedIds() {
    std::vector<uint32_t> ids;
    for (const auto& slot : messageTextSlots())
        for (uint32_t id : slot.ids)
            if (id != 0) ids.push_back(id);
    return ids;
}

TEST(MessageTextTable, HoldsEveryVariableWithItsLimit) {
    std::set<uint32_t> expected;
    // Both ends are inclusive: 177 + 4 + 43 + 37 gives 261 ids, and the five single ones below
    // make 266.
    for (auto [from, to] : {std::pair{1, 177}, {181, 184}, {187, 229}, {234, 270}})
        for (int id = from; id <= to; ++id)
            expected.insert(id);
    expected.insert({278, 11041, 25500, 36510, 36511});
    const std::vector<uint32_t> ids = loadedIds();
    // Counted on the list, because the set in the next check would hide an id held by two slots.
    EXPECT_EQ(ids.size(), 266u);
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()), expected);

    // Keyed by maxLength, counting slots. The two maps add up to 154 + 105 = 259 slots, fewer than
    // the 266 ids because joined slots hold several.
    std::map<int, int> withDefault, without;
    for (const auto& slot : messageTextSlots())
        (slot.germanDefault ? withDefault : without)[slot.maxLength]++;
    EXPECT_EQ(messageTextSlots().size(), 259u);
    EXPECT_EQ(withDefault, (std::map<int, int>{{-1, 4}, {10, 43}, {15, 23}, {20, 49}, {30, 34}, {40, 1}}));
    EXPECT_EQ(without,
              (std::map<int, int>{
                  {10, 2}, {15, 7}, {16, 10}, {25, 3}, {30, 6}, {50, 3}, {59, 46}, {100, 2}, {151, 26}}));
}

// No load may come before these checks, since LoadMessageTexts overwrites the defaults even when
// the file has no texts. Variables without a default start empty.
TEST_F(LanguageFolderTest, VariablesHoldGermanDefaultsUntilTheFirstLoad) {
    EXPECT_EQ(MessageText58, QStringLiteral("ja"));
    EXPECT_EQ(MessageText2, QStringLiteral("Gültige Werte liegen zwischen "));
    EXPECT_EQ(MessageText171, QStringLiteral("0,- €"));
    EXPECT_EQ(MessageText1, QString());
    EXPECT_EQ(MessageText44_46, QString());
    EXPECT_EQ(MessageText36510, QString());
    EXPECT_EQ(FontColumnTitle, QStringLiteral("Schrift"));
    EXPECT_EQ(HeightColumnTitle, QStringLiteral("Höhe"));
}

TEST_F(LanguageFolderTest, LoadWithoutTextsEmptiesEveryVariable) {
    writeFile(QStringLiteral("GERMAN.INI"), QStringLiteral("[GEN]\n"));
    load(language::kGerman);
    LoadMessageTexts();
    for (const auto& slot : messageTextSlots()) {
        const bool joined = slot.ids[1] != 0;
        // Separators stay even when the parts are missing: two ids leave one carriage return,
        // three leave two.
        const QString expected = !joined            ? QString()
                                 : slot.ids[2] != 0 ? QStringLiteral("\r\r")
                                                    : QStringLiteral("\r");
        EXPECT_EQ(*slot.text, expected) << slot.ids[0];
    }
    EXPECT_EQ(MessageText2, QString());
    EXPECT_EQ(FontColumnTitle, QString());
    EXPECT_EQ(HeightColumnTitle, QString());
}

TEST_F(LanguageFolderTest, TextsAreCutToTheirVariables) {
    const QString a40 = QString(40, u'a');
    // Longer than the largest limit in the table, 151, so the length that remains shows the limit
    // applied.
    const QString b200 = QString(200, u'b');
    const QStringList lines = {
        QStringLiteral("[GEN]"),
        QStringLiteral("1=") + b200,
        QStringLiteral("2=") + QString(3000, u'c'),
        QStringLiteral("5=") + b200,
        QStringLiteral("15=") + a40,
        QStringLiteral("16=") + b200,
        QStringLiteral("44=erster"),
        QStringLiteral("46=dritter"),
        QStringLiteral("55=Millimeter und noch mehr"),
        QStringLiteral("58=\"  ja  \""),
        QStringLiteral("160=Schrifthöhe in mm"),
        QStringLiteral("164=Font"),
        QStringLiteral("218=") + a40 + a40,
        QStringLiteral("36510=") + b200,
    };
    writeFile(QStringLiteral("GERMAN.INI"), lines.join(u'\n'));
    load(language::kGerman);
    LoadMessageTexts();
    EXPECT_EQ(MessageText1, b200.left(59));
    // 2047 is not among the table's limits, so this cut does not come from a slot's maxLength.
    EXPECT_EQ(MessageText2, QString(2047, u'c'));
    EXPECT_EQ(MessageText5, b200.left(151));
    // Id 45 is absent from the file, yet its empty part keeps its place between the two
    // separators.
    EXPECT_EQ(MessageText44_46, QStringLiteral("erster\r\rdritter"));
    // The limit applies to the joined text, not to each part: 40 + 1 + 110 characters make 151.
    EXPECT_EQ(MessageText15_16, (a40 + u'\r' + b200).left(151));
    EXPECT_EQ(MessageText55, QStringLiteral("Millimeter und noch ")); // 20
    // The quotes are removed, but the blanks they enclose survive.
    EXPECT_EQ(MessageText58, QStringLiteral("  ja  "));
    EXPECT_EQ(MessageText218, (a40 + a40).left(50));
    EXPECT_EQ(MessageText36510, b200.left(100));
    EXPECT_EQ(MessageText160, QStringLiteral("Schrifthöhe in mm"));
    // Text 160 fills two variables: whole in MessageText160, cut to 10 characters here.
    EXPECT_EQ(HeightColumnTitle, QStringLiteral("Schrifthöh"));
    EXPECT_EQ(FontColumnTitle, QStringLiteral("Font"));
}

TEST_F(LanguageFolderTest, IndexModePrefixCountsTowardsTheLimits) {
    writeFile(QStringLiteral("GERMAN.INI"), QStringLiteral("[GEN]\n58=ja\n116=Drehung\n44=a\n45=b\n46=c\n"));
    load(language::kGerman, {QStringLiteral("INDEX")});
    LoadMessageTexts();
    EXPECT_EQ(MessageText58, QStringLiteral("(58) ja"));
    // The prefix "(116) " takes 6 of the 10 characters, leaving 4 for the text.
    EXPECT_EQ(MessageText116, QStringLiteral("(116) Dreh"));
    EXPECT_EQ(MessageText44_46, QStringLiteral("(44) a\r(45) b\r(46) c"));
    // Id 59 is not in the file, so the prefix stands alone.
    EXPECT_EQ(MessageText59, QStringLiteral("(59) "));
}

TEST(MessageTextCut, NeverSplitsASurrogatePair) {
    // The emoji takes two UTF-16 units, at indexes 2 and 3. A cut at 3 would fall between them and
    // backs off to 2, a cut at 4 keeps the pair, and -1 cuts nothing.
    const QString text = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + u'c';
    EXPECT_EQ(language::cutText(text, 3), QStringLiteral("ab"));
    EXPECT_EQ(language::cutText(text, 4), text.left(4));
    EXPECT_EQ(language::cutText(text, -1), text);
}

// The files that ship hold every message text, fitting its variable.
TEST(ShippedLanguageFiles, HoldEveryMessageText) {
    for (const QString name : {QStringLiteral("GERMAN.INI"), QStringLiteral("ENGLISH.INI")}) {
        const QString path = platform::findFileNoCase(platform::programFolder(), name);
        core::IniFile ini;
        ASSERT_TRUE(ini.load(path)) << path.toStdString();
        if (name == QStringLiteral("GERMAN.INI")) EXPECT_EQ(ini.encoding(), core::IniEncoding::Utf8);
        for (const auto& slot : messageTextSlots()) {
            QString joined;
            // Ids fill a slot from the front, so the first zero ends it.
            for (int i = 0; i < 3 && slot.ids[i] != 0; ++i) {
                const QString text = ini.readString(QStringLiteral("GEN"), QString::number(slot.ids[i]));
                EXPECT_FALSE(text.trimmed().isEmpty()) << name.toStdString() << " " << slot.ids[i];
                joined += (i > 0 ? QStringLiteral("\r") : QString()) + text;
            }
            // The shipped text is measured uncut, separators included, so one that loading would
            // shorten fails here.
            if (slot.maxLength >= 0)
                EXPECT_LE(joined.size(), slot.maxLength) << name.toStdString() << " " << slot.ids[0];
            // The built-in defaults are German, so only that file must match them exactly.
            if (name == QStringLiteral("GERMAN.INI") && slot.germanDefault)
                EXPECT_EQ(joined, QString::fromUtf16(slot.germanDefault)) << slot.ids[0];
        }
    }
}

TEST_F(LanguageFolderTest, ShippedGermanTextsLoad) {
    // Must precede load, so that the language files are looked up in the saved program folder.
    platform::setProgramFolder(savedProgramFolder_);
    load(language::kGerman);
    LoadMessageTexts();
    EXPECT_EQ(MessageText90, QStringLiteral("Unbenannt.bxf"));
    EXPECT_EQ(MessageText3, QStringLiteral(" und "));
    EXPECT_EQ(MessageText172, QStringLiteral("Kunde : "));
    load(language::kEnglish);
    LoadMessageTexts();
    EXPECT_EQ(MessageText90, QStringLiteral("Untitled.bxf"));
    EXPECT_EQ(MessageText57, QStringLiteral("inch"));
}

} // namespace
