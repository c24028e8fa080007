// The cab job import: the letters that act, the number convention, the text
// blocks with their letters, the barcodes and the lines that stop an import.
#include <QStringList>
#include <vector>

#include "devices/ImportCAB.h"
#include "language/LanguageText.h"
#include "model/TextBlockLayout.h"
#include "render/steps/ZintBarcode.h"
#include "support/ModelFixture.h"

namespace {

// Every letter is as wide as half the font height, so widths are known.
class ImportCABTest : public testsupport::ModelFixture {
  protected:
    // The base SetUp has to run first, because plate() reaches into CurrentJob. The plate gets a
    // known size, so that a line which changes it, or must not, can be told by the numbers.
    void SetUp() override {
        ModelFixture::SetUp();
        model::TextLayoutHooks hooks;
        hooks.trueTypeCharWidth = [](const QString&, int32_t size, uint8_t, uint16_t) { return size / 2; };
        previous_ = model::installTextLayoutHooks(hooks);
        plate().Width = 9000;
        plate().Height = 7000;
    }
    // The hooks are installed globally, so the earlier ones go back in before the fixture is taken
    // down; otherwise the fixed letter width would leak into later tests.
    void TearDown() override {
        model::installTextLayoutHooks(previous_);
        ModelFixture::TearDown();
    }
    static TQVObject& plate() { return *CurrentJob->PlateObject(); }
    // Each call uses a new importer, so only the job itself carries anything over from one import
    // to the next.
    static TImportCAB::Result import(const QStringList& lines) { return TImportCAB().ImportCabLines(lines); }
    // The text blocks and barcodes of the job, in order.
    static std::vector<TQVObject*> blocks() {
        // Item 0 is the plate, so the search starts at 1. Barcodes are found too, because they are
        // text blocks with a barcode font kind.
        std::vector<TQVObject*> found;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Kind == qokTextBlock) found.push_back(CurrentJob->Items(i));
        return found;
    }
    // Letters are job objects of their own, tied to their block only by the shared GroupId.
    static std::vector<TQVObject*> lettersOf(int32_t groupId) {
        std::vector<TQVObject*> found;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokCharacter && o->GroupId == groupId) found.push_back(o);
        }
        return found;
    }

  private:
    model::TextLayoutHooks previous_;
};

