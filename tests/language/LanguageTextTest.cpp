/*
 * Tests how a text is looked up by its number in the INI files of the program folder, first in the
 * chosen language and then in English. The fixture writes a small German and a small English file
 * into a private folder; a test may replace or remove them, then calls load() to set the language
 * and the arguments and read the files, and compares what GetLanguageText returns. The order
 * matters, because a changed file, language or argument list is expected to show after the next
 * load(). The last test swaps the small files for the shipped ones and checks the blanks around
 * certain texts.
 */
#include "LanguageFixture.h"

#include <sys/stat.h>

#include "core/CodePage.h"
#include "support/HangGuard.h"

namespace {

// Most lines of the two files stand for one parsing or fallback rule, so changing an entry can
// empty a test of its meaning without making it fail.
class LanguageTextTest : public LanguageFolderTest {
  protected:
    void SetUp() override {
        // Must come first: the base class makes the temporary folder that writeFile writes to.
        LanguageFolderTest::SetUp();
        // Key 1005 stands under another section, so a reader that ignored sections would return
        // "anderer Abschnitt" instead of the English text. "0502" stands before "502", so one that
        // compared keys as numbers and took the first match would return "führende Null".
        writeFile(QStringLiteral("GERMAN.INI"), QStringLiteral("[OTHER]\n"
                                                               "1005=anderer Abschnitt\n"
                                                               "[gen]\n"
                                                               "1001=Texte\n"
                                                               "1003=\n"
                                                               "1006=   Breite   \n"
                                                               "1007=\"  Breite  \"\n"
                                                               "1008='x '\n"
                                                               "1009=\"offen\n"
                                                               "0502=führende Null\n"
                                                               "502=Breite\n"));
        // Key 502 is left out here on purpose: an empty result for 502 shows that the German file
        // was not consulted.
        writeFile(QStringLiteral("ENGLISH.INI"), QStringLiteral("[GEN]\n"
                                                                "1001=Texts\n"
                                                                "1002=Only English\n"
                                                                "1003=Empty in German\n"
                                                                "1005=Other section\n"));
    }
};

TEST_F(LanguageTextTest, LooksUpTheChosenLanguageThenEnglish) {
    load(language::kGerman);
    const struct {
        uint32_t id;
        const char* expected;
    } cases[] = {
        {1001, "Texte"},           // section name matches without regard to case
        {1002, "Only English"},    // missing in German
        {1003, "Empty in German"}, // empty value in German
        {1004, ""},                // in neither file
        {1005, "Other section"},   // other sections are not read
        {1006, "Breite"},          // blanks around a value go
        {1007, "  Breite  "},      // quotes keep them and go themselves
        {1008, "x "},              // single quotes too
        {1009, "\"offen"},         // an unpaired quote stays
        {502, "Breite"},           // "0502" is another key
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLanguageText(c.id), QString::fromUtf8(c.expected)) << c.id;
}

TEST_F(LanguageTextTest, IndexModeOnlyForAnExactFirstArgument) {
    // In index mode an id without any text still gives its number and a blank, as 1004 shows.
    // "INDEX" in second place, in lower case or with a further character leaves the mode off.
    const struct {
        QStringList arguments;
        uint32_t id;
        const char* expected;
    } cases[] = {
        {{"INDEX"}, 502, "(502) Breite"},
        {{"INDEX"}, 1004, "(1004) "},
        {{"INDEX"}, 1002, "(1002) Only English"},
        {{"index"}, 502, "Breite"},
        {{"INDEX2"}, 502, "Breite"},
        {{"job.bxf", "INDEX"}, 502, "Breite"},
        {{}, 1004, ""},
    };
    for (const auto& c : cases) {
        // Each case passes its own arguments, so the mode set by the first three does not carry
        // over into the later ones.
        load(language::kGerman, c.arguments);
        EXPECT_EQ(GetLanguageText(c.id), QString::fromUtf8(c.expected))
            << c.arguments.join(u' ').toStdString();
    }
}

TEST_F(LanguageTextTest, EnglishChosenReadsOnlyTheEnglishFile) {
    load(language::kEnglish);
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Texts"));
    EXPECT_EQ(GetLanguageText(502), QString());
}

TEST_F(LanguageTextTest, IndexOutsideTheTableLeavesOnlyEnglish) {
    // Index 7 is the last with a file name, so 8 is the first value past the end; 255 and -1 lie
    // further out on either side.
    for (int index : {8, 255, -1}) {
        load(index);
        EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Texts")) << index;
        EXPECT_EQ(GetLanguageText(502), QString()) << index;
    }
    EXPECT_EQ(language::languageFileName(7), QStringLiteral("DANISH.INI"));
    EXPECT_EQ(language::languageFileName(8), QString());
}

TEST_F(LanguageTextTest, MissingFilesGiveEmptyTexts) {
    QFile::remove(folder_ + QStringLiteral("/ENGLISH.INI"));
    // The fixture writes no Dutch file, so with ENGLISH.INI removed neither the chosen file nor
    // the fallback exists.
    load(language::kDutch);
    EXPECT_EQ(GetLanguageText(1001), QString());
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1002), QString());
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Texte"));
}

