/*
 * Checks how IniFile reads a profile, changes single values and leaves the other lines in place.
 * Many tests load bytes, look up or write a value and compare toBytes; a second IniFile loaded
 * from those bytes shows that the value survives. Tests that need the disk call save on a path in
 * a temporary folder and compare the file. Writing mirrors what reading strips or detects, so a
 * change to one side needs a matching change to the other.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/IniFile.h"
#include "support/TestEnvironment.h"

using core::IniEncoding;
using core::IniFile;

namespace {
// The QByteArray is built from a C string, so text ends at its first zero byte. The result has no
// path; the tests using it look at toBytes instead of saving.
IniFile fromText(const char* text) {
    IniFile ini;
    ini.loadFromBytes(QByteArray(text));
    return ini;
}

// A file that cannot be opened reads as empty, so a missing file shows up as a mismatch with the
// expected bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(IniFile, ReadsValuesByTheProfileRules) {
    // Blanks around names and values go first, then one matching pair of double or single quotes,
    // whose inner blanks stay. A lone quote is part of the value, and Empty= is found as an empty
    // string, not replaced by the default.
    IniFile ini = fromText("[General]\r\n"
                           "  Name  =  padded value  \r\n"
                           "Quoted=\"  keeps blanks  \"\r\n"
                           "Single=' x '\r\n"
                           "Unbalanced=\"abc\r\n"
                           "Empty=\r\n"
                           "Dup=first\r\n"
                           "Dup=second\r\n"
                           "[general]\r\n"
                           "Later=hidden\r\n");
    struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"General", "Name", "padded value"},
        {"GENERAL", "name", "padded value"},
        {"general", "Quoted", "  keeps blanks  "},
        {"General", "Single", " x "},
        {"General", "Unbalanced", "\"abc"},
        {"General", "Empty", ""},
        {"General", "Dup", "first"},
        {"General", "Missing", "<def>"},
        {"Nowhere", "Name", "<def>"},
        {"General", "Later", "<def>"}, // a repeated section is not searched, as with Windows
    };
    for (auto c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.section, c.key).toStdString());
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("<def>")), QString::fromUtf8(c.expected));
    }
}

TEST(IniFile, CutsLongValuesAt2047Characters) {
    IniFile ini;
    ini.writeString("S", "Long", QString(3000, u'a'));
    EXPECT_EQ(ini.readString("S", "Long").size(), 2047);
}

TEST(IniFile, CutKeepsACharacterOutsideTheBmpWhole) {
    // The character takes two UTF-16 units. After 2046 letters the limit of 2047 would split the
    // pair, so both halves go; after 2045 it fits exactly.
    const QString wide = QString::fromUcs4(U"\U0001F600");
    IniFile ini;
    ini.writeString("S", "Straddles", QString(2046, u'a') + wide);
    ini.writeString("S", "Fits", QString(2045, u'a') + wide);
    EXPECT_EQ(ini.readString("S", "Straddles"), QString(2046, u'a'));
    EXPECT_EQ(ini.readString("S", "Fits"), QString(2045, u'a') + wide);
}

TEST(IniFile, IntegersAndBooleans) {
    IniFile ini =
        fromText("[N]\nA=42\nB=-7\nC=$1F\nD=0x10\nE=12abc\nF=\nG=99999999999\nH= 5 \nT=1\nZ=0\nX=2\nW=yes\n");
    EXPECT_EQ(ini.readInteger("N", "A", 0), 42);
    EXPECT_EQ(ini.readInteger("N", "B", 0), -7);
    EXPECT_EQ(ini.readInteger("N", "C", 0), 31);
    EXPECT_EQ(ini.readInteger("N", "D", 0), 16);
    // Values that are not a number, are empty or do not fit 32 bits give the default; 3 tells that
    // apart from a parsed 0.
    EXPECT_EQ(ini.readInteger("N", "E", 3), 3);
    EXPECT_EQ(ini.readInteger("N", "F", 3), 3);
    EXPECT_EQ(ini.readInteger("N", "G", 3), 3);
    EXPECT_EQ(ini.readInteger("N", "H", 0), 5);
    // In these three checks the default is the opposite of the expected result, so the answer must
    // come from the file.
    EXPECT_TRUE(ini.readBool("N", "T", false));
    EXPECT_FALSE(ini.readBool("N", "Z", true));
    EXPECT_TRUE(ini.readBool("N", "X", false)); // any non-zero number
    EXPECT_TRUE(ini.readBool("N", "W", true));  // not a number: the default
    EXPECT_FALSE(ini.readBool("N", "W", false));
    EXPECT_FALSE(ini.readBool("N", "Missing", false));
}

TEST(IniFile, MalformedOrOutOfRangeIntegersGiveTheDefault) {
    // One sign may stand before the number or its $ or 0x prefix, none after the prefix. Hex
    // covers 32 bits, so $FFFFFFFF wraps to -1 while $100000000 gives the default.
    // 18446744073709551617 is 2^64 + 1 and would pass as 1 if 64-bit arithmetic wrapped unnoticed.
    struct {
        const char* value;
        int expected;
    } cases[] = {
        {"--9223372036854775808", 3},
        {"-9223372036854775808", 3},
        {"+-5", 3},
        {"-+5", 3},
        {"- 5", 3},
        {"$-5", 3},
        {"0x+5", 3},
        {"$", 3},
        {"0x", 3},
        {"2147483648", 3},
        {"-2147483649", 3},
        {"$100000000", 3},
        {"18446744073709551617", 3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648},
        {"+12", 12},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.value);
        IniFile ini;
        ini.writeString("N", "K", QString::fromLatin1(c.value));
        EXPECT_EQ(ini.readInteger("N", "K", 3), c.expected);
    }
}

TEST(IniFile, TextAfterTheSectionBracketIsKeptWhenSaved) {
    // A heading's name ends at the first closing bracket, so [B]x]y names section B, and the rest
    // of the line is kept as text.
    const QByteArray text("[A] ; note\r\nK=1\r\n  [B]x]y\r\nL=2\r\n");
    IniFile ini = fromText(text.constData());
    EXPECT_EQ(ini.sections(), (QStringList{"A", "B"}));
    EXPECT_EQ(ini.readString("B", "L"), "2");
    EXPECT_EQ(ini.toBytes(), text);
    ini.writeInteger("a", "K", 5);
    ini.writeString("C", "M", "3");
    EXPECT_EQ(ini.toBytes(), QByteArray("[A] ; note\r\nK=5\r\n  [B]x]y\r\nL=2\r\n[C]\r\nM=3\r\n"));
}

// Each line lands in the section above it, whatever stands between the headings.
TEST(IniFile, LinesBelongToTheHeadingAboveThem) {
    struct Case {
        const char* text;
        QStringList sections;
        const char* section;
        const char* key;
        const char* value;
        const char* keys; // the section's keys, joined by ","
    };
    // A line before the first heading belongs to no section, and [broken without its bracket is no
    // heading, so k=2 still counts to A. A repeated [A] is listed again by sections, but its d is
    // missing from keys, which covers the first one.
    const Case cases[] = {
        {"k=0\r\n[A]\r\nk=1\r\n", {"A"}, "A", "k", "1", "k"},
        {"[A]\r\n[broken\r\nk=2\r\n", {"A"}, "A", "k", "2", "k"},
        {"[A]\r\n\r\n; note\r\n[B]\r\nk=3\r\n[C]\r\n", {"A", "B", "C"}, "B", "k", "3", "k"},
        {"[A]\r\na=1\r\nb=2\r\n[B]\r\nc=3\r\n[A]\r\nd=4\r\n", {"A", "B", "A"}, "A", "b", "2", "a,b"},
        {"[A]\nk=5", {"A"}, "A", "k", "5", "k"},
        {"[A]\r\nk=6\r\n\r", {"A"}, "A", "k", "6", "k"},
        {"  [ A ]  \r\n  k  =  7  \r\n", {"A"}, "a", "K", "7", "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const IniFile ini = fromText(c.text);
        EXPECT_EQ(ini.sections(), c.sections);
        EXPECT_EQ(ini.readString(c.section, c.key), c.value);
        EXPECT_EQ(ini.keys(c.section).join(u','), c.keys);
    }
    // A profile of many sections and keys, as a language file, read back whole and written unchanged.
    QByteArray big;
    for (int s = 0; s < 40; ++s) {
        big += "[S" + QByteArray::number(s) + "]\r\n";
        // s * 100 + k differs for each pair because k stays below 100, so S39 with key 59 gives
        // 3959 and a lookup in the wrong place would show.
        for (int k = 0; k < 60; ++k)
            big += QByteArray::number(k) + "=" + QByteArray::number(s * 100 + k) + "\r\n";
    }
    const IniFile ini = fromText(big.constData());
    EXPECT_EQ(ini.sections().size(), 40);
    EXPECT_EQ(ini.readString("S39", "59"), "3959");
    EXPECT_EQ(ini.readString("s7", "0"), "700");
    EXPECT_EQ(ini.keys("S20").size(), 60);
    EXPECT_EQ(ini.toBytes(), big);
}

TEST(IniFile, WritingKeepsOrderCommentsAndAppendsNewKeys) {
    IniFile ini = fromText("; factory file\r\n[A]\r\nOne=1\r\nTwo=2\r\n\r\n[B]\r\nX=y\r\n");
    // A key that exists keeps its line and its spelling Two; a new one goes behind the last filled
    // line of its section, before the blank line.
    ini.writeInteger("a", "TWO", 22);
    ini.writeBool("A", "Three", true);
    ini.writeString("C", "New", "v");
    EXPECT_EQ(ini.toBytes(),
              QByteArray("; factory file\r\n[A]\r\nOne=1\r\nTwo=22\r\nThree=1\r\n\r\n[B]\r\nX=y\r\n"
                         "[C]\r\nNew=v\r\n"));
    EXPECT_EQ(ini.sections(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(ini.keys("a"), (QStringList{"One", "Two", "Three"}));
}

// New keys are indexed where they are put, before the section's trailing
// blank lines: each reads back and is overwritten in its own line.
TEST(IniFile, ManyNewKeysEachFoundInTheirLine) {
    IniFile ini = fromText("[A]\r\nOne=1\r\none=first wins\r\n\r\n\r\n[B]\r\nX=y\r\n");
    constexpr int kKeys = 3000;
    for (int k = 1; k <= kKeys; ++k)
        ini.writeInteger("A", QStringLiteral("name%1").arg(k), k);
    // From 1 in steps of 7 this reaches the keys with k % 7 == 1: name8 becomes -8 and name9 keeps
    // 9.
    for (int k = 1; k <= kKeys; k += 7)
        ini.writeInteger("a", QStringLiteral("NAME%1").arg(k), -k);
    ini.writeString("A", "ONE", "11");
    QByteArray expected("[A]\r\nOne=11\r\none=first wins\r\n");
    for (int k = 1; k <= kKeys; ++k) {
        EXPECT_EQ(ini.readInteger("A", QStringLiteral("name%1").arg(k), 0), k % 7 == 1 ? -k : k);
        expected += "name" + QByteArray::number(k) + '=' + QByteArray::number(k % 7 == 1 ? -k : k) + "\r\n";
    }
    expected += "\r\n\r\n[B]\r\nX=y\r\n";
    EXPECT_EQ(ini.toBytes(), expected);
    // One and one are both counted, although a lookup finds just the first.
    EXPECT_EQ(ini.keys("A").size(), kKeys + 2);
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    IniFile ini = fromText("[A]\nK=1\nL=2\n[B]\nM=3\n[C]\nN=4\n");
    ini.deleteKey("A", "k");
    ini.eraseSection("b");
    EXPECT_FALSE(ini.valueExists("A", "K"));
    EXPECT_TRUE(ini.valueExists("A", "L"));
    EXPECT_FALSE(ini.sectionExists("B"));
    EXPECT_EQ(ini.readString("C", "N"), "4");
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nL=2\n[C]\nN=4\n"));
}

TEST(IniFile, EncodingFollowsTheFile) {
    // 8-bit file: read in the code page and written back the same way.
    IniFile cp1252;
    cp1252.loadFromBytes("[GEN]\n1=Gr\xFC\xDF"
                         "e\n");
    EXPECT_EQ(cp1252.readString("GEN", "1"), QStringLiteral("Grüße"));
    EXPECT_EQ(cp1252.encoding(), IniEncoding::Cp1252);

    IniFile cp1250;
    // The caller names the code page to use when the bytes are not valid UTF-8; read as 1252, 0xEA
    // would be ê.
    cp1250.loadFromBytes("[GEN]\n1=J\xEAzyk\n", IniEncoding::Cp1250);
    EXPECT_EQ(cp1250.readString("GEN", "1"), QStringLiteral("Język"));

    IniFile utf8;
    utf8.loadFromBytes("[GEN]\n1=Gr\xC3\xBC\xC3\x9F"
                       "e\n");
    EXPECT_EQ(utf8.readString("GEN", "1"), QStringLiteral("Grüße"));
    EXPECT_EQ(utf8.encoding(), IniEncoding::Utf8);

    IniFile bom;
    // The mark must be taken off before parsing, or the first line would not be a heading, and it
    // is written back.
    bom.loadFromBytes("\xEF\xBB\xBF[GEN]\n1=\xC3\xA9\n");
    EXPECT_EQ(bom.readString("GEN", "1"), QStringLiteral("é"));
    EXPECT_TRUE(bom.toBytes().startsWith("\xEF\xBB\xBF"));

    IniFile noDetect;
    noDetect.loadFromBytes("[GEN]\n1=\xC3\xA9\n", IniEncoding::Cp1252, false);
    EXPECT_EQ(noDetect.readString("GEN", "1"), QStringLiteral("Ã©"));
}

TEST(IniFile, SaveIsAtomicAndReportsFailure) {
    const QString dir = testsupport::makeTempFolder("ini");
    const QString path = dir + "/test.ini";
    IniFile ini(path);
    // A path without a file opens as an empty profile, so reads give the default and save creates
    // the file, with CR LF and code page 1252.
    EXPECT_EQ(ini.readString("S", "K", "none"), "none");
    ini.writeString("S", "K", "Wert ä");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path), QByteArray("[S]\r\nK=Wert \xE4\r\n"));

    IniFile reread(path);
    EXPECT_EQ(reread.readString("s", "k"), QStringLiteral("Wert ä"));

    IniFile bad(dir + "/no/such/folder/x.ini");
    bad.writeString("S", "K", "v");
    EXPECT_FALSE(bad.save());
    EXPECT_EQ(readAll(path), QByteArray("[S]\r\nK=Wert \xE4\r\n"));
}

// Saving what the file holds already leaves it untouched (its time stays); any
// other content on disk, ours changed or the file changed by another, is written.
TEST(IniFile, SaveLeavesAFileWithTheSameBytesAlone) {
    const QString dir = testsupport::makeTempFolder("ini-same");
    const QString path = dir + "/same.ini";
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    // setFileTime needs an open file. A failed ASSERT here leaves just the lambda, not the test.
    const auto ageFile = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    // The time is compared exactly, so the unchanged case relies on a file system that keeps
    // milliseconds.
    const auto touched = [&] { return QFileInfo(path).lastModified().toUTC() != old; };
    struct Case {
        const char* name;
        QByteArray onDisk;    // the file before the save
        const char* value;    // the value written before the save
        QByteArray afterSave; // the file after it
        bool written;
    };
    // The row with X=1 shows that save writes what was loaded and does not merge; the last row
    // shows that an equal length is not enough to skip writing.
    const Case cases[] = {
        {"unchanged", "[S]\r\nK=a\r\n", "a", "[S]\r\nK=a\r\n", false},
        {"our value changed", "[S]\r\nK=a\r\n", "b", "[S]\r\nK=b\r\n", true},
        {"changed on disk since", "[S]\r\nK=a\r\nX=1\r\n", "a", "[S]\r\nK=a\r\n", true},
        {"same length, other bytes", "[S]\r\nK=z\r\n", "a", "[S]\r\nK=a\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the file, which flushes its bytes before IniFile reads the
            // path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[S]\r\nK=a\r\n");
        }
        IniFile ini(path);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.onDisk);
        }
        // The file is aged after its last rewrite, since writing would set a fresh time.
        ageFile();
        ini.writeString("S", "K", c.value);
        ASSERT_TRUE(ini.save());
        EXPECT_FALSE(ini.isModified());
        EXPECT_EQ(readAll(path), c.afterSave);
        EXPECT_EQ(touched(), c.written);
    }
}

TEST(IniFile, AcuteQuotesKeepOuterBlanks) {
    EXPECT_EQ(core::quoteAcute(" | "), QStringLiteral("´ | ´"));
    EXPECT_EQ(core::unquoteAcute(QStringLiteral("´ | ´")), QStringLiteral(" | "));
    EXPECT_EQ(core::unquoteAcute(QStringLiteral("´#´")), QStringLiteral("#"));
    // 0xB4 is the acute accent in code page 1252. readString leaves these accents in place, so the
    // caller removes them with unquoteAcute.
    IniFile ini = fromText("[PROGRAM]\nDIVSTRING=\xB4 | \xB4\n");
    EXPECT_EQ(core::unquoteAcute(ini.readString("PROGRAM", "DIVSTRING")), QStringLiteral(" | "));
}

TEST(IniFile, AcuteQuotedLineBreaksStayOnTheirLine) {
    // Each line break is stored as two accents inside the outer pair: a, break, b becomes ´a´´b´.
    // A lone break thus gives four accents and an empty value two.
    const struct {
        QString value;
        QString stored;
    } cases[] = {
        {QStringLiteral("\n"), QStringLiteral("´´´´")},
        {QStringLiteral("a\nb"), QStringLiteral("´a´´b´")},
        {QStringLiteral("\n "), QStringLiteral("´´´ ´")},
        {QStringLiteral(" \n\n"), QStringLiteral("´ ´´´´´")},
        {QString(), QStringLiteral("´´")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::quoteAcute(c.value), c.stored);
        IniFile ini = fromText("[PROGRAM]\nX=1\n");
        ini.writeString("PROGRAM", "VARTEXTDIV", core::quoteAcute(c.value));
        IniFile reread;
        reread.loadFromBytes(ini.toBytes());
        EXPECT_EQ(core::unquoteAcute(reread.readString("PROGRAM", "VARTEXTDIV")), c.value);
        EXPECT_EQ(reread.readString("PROGRAM", "X"), "1");
    }
    // An accent typed into the value is dropped, as reading would drop it.
    EXPECT_EQ(core::unquoteAcute(core::quoteAcute(QStringLiteral("a´b"))), QStringLiteral("ab"));
}

// A value ending in a bare CR is written with CR LF line ends, where the
// reader takes only the line end's own CR: saved and read again, it is the same.
TEST(IniFile, ValueEndingInABareCrReadsBackAfterSaving) {
    // One CR at the end belongs to the line even without a LF, then blanks are trimmed, but a
    // further CR is not a blank: v CR blank CR leaves v CR. A CR inside the value ends no line.
    const struct {
        QByteArray file;
        QString value;
    } cases[] = {
        {"[A]\nK=v\r\r", QStringLiteral("v\r")},
        {"[A]\nK=v\r \r", QStringLiteral("v\r")},
        {"[A]\r\nK=v\r\r\n", QStringLiteral("v\r")},
        {"[A]\nK=a\rb\n", QStringLiteral("a\rb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        IniFile ini;
        ini.loadFromBytes(c.file);
        ASSERT_EQ(ini.readString("A", "K"), c.value);
        IniFile reread;
        reread.loadFromBytes(ini.toBytes());
        EXPECT_EQ(reread.readString("A", "K"), c.value);
    }
    IniFile written = fromText("[A]\nX=1\n");
    written.writeString("A", "K", QStringLiteral("v\r"));
    // The whole file changes from LF to CR LF, the X line included. With LF alone, K=v CR LF would
    // read back as v.
    EXPECT_EQ(written.toBytes(), QByteArray("[A]\r\nX=1\r\nK=v\r\r\n"));
}

// Reading takes blanks off a value's ends and a pair of quotes round it: a
// value written with either is quoted, and reads back as it was given.
TEST(IniFile, ValuesThatReadingWouldChangeAreQuotedWhenWritten) {
    // Reading takes off one outer pair, so the value "q" comes back with its own quotes. A quote
    // mark at the start without a partner forms no pair and is written bare.
    const struct {
        QString value;
        QByteArray line;
    } cases[] = {
        {QStringLiteral(" a"), "K=\" a\""},
        {QStringLiteral("a\t"), "K=\"a\t\""},
        {QStringLiteral("\"q\""), "K=\"\"q\"\""},
        {QStringLiteral("'x'"), "K=\"'x'\""},
        {QStringLiteral("\"q"), "K=\"q"},
        {QStringLiteral("a b"), "K=a b"},
        {QString(), "K="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        IniFile ini = fromText("[A]\n");
        ini.writeString("A", "K", c.value);
        EXPECT_EQ(ini.toBytes(), "[A]\n" + c.line + "\n");
        IniFile reread;
        reread.loadFromBytes(ini.toBytes());
        EXPECT_EQ(reread.readString("A", "K"), c.value);
    }
}

// Code-page bytes that also form valid UTF-8 would be read back as UTF-8, and a
// letter the code page lacks as "?": such a profile is saved as UTF-8 with its
// mark; any other keeps its code page.
TEST(IniFile, ProfilesTheCodePageCannotHoldAreSavedWithTheUtf8Mark) {
    // In code page 1252, Ã© is the bytes C3 A9, which are é in UTF-8, so it needs the mark; Grüße
    // holds FC, which UTF-8 rejects, and stays as it is. Plain ASCII reads the same either way. Ł
    // is missing from 1252 but is A3 in 1250, so Łódź is saved in two ways.
    const struct {
        IniEncoding encoding;
        QString value;
        QByteArray saved;
    } cases[] = {
        {IniEncoding::Cp1252, QStringLiteral("ß\u00A0"), "\xEF\xBB\xBF[A]\r\nK=\xC3\x9F\xC2\xA0\r\n"},
        {IniEncoding::Cp1252, QStringLiteral("Ã©"), "\xEF\xBB\xBF[A]\r\nK=\xC3\x83\xC2\xA9\r\n"},
        {IniEncoding::Cp1250, QStringLiteral("Ă©"), "\xEF\xBB\xBF[A]\r\nK=\xC4\x82\xC2\xA9\r\n"},
        {IniEncoding::Cp1252, QStringLiteral("Grüße"), "[A]\r\nK=Gr\xFC\xDF" "e\r\n"},
        {IniEncoding::Cp1250, QStringLiteral("Język"), "[A]\r\nK=J\xEAzyk\r\n"},
        {IniEncoding::Cp1252, QStringLiteral("plain"), "[A]\r\nK=plain\r\n"},
        {IniEncoding::Cp1252, QStringLiteral("Łódź"), "\xEF\xBB\xBF[A]\r\nK=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n"},
        {IniEncoding::Cp1250, QStringLiteral("Łódź"), "[A]\r\nK=\xA3\xF3" "d\x9F\r\n"},
        {IniEncoding::Cp1252, QStringLiteral("S-2 \u063D"), "\xEF\xBB\xBF[A]\r\nK=S-2 \xD8\xBD\r\n"},
        {IniEncoding::Cp1252, QStringLiteral("5 €"), "[A]\r\nK=5 \x80\r\n"},
    };
    const QString dir = testsupport::makeTempFolder("ini-mark");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const QString path = dir + "/profile.ini";
        // Without this the profile saved by the previous case would be loaded and could bring its
        // own encoding.
        QFile::remove(path);
        IniFile ini(path, c.encoding);
        ini.writeString("A", "K", c.value);
        ASSERT_TRUE(ini.save());
        EXPECT_EQ(readAll(path), c.saved);
        IniFile reread(path, c.encoding);
        EXPECT_EQ(reread.readString("A", "K"), c.value);
    }
}