// 0.125 is 12.5 hundredths and goes to the even 12, while 0.135 is 13.5 and goes to 14. A comma
// serves as decimal point as well. The limits of 10000 and -10000 are themselves allowed, but
// 10000.01 is not.
TEST_F(ImportCABTest, NumbersAreHundredthsRoundedHalfToEven) {
    struct Case {
        const char* token;
        int32_t value;
    } cases[] = {{"0.125", 12}, {"0.135", 14},      {"18.0", 1800},       {"-2.5", -250}, {"1,5", 150},
                 {"7", 700},    {"10000", 1000000}, {"-10000", -1000000}, {"1e1", 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(labels::cabNumberOf(QString::fromLatin1(c.token)), c.value) << c.token;

    struct Bad {
        const char* token;
        labels::CabNumberError::Kind kind;
    } bad[] = {
        {"", labels::CabNumberError::NotANumber},      {"abc", labels::CabNumberError::NotANumber},
        {"1.2.3", labels::CabNumberError::NotANumber}, {"nan", labels::CabNumberError::NotANumber},
        {"inf", labels::CabNumberError::NotANumber},   {"10000.01", labels::CabNumberError::OutOfRange},
        {"1E12", labels::CabNumberError::OutOfRange},  {"-1e300", labels::CabNumberError::OutOfRange}};
    for (const Bad& b : bad) {
        try {
            labels::cabNumberOf(QString::fromLatin1(b.token));
            // Reached only when no exception was thrown.
            ADD_FAILURE() << b.token << " was read";
        } catch (const labels::CabNumberError& e) {
            EXPECT_EQ(e.kind, b.kind) << b.token;
            EXPECT_EQ(e.token, QString::fromLatin1(b.token));
        }
    }
}

TEST_F(ImportCABTest, TokensWithAndWithoutTheirSeparator) {
    QString line = QStringLiteral("1.5,abc;rest");
    // Both readers cut what they read, with its separator, off the line passed in, so the order of
    // calls matters. They differ when the separator is missing: ReadCabToken returns an empty text
    // and leaves the line alone, while ReadCabNumber takes the whole rest.
    EXPECT_EQ(TImportCAB::ReadCabNumber(line), 150);
    EXPECT_EQ(TImportCAB::ReadCabToken(line, u','), QString()) << "no comma: empty, nothing taken";
    EXPECT_EQ(line, QStringLiteral("abc;rest"));
    EXPECT_EQ(TImportCAB::ReadCabToken(line, u';'), QStringLiteral("abc"));
    EXPECT_EQ(line, QStringLiteral("rest"));
    QString last = QStringLiteral("2.25");
    EXPECT_EQ(TImportCAB::ReadCabNumber(last), 225) << "no comma: the rest of the line";
    EXPECT_TRUE(last.isEmpty());

    QString command = QStringLiteral("T 1, 2 ,0;A B ");
    // The command letter is returned and removed, and so is every blank, even inside the text: "A
    // B" becomes "AB".
    EXPECT_EQ(TImportCAB::SplitCabCommand(command), u'T');
    EXPECT_EQ(command, QStringLiteral("1,2,0;AB"));
}

// The fields before the semicolon start with x, y and rotation, and the fifth is the height.
// Lengths become hundredths and angles tenths of a degree, so 15.5 is 1550 and 270 is 2700. The
// text begins after the first semicolon, so its own commas stay, as in "$24,16$".
TEST_F(ImportCABTest, TextLineMakesAFixedBlockWithOneSelectedLetterPerCharacter) {
    struct Case {
        const char* line;
        QString text;
        int32_t left, bottom, rotation, size;
    } cases[] = {
        {"T10.0,15.5,0,5,2,q100;$24,16$", QStringLiteral("$24,16$"), 1000, 1550, 0, 200},
        {"T 46.3, 1.5, 270, 5, 1.75, q100; A B", QStringLiteral("AB"), 4630, 150, 2700, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CurrentJob->Clear();
        // This block takes id 1, so the imported one must get 2 and stands second in blocks().
        addObject(qokTextBlock, 1); // an id in use
        ASSERT_TRUE(import({QString::fromLatin1(c.line)}).ok);
        ASSERT_EQ(blocks().size(), 2u);
        const TQVObject& b = *blocks()[1];
        EXPECT_EQ(b.GetLines(), QStringList{c.text});
        EXPECT_EQ(b.BoxLeft, c.left);
        EXPECT_EQ(b.BoxBottom, c.bottom);
        // The y of the line is the lower edge and the box grows upward from it: 1550 - 200 puts
        // the top at 1350.
        EXPECT_EQ(b.BoxTop, c.bottom - c.size);
        EXPECT_EQ(b.Rotation, c.rotation);
        EXPECT_EQ(b.Part->FontHeight, c.size);
        EXPECT_EQ(b.Height, c.size);
        // Halved per letter as in the hook: 175 / 2 is 87, so two letters are 174 wide, not 175.
        const int32_t width = int32_t(c.text.size()) * (c.size / 2);
        EXPECT_EQ(b.Width, width);
        EXPECT_EQ(b.BoxRight, c.left + width);
        EXPECT_EQ(b.ReferenceKind, apBottomLeft);
        EXPECT_EQ(b.GroupId, 2) << "the lowest id no object uses";
        EXPECT_EQ(b.GroupIndex, 0);
        // VariableTextFlag is in the mask to prove that it is not set.
        EXPECT_EQ(b.FlagSet & (VariableTextFlag | TextFlag | TWHORLIMIT), TextFlag | TWHORLIMIT);
        const std::vector<TQVObject*> letters = lettersOf(b.GroupId);
        // Must stop the test on a mismatch, because the loop uses the letter index on c.text.
        ASSERT_EQ(letters.size(), size_t(c.text.size()));
        for (size_t i = 0; i < letters.size(); ++i) {
            EXPECT_EQ(letters[i]->GetLines(), QStringList{QString(c.text[qsizetype(i)])});
            // The block itself has index 0, so letters count from 1 in text order.
            EXPECT_EQ(letters[i]->GroupIndex, int32_t(i + 1));
            EXPECT_EQ(letters[i]->Selected, 1);
            EXPECT_EQ(letters[i]->UserGroup, 0);
        }
    }
}

TEST_F(ImportCABTest, JobLinesSetPlateSheetAndOrientation) {
    struct Case {
        QStringList lines;
        int32_t plateWidth, plateHeight;
        TSheetLayout sheet;
    };
    // Odd non-zero values make it visible whether a line resets a field or leaves it alone.
    TSheetLayout before;
    before.MarginRight = 77;
    before.MarginBottom = 88;
    before.RowGap = 99;
    before.ColumnGap = 55;
    TSheetLayout sized = before;
    sized.MarginLeft = 0;
    sized.MarginTop = 0;
    sized.MarginRight = 0;
    sized.MarginBottom = 0;
    // The gap is the fourth number less the third: 2100 - 1800 = 300. ColumnGap is not touched and
    // keeps its 55.
    sized.RowGap = 300;
    sized.PageWidth = 5000;
    sized.PageHeight = 1800;
    TSheetLayout withMargins = sized;
    withMargins.MarginLeft = 150;
    withMargins.MarginTop = 250;
    // The page grows by the margins, 5000 + 150 and 1800 + 250, while the plate keeps the bare
    // label size.
    withMargins.PageWidth = 5150;
    withMargins.PageHeight = 2050;
    TSheetLayout offsets = before;
    offsets.PrinterOffsetX = 0;
    offsets.PrinterOffsetY = 150;
    TSheetLayout turned = before;
    // Only a token that is exactly R turns the sheet; the xR in a later row leaves it as it was.
    turned.Orientation = 4;
    const Case cases[] = {
        {{"Sl1;0.0,0.0,18.0,21.0,50.0,50.0,1"}, 5000, 1800, sized},
        {{"S1.5,2.5,18.0,21.0,50.0"}, 5000, 1800, withMargins}, // no optional part
        {{"D 0.0,1.5"}, 9000, 7000, offsets},
        {{"O R,S,P"}, 9000, 7000, turned},
        {{"O S,P,xR"}, 9000, 7000, before},
        // Letters act only in their own case.
        {{"s0,0,1,1,1", "d 1,1", "o R", "E", "t1,1,0,5,2,q;X", "b1,1,0,x,1,1;12"}, 9000, 7000, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QStringLiteral(" | ")).toStdString());
        // The job is not cleared between rows, so sheet and plate have to be put back by hand.
        CurrentJob->PrintLayout = before;
        plate().Width = 9000;
        plate().Height = 7000;
        const int objects = CurrentJob->Count();
        ASSERT_TRUE(import(c.lines).ok);
        EXPECT_EQ(plate().Width, c.plateWidth);
        EXPECT_EQ(plate().Height, c.plateHeight);
        EXPECT_EQ(CurrentJob->PrintLayout, c.sheet);
        // None of these lines may add an object, not even the lower-case t and b, which would make
        // one as capitals.
        EXPECT_EQ(CurrentJob->Count(), objects);
    }
}

// A line starting with a small e empties the job down to item 0, the plate, and drops its file
// name. The capital E among the job lines above does nothing.
TEST_F(ImportCABTest, ClearKeepsOnlyThePlate) {
    addObject(qokTextBlock, 1);
    addObject(qokRectangle);
    CurrentJob->FileName = QStringLiteral("/tmp/old.bxf");
    ASSERT_TRUE(import({QStringLiteral("e PCX;*")}).ok);
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->Items(0)->Kind, qokPlate);
    EXPECT_TRUE(CurrentJob->FileName.isEmpty());
}

// The barcode line gives a position, a rotation and a height, but the width follows from the
// symbol that is drawn for the data.
TEST_F(ImportCABTest, BarcodeIsInterleavedTwoOfFiveSizedFromItsSymbol) {
    struct Case {
        const char* line;
        bool turned;
    } cases[] = {{"B39.8,13.0,180,2of5interleaved,8.5,0.17,5:2;1234", true},
                 {"B10,20,0,code128,5,0.17;123456", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CurrentJob->Clear();
        const TImportCAB::Result r = import({QString::fromLatin1(c.line)});
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.notes.isEmpty());
        ASSERT_EQ(blocks().size(), 1u);
        const TQVObject& b = *blocks()[0];
        EXPECT_EQ(b.Zint->BarcodeType, tBARCODE_C25INTER) << "whatever the type token says";
        EXPECT_EQ(b.Part->FontKind, 2);
        EXPECT_EQ(b.FlagSet & (VariableTextFlag | TextFlag | TWHORLIMIT | TWVERLIMIT),
                  TextFlag | TWHORLIMIT | TWVERLIMIT);
        EXPECT_EQ(b.ReferenceKind, apCenter);
        int bw = 0, bh = 0;
        GetBarcodeBitmapSize(b, QString(), bw, bh);
        // Both sizes must be positive before the division below.
        ASSERT_GT(bw, 0);
        ASSERT_GT(bh, 0);
        const int32_t h = b.Part->FontHeight;
        // The width keeps the proportions of the bitmap: one of 200 by 50 at a height of 500 would
        // be 2000 wide.
        EXPECT_EQ(b.Width, qRound(double(bw) / bh * h));
        EXPECT_EQ(b.BoxRight - b.BoxLeft, b.Width);
        EXPECT_EQ(b.BoxBottom - b.BoxTop, h);
        // The box is laid from the given corner, then again about its centre,
        // which may move an odd width by one.
        if (c.turned) {
            // Turned by 180 degrees, the symbol's own top-left corner lies at the bottom right of
            // the box, so the given point is looked for there.
            EXPECT_EQ(b.Rotation, 1800);
            EXPECT_NEAR(b.BoxRight, 3980, 1) << "the point is the bottom-right corner";
            EXPECT_NEAR(b.BoxBottom, 1300, 1);
        } else {
            EXPECT_NEAR(b.BoxLeft, 1000, 1) << "the point is the top-left corner";
            EXPECT_NEAR(b.BoxTop, 2000, 1);
        }
    }
}

// Interleaved 2 of 5 holds digits only, so "$16,8$" cannot be drawn. That is no error of the
// import: ok stays true, and a note gives the line's number, counted from 1, with its text. The
// line "zO" does nothing but still counts, hence 2.
TEST_F(ImportCABTest, BarcodeTheEngineRefusesIsLeftOutAndNamed) {
    const TImportCAB::Result r =
        import({QStringLiteral("zO"), QStringLiteral("B39.8,13.0,180,x,8.5,0.17,5:2;$16,8$"),
                QStringLiteral("T1,1,0,5,2,q;A")});
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.notes.size(), 1);
    EXPECT_EQ(r.notes[0],
              GetLanguageText(43062).arg(2).arg(QStringLiteral("B39.8,13.0,180,x,8.5,0.17,5:2;$16,8$")));
    ASSERT_EQ(blocks().size(), 1u) << "the text after it is still made";
    EXPECT_EQ(blocks()[0]->GetLines(), QStringList{QStringLiteral("A")});
}

