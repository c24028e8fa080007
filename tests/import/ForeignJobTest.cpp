/*
 * Imports small job files of another engraving program, built in memory line by line, and checks
 * the plate, text blocks and single characters that appear in CurrentJob. header() and area() put
 * the values under test at the line positions the importer reads, and jobFile() joins the lines
 * into bytes. Most tests call importForeignJob directly; one goes through a real file and
 * ImportPexarJob to see the message, and the last checks the font mapping alone. Tests that import
 * repeatedly into the same job clear it when an earlier run may have left objects.
 */
#include "import/ForeignJob.h"

#include <QFile>

#include "core/Real48.h"
#include "language/LanguageText.h"
#include "model/TextBlockLayout.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

const QString kNormWest = QStringLiteral("Norm West 1L (1451-3).EF2");
const QString kUtility = QStringLiteral("VUtility.ef2");

// A job file: each line ends with CR LF, as the other program writes them.
QByteArray jobFile(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The lines up to the area count: plate size, offset and plate angle.
QList<QByteArray> header(const QByteArray& size, const QByteArray& offset, const QByteArray& angle,
                         int areas) {
    // Positions matter more than content here. "FORMAT 1.5" satisfies the search for "1.", the
    // next line "1.00" is the anchor, and the lines after it are found by their distance from it.
    // The dashes are fillers, so removing one would shift the size, offset, angle or area count.
    return {"Engraving job",
            "FORMAT 1.5",
            "1.00",
            "-",
            "-",
            size,
            offset,
            "-",
            "-",
            "-",
            "-",
            "-",
            angle,
            QByteArray::number(areas)};
}

// One text area with its first line and further lines (font height, font, text).
QList<QByteArray> area(const QByteArray& angle, const QByteArray& font, const QByteArray& text,
                       const QList<QList<QByteArray>>& further = {}) {
    // An area without further lines takes 11 lines, and each further one adds 4. The number after
    // "0 " announces how many follow and is taken from the list, so the two cannot disagree. Each
    // entry of further needs three parts.
    QList<QByteArray> lines{"1 2",     "50 40", "8 0 0", "-", "0 " + angle,
                            "120 0.9", "-",     font,    "-", "0 " + QByteArray::number(further.size()),
                            text};
    for (const QList<QByteArray>& f : further)
        lines << f[0] << f[1] << "-" << f[2];
    return lines;
}

class ForeignJobTest : public testsupport::ModelFixture {
  protected:
    // Replaces the character width with half the font height, so the layout does not depend on
    // measuring a font. The hooks are shared by the whole program, hence the old ones are kept and
    // put back in TearDown.
    void SetUp() override {
        ModelFixture::SetUp();
        model::TextLayoutHooks hooks;
        hooks.engravingCharWidth = [](uint16_t, const QString&, int32_t height, double) {
            return height / 2;
        };
        previous_ = model::installTextLayoutHooks(hooks);
        DefaultObject->TrueType = 0;
    }
    void TearDown() override {
        model::installTextLayoutHooks(previous_);
        ModelFixture::TearDown();
    }
    // Returns the n-th text block, counting from 1, or null if there are fewer. The search starts
    // at index 1 because a job without any import already holds one object, the plate.
    static TQVObject* block(int n = 1) {
        int seen = 0;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Kind == qokTextBlock && ++seen == n) return CurrentJob->Items(i);
        return nullptr;
    }
    static QStringList characterFonts() {
        QStringList fonts;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Kind == qokCharacter) fonts << CurrentJob->Items(i)->Part->FontName;
        return fonts;
    }

  private:
    model::TextLayoutHooks previous_;
};