// A FIFO under a language file is no file to read: the lookup does not wait at it, takes the
// other file's text and leaves the FIFO where it is.
TEST_F(LanguageTextTest, AFifoUnderALanguageFileIsNotWaitedAt) {
    const struct {
        const char* file;
        uint32_t id;
        const char* expected;
    } cases[] = {
        {"GERMAN.INI", 1001, "Texts"},  // the chosen file: English stands in
        {"ENGLISH.INI", 1001, "Texte"}, // the fallback: the chosen file still answers
        {"ENGLISH.INI", 1002, ""},      // and what only English held is empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder_ + u'/' + QLatin1String(c.file);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Kept so that the file can be put back at the end of the case; the next case needs this
        // file intact while the other one is blocked.
        const QByteArray bytes = file.readAll();
        file.close();
        ASSERT_TRUE(QFile::remove(path));
        // mkfifo fails if the name is taken, hence the removal before it. Opening a FIFO for
        // reading normally blocks until a writer appears, and here none does.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        {
            const testsupport::HangGuard watchdog(c.file);
            load(language::kGerman);
            EXPECT_EQ(GetLanguageText(c.id), QString::fromUtf8(c.expected));
        }
        // lstat looks at the entry without opening it, so this check cannot block on the FIFO.
        struct stat st {};
        EXPECT_TRUE(::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        // The FIFO has to go before writeBytes, which would otherwise open it for writing and wait
        // for a reader.
        ASSERT_TRUE(QFile::remove(path));
        writeBytes(QLatin1String(c.file), bytes);
    }
}

TEST_F(LanguageTextTest, LongValuesAreCutAt2047Characters) {
    // Of these 3000 characters the expected text holds the 2000 "a" and the first 47 "b", which
    // shows that the end is cut and not the beginning.
    const QString longText = QString(2000, u'a') + QString(1000, u'b');
    writeFile(QStringLiteral("GERMAN.INI"), QStringLiteral("[GEN]\n1=") + longText + u'\n');
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1), longText.left(2047));
}

TEST_F(LanguageTextTest, FileNamesMatchWithoutRegardToCase) {
    // On a file system that tells case apart, both spellings would otherwise exist side by side.
    QFile::remove(folder_ + QStringLiteral("/GERMAN.INI"));
    writeFile(QStringLiteral("german.ini"), QStringLiteral("[GEN]\n1=klein\n"));
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1), QStringLiteral("klein"));
}