// Letters' widths are summed in 64 bits: thousands of letters at a large height
// once wrapped the box round to a garbage width.
TEST_F(ImportCABTest, TextWiderThanAnyLabelIsLeftOutAndNamed) {
    // Height 9999 is 999900 hundredths, so each letter is 499950 wide. Two letters make 999900 and
    // pass; three make 1499850 and are left out. 4300 letters come to 2149785000, just past the
    // 32-bit maximum of 2147483647.
    struct Case {
        int letters;
        bool made;
    } cases[] = {{2, true}, {3, false}, {4300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        CurrentJob->Clear();
        const QString line = QStringLiteral("T1,1,0,5,9999,q100;") + QString(c.letters, u'W');
        const TImportCAB::Result r = import({line, QStringLiteral("T1,1,0,5,2,q;A")});
        EXPECT_TRUE(r.ok);
        ASSERT_EQ(blocks().size(), c.made ? 2u : 1u) << "the text after it is still made";
        if (c.made) {
            EXPECT_EQ(r.notes.size(), 0);
            EXPECT_EQ(blocks()[0]->Width, c.letters * 499950);
        } else {
            ASSERT_EQ(r.notes.size(), 1);
            EXPECT_EQ(r.notes[0], GetLanguageText(50901).arg(1).arg(line));
            EXPECT_EQ(blocks()[0]->GetLines(), QStringList{QStringLiteral("A")});
        }
    }
}

// Unlike a refused barcode or an overlong text, a bad number ends the import with ok false. Text
// 43060 stands for a token that is no number, the empty one included, and 43061 for one out of
// range. Blocks from earlier lines stay in the job.
TEST_F(ImportCABTest, ALineWithABadNumberStopsTheImportAndKeepsWhatWasMade) {
    struct Case {
        QStringList lines;
        int line;
        uint32_t text;
        QString token;
    } cases[] = {
        {{"T1,1,0,5,2,q;A", "Tx,1,0,5,2,q;B", "T1,1,0,5,2,q;C"}, 2, 43060, "x"},
        {{"T1,1,0,5,2,q;A", "D 1E12,0"}, 2, 43061, "1E12"},
        {{"T1,1,0,5,2,q;A", "S;1,2,3"}, 2, 43060, ""},
        {{"T1,1,0,5,2,q;A", "B1,1,99999,x,1,1;12"}, 2, 43061, "99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QStringLiteral(" | ")).toStdString());
        CurrentJob->Clear();
        const TImportCAB::Result r = import(c.lines);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line);
        // The reported line counts from 1, so the list index is one less.
        EXPECT_EQ(r.message, GetLanguageText(c.text).arg(c.token).arg(c.line).arg(c.lines[c.line - 1]));
        // Only A is there: the bad line made nothing, and the good line C after it was not read.
        ASSERT_EQ(blocks().size(), 1u);
        EXPECT_EQ(blocks()[0]->GetLines(), QStringList{QStringLiteral("A")});
    }
}

TEST_F(ImportCABTest, NoMoreThan65535LinesAreRead) {
    // The filler lines do nothing but count toward the limit. They put A on the last line that is
    // read and B one past it, and the import still reports success.
    QStringList lines(TImportCAB::kMaxLines - 1, QStringLiteral("zz"));
    lines << QStringLiteral("T1,1,0,5,2,q;A") << QStringLiteral("T1,1,0,5,2,q;B");
    ASSERT_TRUE(import(lines).ok);
    ASSERT_EQ(blocks().size(), 1u);
    EXPECT_EQ(blocks()[0]->GetLines(), QStringList{QStringLiteral("A")});
}

} // namespace