TEST_F(ForeignJobTest, TextAreaBecomesOneBlockWithALetterPerCharacter) {
    // "\x84x" is two characters: the hex escape ends at the x, and byte 0x84 is an a with umlaut
    // in the old DOS code pages, expected below as 0xE4.
    const QByteArray bytes = jobFile(header("200.5 100", "10 5", "0", 1) +
                                     area("0", "ISO UTILITY 2", "BNp", {{"6", "Gothic Bold", "\x84x"}}));
    const import::ForeignJobResult result = import::importForeignJob(bytes);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 20050);
    EXPECT_EQ(CurrentJob->PlateObject()->Height, 10000);
    // The plate, one block, and five characters: three from the first line and two from the
    // further one.
    ASSERT_EQ(CurrentJob->Count(), 1 + 1 + 5);
    const TQVObject* b = block();
    ASSERT_NE(b, nullptr);
    // The utility font's letters are its symbols; with rotation 0 an "N" is character 127.
    EXPECT_EQ(b->Part->Lines, QStringList{QString(u'~') + QChar(127) + u')' + QChar(0xE4) + u'x'});
    EXPECT_EQ(b->Part->FontName, kUtility);
    EXPECT_EQ(b->Part->FontHeight, 600); // the last line's height
    EXPECT_EQ(b->Width, 12000);
    EXPECT_EQ(b->Rotation, 0);
    // Only the bits in the mask are checked; others may be set as well.
    EXPECT_EQ(b->FlagSet & 0x1128u, 0x1128u);
    EXPECT_EQ(b->Part->FixedFrame, 1);
    // The scale has passed through a 48-bit real, which holds fewer digits than a double, so plain
    // 0.9 would not compare equal.
    EXPECT_DOUBLE_EQ(b->ScaleX, core::roundToReal48(0.9));
    // The font search is case-sensitive: "Gothic" is not "GOTHIC".
    EXPECT_EQ(characterFonts(), (QStringList{kUtility, kUtility, kUtility, kNormWest, kNormWest}));
    // The characters follow the plate and the block, so the first sits at index 2 and has
    // GroupIndex 1.
    for (int i = 2; i < CurrentJob->Count(); ++i) {
        const TQVObject* c = CurrentJob->Items(i);
        EXPECT_EQ(c->GroupId, b->GroupId);
        EXPECT_EQ(c->GroupIndex, i - 1);
        EXPECT_EQ(c->Selected, 1);
        EXPECT_EQ(c->ReferenceKind, 7);
        EXPECT_EQ(c->FlagSet & 0x2Au, 0x2Au);
    }
}

TEST_F(ForeignJobTest, PlateAngleTurnsTheBlocksAndAQuarterTurnSwapsThePlate) {
    struct Case {
        QByteArray angle;
        int32_t width, height, rotation;
    };
    // File angles are in radians, rotations in tenths of a degree and not reduced to one turn:
    // 8100 is 810 degrees, the same direction as 90. The plate angle is 3600 - a, and only exactly
    // 900 swaps the sides; 4500 points the same way but leaves the plate as it is.
    const Case cases[] = {
        {"0", 20000, 10000, 0},
        {"4.71238898038469", 10000, 20000, 0},    // a = 2700: plate angle 900 swaps and becomes 0
        {"-1.5707963267949", 20000, 10000, 8100}, // a = -900: plate angle 4500 stays
        {"1.5707963267949", 20000, 10000, 6300},
    };
    for (const Case& c : cases) {
        CurrentJob->Clear();
        import::importForeignJob(jobFile(header("200 100", "0 0", c.angle, 1) + area("0", "ARIAL", "A")));
        SCOPED_TRACE(c.angle.constData());
        EXPECT_EQ(CurrentJob->PlateObject()->Width, c.width);
        EXPECT_EQ(CurrentJob->PlateObject()->Height, c.height);
        ASSERT_NE(block(), nullptr);
        EXPECT_EQ(block()->Rotation, c.rotation);
    }
}

TEST_F(ForeignJobTest, UtilityNTurnsTheAreaUprightOnce) {
    // Area angle 3/2 pi gives rotation 900: the first "N" becomes "v" and sets it to 0.
    import::importForeignJob(
        jobFile(header("100 100", "0 0", "0", 1) + area("4.71238898038469", "PFEILE", "NN")));
    ASSERT_NE(block(), nullptr);
    // Letters are converted from left to right, and the first changes the rotation for those after
    // it. The second "N" already meets rotation 0 and so becomes character 127, as in the first
    // test.
    EXPECT_EQ(block()->Part->Lines, QStringList{QString(u'v') + QChar(127)});
    EXPECT_EQ(block()->Rotation, 0);
}