TEST_F(LanguageTextTest, EightBitFilesReadInTheirLanguagesCodePage) {
    // 0x9C is "œ" in Windows-1252 and "ś" in Windows-1250; 0x80 is the euro sign in both.
    const QByteArray bytes("[GEN]\n1=\x9C\x80 H\xF6he\n");
    // Both files get identical bytes, so only the chosen language can account for the different
    // first letter. A lone 0x9C is not valid UTF-8, which is what brings the code page into play.
    writeBytes(QStringLiteral("GERMAN.INI"), bytes);
    writeBytes(QStringLiteral("POLISH.INI"), bytes);
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1), QStringLiteral("œ€ Höhe"));
    load(language::kPolish);
    EXPECT_EQ(GetLanguageText(1), QStringLiteral("ś€ Höhe"));
    // Valid UTF-8 wins over the code page, with or without a byte-order mark.
    writeBytes(QStringLiteral("POLISH.INI"),
               QByteArray("\xEF\xBB\xBF[GEN]\n1=") + QStringLiteral("Zażółć").toUtf8());
    load(language::kPolish);
    EXPECT_EQ(GetLanguageText(1), QStringLiteral("Zażółć"));
}

TEST_F(LanguageTextTest, ReloadSeesChangedFilesAndLanguage) {
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Texte"));
    writeFile(QStringLiteral("GERMAN.INI"), QStringLiteral("[GEN]\n1001=Neu\n"));
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Neu"));
    load(language::kEnglish);
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Texts"));
}

TEST_F(LanguageTextTest, ReloadOfTheSameFileSeesAChangeOfTheSameSize) {
    // "Alt" and "Neu" are equally long, so the file size alone cannot reveal the rewrite.
    writeFile(QStringLiteral("GERMAN.INI"), QStringLiteral("[GEN]\n1001=Alt\n"));
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Alt"));
    load(language::kGerman); // unchanged: the same text
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Alt"));
    writeFile(QStringLiteral("GERMAN.INI"), QStringLiteral("[GEN]\n1001=Neu\n"));
    load(language::kGerman);
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Neu"));
    QFile::remove(folder_ + QStringLiteral("/GERMAN.INI"));
    load(language::kGerman); // gone: the English text
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Texts"));
}

TEST_F(LanguageTextTest, IndexIsGermanUntilSet) {
    // No load() here: the base SetUp resets the language state before the files are written, so
    // the lookup below has to find them without an explicit load.
    EXPECT_EQ(language::languageIndex(), language::kGerman);
    EXPECT_EQ(GetLanguageText(1001), QStringLiteral("Texte"));
}

// Texts that are joined to numbers or other texts carry their outer spaces in
// the shipped files, so that "3 labels (pages: 1)" does not read "3labels (pages:1)".
class ShippedLanguageFilesTest : public LanguageFolderTest {};

TEST_F(ShippedLanguageFilesTest, TextsJoinedToOthersKeepTheirOuterSpaces) {
    // Copied into the private folder because the lookup reads from the program folder, which the
    // fixture has redirected there.
    for (const char* name : {"GERMAN.INI", "ENGLISH.INI"}) {
        QFile shipped(QStringLiteral(QV_SOURCE_DIR "/data/") + QLatin1String(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
        writeBytes(QLatin1String(name), shipped.readAll());
    }
    // Both flags are compared for equality, so a blank that is not wanted fails as well: 787 must
    // end with one but must not start with one.
    struct Case {
        uint32_t id;
        bool leading, trailing;
    };
    const Case cases[] = {{759, true, true},   {787, false, true},   {788, false, true},
                          {789, false, true},  {27042, false, true}, {33001, false, true},
                          {42223, true, true}, {42224, true, true}};
    for (int language : {int(language::kGerman), int(language::kEnglish)}) {
        load(language);
        for (const Case& c : cases) {
            const QString text = GetLanguageText(c.id);
            // Checked first because a text made only of blanks would satisfy both flags of 759.
            ASSERT_FALSE(text.trimmed().isEmpty()) << c.id;
            EXPECT_EQ(text.startsWith(u' '), c.leading) << c.id << ' ' << language;
            EXPECT_EQ(text.endsWith(u' '), c.trailing) << c.id << ' ' << language;
        }
    }
}

} // namespace