TEST_F(ForeignJobTest, EdgeCasesOfLinesAndNumbers) {
    // The first line "1.00" satisfies the search for "1.", so a later "1.00" anchors.
    QList<QByteArray> lines{"1.00"};
    // If the extra first line were itself taken as the anchor, all positions would be off and the
    // plate size below would be wrong.
    lines << header("150", "0 0", "0", 1) + area("0", "X", "");
    import::importForeignJob(jobFile(lines));
    // A size line with one number gives it twice; an empty text line is one blank.
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 15000);
    EXPECT_EQ(CurrentJob->PlateObject()->Height, 15000);
    ASSERT_NE(block(), nullptr);
    EXPECT_EQ(block()->Part->Lines, QStringList{QStringLiteral(" ")});

    // Lines ending with CR alone lose their next byte; a missing last CR ends the file.
    CurrentJob->Clear();
    QByteArray crOnly;
    // One byte after each CR is skipped whatever it is; the "x" takes the place of the LF. If it
    // were kept, it would show up at the start of the next line.
    for (const QByteArray& line : header("100 50", "0 0", "0", 1) + area("0", "X", "Tail"))
        crOnly += line + "\rx";
    // Removes the final CR and its "x", so "Tail" ends with the file itself.
    crOnly.chop(2);
    EXPECT_TRUE(import::importForeignJob(crOnly).complete);
    ASSERT_NE(block(), nullptr);
    EXPECT_EQ(block()->Part->Lines, QStringList{QStringLiteral("Tail")});
}

TEST_F(ForeignJobTest, LongAreasAreKeptWhole) {
    // 500 letters are more than a length stored in one byte could count, and each must also get
    // its own character object.
    const QByteArray text(500, 'A');
    import::importForeignJob(jobFile(header("100 50", "0 0", "0", 1) + area("0", "X", text)));
    ASSERT_NE(block(), nullptr);
    EXPECT_EQ(block()->Part->Lines.front().size(), 500);
    EXPECT_EQ(CurrentJob->Count(), 1 + 1 + 500);
}

TEST_F(ForeignJobTest, WithoutAnchorsNothingIsImported) {
    // The three inputs are an empty file, one where "1." is found but no "1.00" follows, and one
    // without either. None of them counts as an error: the result is complete and only the plate
    // remains.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("1.5\r\nno anchor\r\n"), jobFile({"200 100"})}) {
        EXPECT_TRUE(import::importForeignJob(bytes).complete);
        EXPECT_EQ(CurrentJob->Count(), 1);
    }
}

TEST_F(ForeignJobTest, ABadNumberStopsWithAMessageAndKeepsTheAreasBefore) {
    testsupport::ScriptedPrompts prompts;
    QList<QByteArray> lines = header("100 50", "0 0", "0", 3) + area("0", "X", "Ok");
    QList<QByteArray> bad = area("0", "X", "Bad");
    bad[1] = "5,5.5 4"; // two decimal marks
    lines << bad;
    const QString path = testsupport::makeTempFolder(QStringLiteral("foreign")) + QStringLiteral("/bad.JOB");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jobFile(lines));
    // Closing writes out the buffered bytes before the import opens the file by its path.
    f.close();

    EXPECT_FALSE(ImportPexarJob(path));
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41140).arg(27).arg(QStringLiteral("5,5.5 ")));
    ASSERT_NE(block(), nullptr);
    EXPECT_EQ(block()->Part->Lines, QStringList{QStringLiteral("Ok")});
    // The area that failed leaves no half-built block behind.
    EXPECT_EQ(block(2), nullptr);

    // Values no plate field holds are refused the same way, and a count beyond the file's end stops.
    for (const QByteArray& size : {QByteArray("1e30 1"), QByteArray("inf 1"), QByteArray("")}) {
        CurrentJob->Clear();
        EXPECT_FALSE(import::importForeignJob(jobFile(header(size, "0 0", "0", 1))).complete)
            << size.constData();
    }
    CurrentJob->Clear();
    // A billion areas are announced and none follows, so the import has to stop at the end of the
    // data.
    EXPECT_FALSE(import::importForeignJob(jobFile(header("100 50", "0 0", "0", 1000000000))).complete);
}

// A keyword may stand anywhere in the line, and UTILITY wins over GOTHIC when both occur. Lines
// that match nothing, such as "Gothic Bold" in mixed case or an empty one, fall back to the Norm
// West font.
TEST_F(ForeignJobTest, FontLinesMapToTheShippedEngravingFonts) {
    const std::pair<const char*, QString> cases[] = {
        {"ISO UTILITY", kUtility},  {"GOTHIC 2L", QStringLiteral("Helvet1.ef2")},
        {"PFEILE", kUtility},       {"UTILITY GOTHIC", kUtility},
        {"Gothic Bold", kNormWest}, {"", kNormWest},
    };
    for (const auto& [line, font] : cases)
        EXPECT_EQ(MapPexarFont(QString::fromLatin1(line)), font) << line;
}

} // namespace
