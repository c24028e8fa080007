/*
 * Drives the text editing grids without a window: rows are text blocks of the current job, and
 * their fields are spread as strings over several grids. FormShow() fills the cells from the job,
 * tests change them through cellEdited(), the choose functions or direct writes, and StoreTexts()
 * or Apply() brings them back into the objects. An empty result from StoreTexts() means success;
 * otherwise it names the bad cell. Layout and condensing are callbacks that merely record being
 * called. Lengths are hundredths of a millimetre in the objects and millimetres with a decimal
 * comma in the cells.
 */
#include "ui/text/TextEditLogic.h"

#include <QDir>
#include <QLocale>

#include "language/LanguageText.h"
#include "model/MarkObj.h"
#include "settings/Globals.h"
#include "settings/UserData.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using ui::TextEditLogic;
using namespace ui;

class TextEditLogicTest : public testsupport::ModelFixture {
  protected:
    // Some tests call this a second time after destroying the model globals, because the plate's
    // size and margins have to be set again on the new job.
    void SetUp() override {
        ModelFixture::SetUp();
        // The expected texts are the German ones.
        language::setLanguageIndex(language::kGerman);
        LoadLanguageFiles();
        TQVObject& p = *CurrentJob->PlateObject();
        p.Width = 10000;
        p.Height = 10000;
        p.OuterLeft = p.OuterRight = p.OuterTop = p.OuterBottom = 500;
        // The left and right margins of 500 together; alignment and the width of new rows are
        // measured against this plate.
        p.MarginSumX = 1000;
        logic.layoutBlock = [this](int32_t id) { laidOut.push_back(id); };
        logic.condense = [this] { ++condensed; };
    }

    // A text block with its character objects.
    TQVObject* block(int32_t group, const QStringList& lines, uint32_t flags = TextFlag) {
        // The pointer is returned after more objects have been added, and tests go on using it
        // while they add further blocks.
        TQVObject* b = addObject(qokTextBlock, group);
        b->FlagSet = flags;
        b->Part.edit().Lines = lines;
        b->Part.edit().FontHeight = 500;
        b->Height = 500;
        b->Width = 3000;
        b->ReferenceKind = apTopLeft;
        b->Part.edit().FontName = QStringLiteral("Arial");
        int index = 1;
        // Fixed text has one character object per letter, numbered on through all lines; variable
        // text has none. The counts from characters() rest on this.
        if (!(flags & VariableTextFlag))
            for (const QString& line : lines)
                for (int i = 0; i < line.size(); ++i) {
                    TQVObject* c = addObject(qokCharacter, group);
                    c->GroupIndex = index++;
                }
        return b;
    }
    int characters(int32_t group) const {
        int n = 0;
        // Index 0 is left out; the first object a test adds is Items(1).
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Kind == qokCharacter && CurrentJob->Items(i)->GroupId == group) ++n;
        return n;
    }
    // Gives a reference into the grid, so an assignment changes the cell alone. The object follows
    // when StoreTexts() or Apply() runs, without the reactions that cellEdited() has.
    QString& c(int grid, int column, int row) { return logic.cell(grid, column, row); }

    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    TextEditLogic logic;
    std::vector<int32_t> laidOut;
    int condensed = 0;
};

// The rectangle and the text block without a text flag must not become rows, which leaves three.
// Each fixed line is shown with a separator after it, while a variable block shows the one value
// that belongs to PlateNumber, here the second.
TEST_F(TextEditLogicTest, LoadingShowsEveryTextRowWithItsFields) {
    addObject(qokRectangle);
    TQVObject* a = block(1, {"A", "B", "C"});
    a->ReferenceKind = apBottomRight;
    a->ReferenceX = 1234;
    a->ReferenceY = 2500;
    a->FlagSet |= TWXRIGHT | TWHORSTRETCH | TWHORLIMIT;
    a->EngravingType = 3;
    a->EngravingParameters.edit().MaterialThickness = 30;
    // Differs from the thickness on purpose: with EngravingType 3 the depth cell must show 30 and
    // not 99.
    a->EngravingParameters.edit().Depth = 99;
    a->EngravingParameters.edit().CutOutDepth = 10;
    a->CleaningPass = 1;
    a->PauseMode = 2;
    a->Rotation = 455;
    a->MirrorBits = 3;
    // 5 is placement 1 plus the bit 4, and that bit is what the cell shows as "innen".
    a->Part.edit().CirclePosition = 5;
    TQVObject* v = block(2, {"one", "two"}, VariableTextFlag);
    v->PauseMode = 7;
    TQVObject* linked = block(3, {"x", "y", "z"});
    linked->FlagSet |= TWVERSTRETCH | TWVERLIMIT;
    // Three lines at spacing 1.5 make m = 1 + 2 * 1.5 = 4 font heights, so a box of 2400 gives
    // 600.
    linked->Part.edit().LineSpacing = 1.5;
    linked->Height = 2400;
    addObject(qokTextBlock, 4); // a plain group is no row

    logic.PlateNumber = 2;
    logic.FormShow();
    ASSERT_EQ(logic.TextRowCount, 3);
    struct Case {
        int grid, column, row;
        QString shown;
    };
    const Case cases[] = {
        {TextGridTexts, TcNumber, 1, "1"},
        {TextGridTexts, TcText, 1, "A | B | C | "},
        {TextGridTexts, TcHeight, 1, "5,00"},
        {TextGridTexts, TcKind, 1, "fest"},
        {TextGridTexts, TcText, 2, "two"},
        {TextGridTexts, TcKind, 2, "variabel"},
        {TextGridTexts, TcHeight, 3, "6,00"}, // box 24 mm over m = 4
        {TextGridLayout, LcWidth, 1, "30,00"},
        {TextGridLayout, LcX, 1, "12,34"},
        {TextGridLayout, LcReference, 1, "UntenRechts"},
        {TextGridLayout, LcAlignment, 1, QStringLiteral("rechtsbündig")},
        {TextGridLayout, LcAlignment, 2, ""},
        {TextGridLayout, LcFitting, 1, "horizontal"},
        {TextGridLayout, LcFitting, 2, "keine"},
        {TextGridLayout, LcFitting, 3, "vertikal"},
        {TextGridParameters, PcDepth, 1, "0,30"}, // cut-out shows the thickness
        {TextGridParameters, PcPassDepth, 1, "0,10"},
        {TextGridParameters, PcCleaning, 1, "ja"},
        {TextGridParameters, PcPause, 1, "vor letztem"},
        {TextGridParameters, PcPause, 2, "unbekannt"},
        {TextGridParameters, PcCleaning, 2, "nein"},
        {TextGridEffects, EcRotation, 1, "45,50"},
        {TextGridEffects, EcMirror, 1, "Punkt"},
        {TextGridCircle, CcPlacement, 1, "innen"},
        {TextGridCircle, CcEnd, 1, "180,00"},
        {TextGridLayout, 0, 0, "Nummer"},
        {TextGridTexts, TcFont, 0, "Schrift"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(logic.cellText(k.grid, k.column, k.row), k.shown)
            << k.grid << "/" << k.column << "/" << k.row;
}

TEST_F(TextEditLogicTest, AJobWithoutTextsSaysSo) {
    addObject(qokRectangle);
    logic.FormShow();
    EXPECT_EQ(logic.TextRowCount, 0);
    // The header plus one row that holds the message; that row cannot be selected, so it can never
    // be edited as a text.
    EXPECT_EQ(logic.rowCount(TextGridTexts), 2);
    EXPECT_EQ(logic.cellText(TextGridTexts, TcText, 1), "Kein Textobjekt vorhanden!");
    EXPECT_FALSE(logic.selectCell(TextGridTexts, TcText, 1));
}

// A trailing separator adds no empty line, while an empty cell still leaves one empty line without
// letters. The seven old characters must be gone, otherwise the counts would be too high.
TEST_F(TextEditLogicTest, TheTextCellBecomesLinesAndCharacters) {
    const struct {
        QString cell;
        QStringList lines;
        int letters;
    } cases[] = {
        {"A | B | C | ", {"A", "B", "C"}, 3},
        {"Ab | Cd", {"Ab", "Cd"}, 4},
        {"", {""}, 0},
    };
    for (const auto& k : cases) {
        // A new model for each case puts the block at Items(1) again; FormShow() then reloads the
        // same logic object from it.
        model::destroyModelGlobals();
        model::createModelGlobals();
        block(7, {"old", "text"});
        logic.FormShow();
        ASSERT_FALSE(logic.cellEdited(TextGridTexts, TcText, 1, k.cell));
        const TQVObject* b = CurrentJob->Items(1);
        EXPECT_EQ(b->Part->Lines, k.lines) << k.cell.toStdString();
        EXPECT_EQ(characters(7), k.letters) << k.cell.toStdString();
    }
}

// With two values and plate number 3 the cell starts empty. Typing "c" appends a third value and
// gives it a copy count of "1", so both lists stay equally long. Going back to plate 1 replaces
// the first value in place and keeps its count of 4.
TEST_F(TextEditLogicTest, TypingAValuePadsTheValuesToThePlateNumber) {
    TQVObject* v = block(1, {"a", "b"}, VariableTextFlag);
    v->Part.edit().LineCopies = {"4", "5"};
    logic.PlateNumber = 3;
    logic.FormShow();
    EXPECT_EQ(logic.cellText(TextGridTexts, TcText, 1), "");
    ASSERT_FALSE(logic.cellEdited(TextGridTexts, TcText, 1, "c"));
    EXPECT_EQ(v->Part->Lines, QStringList({"a", "b", "c"}));
    EXPECT_EQ(v->Part->LineCopies, QStringList({"4", "5", "1"}));
    logic.PlateNumber = 1;
    logic.FormShow();
    ASSERT_FALSE(logic.cellEdited(TextGridTexts, TcText, 1, "A"));
    EXPECT_EQ(v->Part->Lines, QStringList({"A", "b", "c"}));
    EXPECT_EQ(v->GetLineCopies(1), 4);
    EXPECT_EQ(characters(1), 0);
}

TEST_F(TextEditLogicTest, DepthAbovePassDepthSetsMultiPass) {
    TQVObject* b = block(1, {"x"});
    // MultiPass is set when the depth is truly greater than the pass depth; equal values, as in
    // the last case, need a single pass.
    const struct {
        QString depth, pass;
        uint8_t multi;
        int32_t storedDepth;
    } cases[] = {{"0,30", "0,10", 1, 30}, {"0,10", "0,30", 0, 10}, {"0,20", "0,20", 0, 20}};
    for (const auto& k : cases) {
        logic.FormShow();
        // Both cells are written before storing because the flag depends on the pair.
        c(TextGridParameters, PcDepth, 1) = k.depth;
        c(TextGridParameters, PcPassDepth, 1) = k.pass;
        ASSERT_FALSE(logic.StoreTexts());
        EXPECT_EQ(b->MultiPass, k.multi) << k.depth.toStdString();
        EXPECT_EQ(b->EngravingParameters->Depth, k.storedDepth);
    }
}

// With m = 1 + 2 * 1.5 = 4, the font height and the box height determine each other: 600 * 4 =
// 2400 one way, 2000 / 4 = 500 the other. The edited cell leads, and the cell in the other grid is
// refreshed.
TEST_F(TextEditLogicTest, LinkedHeightsFollowTheCellThatChanged) {
    TQVObject* b = block(1, {"a", "b", "c"});
    b->FlagSet |= TWVERSTRETCH | TWVERLIMIT;
    b->Part.edit().LineSpacing = 1.5;
    b->Height = 2000;
    logic.FormShow();
    ASSERT_EQ(logic.cellText(TextGridTexts, TcHeight, 1), "5,00");
    ASSERT_FALSE(logic.cellEdited(TextGridTexts, TcHeight, 1, "6,00"));
    EXPECT_EQ(b->Part->FontHeight, 600);
    EXPECT_EQ(b->Height, 2400);
    EXPECT_EQ(logic.cellText(TextGridLayout, LcHeight, 1), "24,00");
    ASSERT_FALSE(logic.cellEdited(TextGridLayout, LcHeight, 1, "20,00"));
    EXPECT_EQ(b->Height, 2000);
    EXPECT_EQ(b->Part->FontHeight, 500);
    EXPECT_EQ(logic.cellText(TextGridTexts, TcHeight, 1), "5,00");
}

TEST_F(TextEditLogicTest, AlignmentAndReferenceCellsAreStored) {
    TQVObject* b = block(1, {"x"});
    // The alignment occupies the bits 0xF00. Storing replaces the old TWXRIGHT, and an empty cell
    // has its own bit, 1u << 11, so one bit is set in each case.
    const struct {
        QString alignment;
        uint32_t bits;
    } alignments[] = {{"zentriert", TWXCENTER}, {"", 1u << 11}, {QStringLiteral("linksbündig"), TWXLEFT}};
    for (const auto& k : alignments) {
        b->FlagSet = TextFlag | TWXRIGHT;
        logic.FormShow();
        c(TextGridLayout, LcAlignment, 1) = k.alignment;
        ASSERT_FALSE(logic.StoreTexts());
        EXPECT_EQ(b->FlagSet & 0xF00u, k.bits) << k.alignment.toStdString();
    }
    b->ReferenceKind = apCenter;
    logic.FormShow();
    // A word that names no reference is no error: StoreTexts() succeeds and the object keeps the
    // reference it had.
    c(TextGridLayout, LcReference, 1) = "irgendwo";
    ASSERT_FALSE(logic.StoreTexts());
    EXPECT_EQ(b->ReferenceKind, apCenter);
}

// Row 1 holds a valid change and row 2 the bad number. That row 1 stays "a" shows that the cells
// are checked before the first object is written, so a failure cannot leave the job half changed.
TEST_F(TextEditLogicTest, ABadNumberIsNamedAndNothingIsStored) {
    TQVObject* a = block(1, {"a"});
    block(2, {"b"});
    logic.FormShow();
    c(TextGridTexts, TcText, 1) = "changed";
    c(TextGridCircle, CcStart, 2) = "zehn";
    const auto bad = logic.StoreTexts();
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->grid, TextGridCircle);
    EXPECT_EQ(bad->column, CcStart);
    EXPECT_EQ(bad->row, 2);
    EXPECT_EQ(a->Part->Lines, QStringList({"a"}));

    TextEditCell cell;
    // Apply() hands the bad cell out through its argument and stops before any layout.
    EXPECT_EQ(logic.Apply(&cell), TextEditLogic::ApplyResult::BadCell);
    EXPECT_EQ(cell.row, 2);
    EXPECT_TRUE(laidOut.empty());
}

TEST_F(TextEditLogicTest, BarcodeRowsStayBarcodes) {
    TQVObject* b = block(1, {"123"});
    // Removes the character objects that block() made, as a barcode has none. It runs from the end
    // so that a deletion does not shift the indices still to come, and it stops before the block
    // at index 1.
    for (int i = CurrentJob->Count() - 1; i > 1; --i)
        CurrentJob->DeleteObject(i);
    b->Part.edit().FontKind = 2;
    b->Part.edit().FontName = "Code 128";
    logic.FormShow();
    // The font change is dropped and no bad cell is reported; the cell shows the old font again.
    EXPECT_FALSE(logic.cellEdited(TextGridTexts, TcFont, 1, "Arial"));
    EXPECT_EQ(logic.cellText(TextGridTexts, TcFont, 1), "Code 128");
    ASSERT_FALSE(logic.cellEdited(TextGridTexts, TcText, 1, "456"));
    EXPECT_EQ(b->Part->FontKind, 2);
    EXPECT_EQ(b->Part->FontName, "Code 128");
    EXPECT_EQ(b->Part->Lines, QStringList({"456"}));
    EXPECT_EQ(characters(1), 0);
}

// The whole margin total of 1000 is kept free on the aligned side, not half of it. Width 3000 on a
// plate of 10000 starts at 1000 for mode 1, at (10000 - 3000) / 2 = 3500 for mode 2 and at 10000 -
// 1000 - 3000 = 6000 for mode 3. The vertical position stays as it was.
TEST_F(TextEditLogicTest, AlignAllUsesThePlateAndTheMarginTotal) {
    TQVObject* b = block(1, {"x"});
    b->BoxTop = 700;
    b->BoxBottom = 1200;
    logic.FormShow();
    const struct {
        int mode;
        int32_t left, right;
        QString x;
    } cases[] = {{1, 1000, 4000, "10,00"}, {2, 3500, 6500, "35,00"}, {3, 6000, 9000, "60,00"}};
    for (const auto& k : cases) {
        laidOut.clear();
        ASSERT_FALSE(logic.alignAll(k.mode));
        EXPECT_EQ(b->BoxLeft, k.left) << k.mode;
        EXPECT_EQ(b->BoxRight, k.right) << k.mode;
        EXPECT_EQ(b->BoxTop, 700);
        EXPECT_EQ(logic.cellText(TextGridLayout, LcX, 1), k.x);
        EXPECT_EQ(logic.cellText(TextGridLayout, LcY, 1), "7,00");
        EXPECT_EQ(laidOut, std::vector<int32_t>{1});
    }
}

// Between the margins 9000 is free, and three rows need four gaps. At height 1000 the gap is (9000
// - 3000) / 4 = 1500, so the tops are 500 + 1500 = 2000, then 4500 and 7000. At height 4000 the
// gap becomes -750: the rows overlap evenly and the first starts above the plate at 500 - 750 =
// -250.
TEST_F(TextEditLogicTest, ArrangeVerticallySpreadsTheRowsWithEqualGaps) {
    const struct {
        int32_t height;
        std::vector<int32_t> tops;
    } cases[] = {{1000, {2000, 4500, 7000}}, {4000, {-250, 3000, 6250}}};
    for (const auto& k : cases) {
        model::destroyModelGlobals();
        SetUp();
        for (int32_t g = 1; g <= 3; ++g)
            block(g, {"x"})->Part.edit().FontHeight = k.height;
        logic.FormShow();
        ASSERT_FALSE(logic.arrangeVertically());
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(logic.rowObject(r)->BoxTop, k.tops[size_t(r - 1)]) << r;
            EXPECT_EQ(logic.rowObject(r)->BoxBottom, k.tops[size_t(r - 1)] + k.height);
        }
    }
}

// The gap is the factor times the row height, and the stack is centred on the plate's 50 mm. At 10
// mm and 100 % the centres are 20 mm apart: 30, 50, 70. For 25 mm rows 90 - 75 = 15 mm remain for
// two gaps, so each is 7.5 mm, and the centres are 32.5 mm apart.
TEST_F(TextEditLogicTest, EasyLayoutStacksTheRowsInTheMiddle) {
    const struct {
        QString factor;
        int rows;
        int32_t height;
        QStringList y;
        QString factorAfter;
    } cases[] = {
        {"100,00", 3, 1000, {"30,00", "50,00", "70,00"}, "100,00"},
        // 3 x 25 mm with 25 mm gaps do not fit in 90 mm: the factor shrinks to 30 %.
        {"100,00", 3, 2500, {"17,50", "50,00", "82,50"}, "30,00"},
        // A single row has no gap to shrink: the factor stays.
        {"80,00", 1, 12000, {"50,00"}, "80,00"},
    };
    for (const auto& k : cases) {
        model::destroyModelGlobals();
        SetUp();
        for (int32_t g = 1; g <= k.rows; ++g) {
            TQVObject* b = block(g, {"x"});
            b->Part.edit().FontHeight = k.height;
            // With the anchor at the middle the Y cell shows the row's centre, which is what the
            // expected values give.
            b->ReferenceKind = apMiddleLeft;
        }
        logic.FormShow();
        logic.UseEasyLayout = true;
        logic.EasyLayoutButton = 2; // constant
        logic.EasyLayoutFactor = k.factor;
        ASSERT_FALSE(logic.ApplyEasyLayout());
        for (int r = 1; r <= k.rows; ++r)
            EXPECT_EQ(logic.cellText(TextGridLayout, LcY, r), k.y[r - 1]) << k.height << "/" << r;
        EXPECT_EQ(logic.EasyLayoutFactor, k.factorAfter);
    }
}

TEST_F(TextEditLogicTest, ShiftMarksARangeAndTypingFillsIt) {
    for (int32_t g = 1; g <= 6; ++g)
        block(g, {"x"});
    logic.FormShow();
    logic.selectCell(TextGridTexts, TcHeight, 2);
    logic.ShiftHeld = true;
    logic.selectCell(TextGridTexts, TcHeight, 5);
    logic.ShiftHeld = false;
    // The edit happens in row 5 alone, yet the value goes to all marked rows, 2 to 5.
    ASSERT_FALSE(logic.cellEdited(TextGridTexts, TcHeight, 5, "4,00"));
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(logic.rowObject(r)->Part->FontHeight, r >= 2 && r <= 5 ? 400 : 500) << r;

    // Ctrl marks two rows; a choice goes to both.
    logic.selectCell(TextGridLayout, LcReference, 2);
    logic.CtrlHeld = true;
    logic.selectCell(TextGridLayout, LcReference, 6);
    logic.CtrlHeld = false;
    ASSERT_FALSE(logic.chooseReference(apBottomRight));
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(logic.rowObject(r)->ReferenceKind, r == 2 || r == 6 ? apBottomRight : apTopLeft) << r;

    // A shift-click in another column starts new marks there.
    logic.ShiftHeld = true;
    // The range starts at row 6, the row selected last, although that click was in another column.
    // So rows 3 to 6 are marked here and the marks under LcReference are gone.
    logic.selectCell(TextGridLayout, LcWidth, 3);
    EXPECT_TRUE(logic.isMarked(TextGridLayout, LcWidth, 3));
    EXPECT_TRUE(logic.isMarked(TextGridLayout, LcWidth, 6));
    EXPECT_FALSE(logic.isMarked(TextGridLayout, LcReference, 2));
    EXPECT_FALSE(logic.isMarked(TextGridLayout, LcWidth, 2));
}

TEST_F(TextEditLogicTest, FittingGoesToTheMarkedRowsOnly) {
    for (int32_t g = 1; g <= 3; ++g)
        block(g, {"x"});
    // Gives row 4 flags outside the fitting bits, to show that toggling leaves them alone.
    block(4, {"x"})->FlagSet |= VariableTextFlag | TWXCENTER;
    logic.FormShow();
    logic.selectCell(TextGridLayout, LcFitting, 3);
    logic.ShiftHeld = true;
    logic.selectCell(TextGridLayout, LcFitting, 4);
    logic.CurrentRow = 3;
    logic.SelectRow(3, 1);
    logic.toggleFitting(TWHORLIMIT, true);
    // 0x3C covers the fitting bits. A limit without its stretch flag is shown as "teilweise"; with
    // both, the cell would read "horizontal".
    EXPECT_EQ(logic.rowObject(3)->FlagSet & 0x3Cu, TWHORLIMIT);
    EXPECT_EQ(logic.rowObject(4)->FlagSet, TextFlag | VariableTextFlag | TWXCENTER | TWHORLIMIT);
    EXPECT_EQ(logic.rowObject(2)->FlagSet & 0x3Cu, 0u);
    EXPECT_EQ(logic.cellText(TextGridLayout, LcFitting, 4), "teilweise");
}

TEST_F(TextEditLogicTest, PauseAndCleaningChoicesReachTheObject) {
    TQVObject* b = block(1, {"x"});
    logic.FormShow();
    logic.selectCell(TextGridParameters, PcPause, 1);
    const struct {
        int choice;
        uint8_t mode;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& k : cases) {
        // A choice fills the cell of the current row, and the object changes when StoreTexts()
        // reads the cell back.
        logic.choosePause(k.choice);
        ASSERT_FALSE(logic.StoreTexts());
        EXPECT_EQ(b->PauseMode, k.mode);
    }
    c(TextGridParameters, PcPause, 1) = "vor letztem";
    // The selected cell is still in the pause column, so this acts on the row and not on the
    // selected column.
    logic.chooseCleaning(true);
    ASSERT_FALSE(logic.StoreTexts());
    EXPECT_EQ(b->PauseMode, 2);
    EXPECT_EQ(b->CleaningPass, 1);
}

TEST_F(TextEditLogicTest, EnterStartsANewLine) {
    TQVObject* b = block(1, {"one"});
    logic.FormShow();
    logic.selectCell(TextGridTexts, TcText, 1);
    // Loading shows "one | " with a separator at the end; the cell is set back to the bare text,
    // as if typed, so that the separator comes from appendSeparator().
    c(TextGridTexts, TcText, 1) = "one";
    ASSERT_FALSE(logic.appendSeparator());
    ASSERT_FALSE(
        logic.cellEdited(TextGridTexts, TcText, 1, logic.cellText(TextGridTexts, TcText, 1) + "two"));
    EXPECT_EQ(b->Part->Lines, QStringList({"one", "two"}));
}

TEST_F(TextEditLogicTest, CleaningRemovesSeparatorsAtTheEnds) {
    // Separators are stripped from both ends until none is left, so " |  | a" loses two. One
    // between two texts stays.
    const struct {
        QString line, cleaned;
    } cases[] = {{" | a | ", "a"}, {"a | b", "a | b"}, {" |  | a", "a"}, {"a", "a"}};
    for (const auto& k : cases)
        EXPECT_EQ(cleanSeparators(k.line, " | "), k.cleaned) << k.line.toStdString();
    TQVObject* b = block(1, {" | x | ", "y | z"});
    // Works on the job without an earlier FormShow(); the row count afterwards shows that it loads
    // the grids itself.
    logic.cleanAllSeparators();
    EXPECT_EQ(b->Part->Lines, QStringList({"x", "y | z"}));
    EXPECT_EQ(logic.TextRowCount, 1);
}

// The width is the plate less both margins, 10000 - 1000 = 9000, and the height comes from the
// default object's font height. The row starts without lines. Storing then makes the three
// characters and takes the default anchor, 250 / 350, as circle centre.
TEST_F(TextEditLogicTest, ANewRowTakesThePlateWidthAndItsAnchorAsCentre) {
    DefaultObject->Part.edit().FontHeight = 700;
    DefaultObject->ReferenceX = 250;
    DefaultObject->ReferenceY = 350;
    logic.FormShow();
    logic.addRow();
    ASSERT_EQ(logic.TextRowCount, 1);
    EXPECT_EQ(logic.CurrentRow, 1);
    EXPECT_EQ(logic.cellText(TextGridLayout, LcWidth, 1), "90,00");
    EXPECT_EQ(logic.cellText(TextGridTexts, TcKind, 1), "fest");
    TQVObject* b = logic.rowObject(1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Height, 700);
    EXPECT_EQ(b->LineCount(), 0);
    c(TextGridTexts, TcText, 1) = "neu";
    ASSERT_FALSE(logic.StoreTexts());
    EXPECT_EQ(b->Width, 9000);
    EXPECT_EQ(b->CircleCenterX, 250);
    EXPECT_EQ(b->CircleCenterY, 350);
    EXPECT_EQ(characters(b->GroupId), 3);
}

TEST_F(TextEditLogicTest, DeletingARowKeepsANeighbourCurrent) {
    // The row number stays, so the next row moves up into it; after deleting the last row the
    // number falls back by one. Group ids equal the row numbers here, which lets characters()
    // check that the letters went with the block.
    const struct {
        int deleted;
        int current;
        QString text;
    } cases[] = {{3, 2, "b | "}, {1, 1, "b | "}, {2, 2, "c | "}};
    for (const auto& k : cases) {
        model::destroyModelGlobals();
        model::createModelGlobals();
        block(1, {"a"});
        block(2, {"b"});
        block(3, {"c"});
        logic.FormShow();
        logic.CurrentRow = k.deleted;
        logic.deleteRow();
        EXPECT_EQ(logic.TextRowCount, 2);
        EXPECT_EQ(logic.CurrentRow, k.current) << k.deleted;
        EXPECT_EQ(logic.cellText(TextGridTexts, TcText, logic.CurrentRow), k.text) << k.deleted;
        EXPECT_EQ(characters(k.deleted), 0);
    }
}

// The two lowest flag bits hold the kind. Switching it drops lines and characters and sets
// FieldText to "Keine" for variable or "-" for fixed text. Asking for the kind the block already
// has must not empty it, which the value "v1" checks.
TEST_F(TextEditLogicTest, ChangingTheKindEmptiesTheText) {
    TQVObject* b = block(1, {"abc", "d", "e"});
    logic.FormShow();
    logic.SelectRow(1, 1);
    logic.changeToVariable();
    EXPECT_EQ(b->FlagSet & 3u, VariableTextFlag);
    EXPECT_EQ(b->LineCount(), 0);
    EXPECT_EQ(characters(1), 0);
    EXPECT_EQ(b->Part->FieldText, "Keine");
    EXPECT_EQ(logic.cellText(TextGridTexts, TcText, 1), "");
    EXPECT_EQ(logic.cellText(TextGridTexts, TcKind, 1), "variabel");
    b->Part.edit().Lines = {"v1"};
    logic.changeToVariable(); // already variable: nothing changes
    EXPECT_EQ(b->Part->Lines, QStringList({"v1"}));
    logic.changeToFixed();
    EXPECT_EQ(b->FlagSet & 3u, TextFlag);
    EXPECT_EQ(b->Part->FieldText, "-");
    EXPECT_EQ(b->LineCount(), 0);
}

TEST_F(TextEditLogicTest, ApplyLaysOutAndCondensesButALockedJobOnlyDeselects) {
    block(1, {"a"});
    block(2, {"b"}, VariableTextFlag);
    logic.FormShow();
    logic.CondensingMode = 1;
    logic.IdealWidth = "80,00";
    EXPECT_EQ(logic.Apply(), TextEditLogic::ApplyResult::Done);
    // Block 2 is variable and is missing from the list: just the fixed block is laid out.
    EXPECT_EQ(laidOut, std::vector<int32_t>{1});
    EXPECT_EQ(condensed, 1);
    // The cell holds a percentage, the job a fraction: 80,00 becomes 0.8.
    EXPECT_NEAR(CurrentJob->IdealWidth, 0.8, 1e-9);
    EXPECT_EQ(CurrentJob->IdealWidthFlag, 1);

    laidOut.clear();
    // On a locked job Apply() clears the selection and returns before storing, so the "z" in the
    // cell does not reach the block.
    CurrentJob->Locked = 1;
    logic.SelectRow(1, 1);
    c(TextGridTexts, TcText, 1) = "z";
    EXPECT_EQ(logic.Apply(), TextEditLogic::ApplyResult::Locked);
    EXPECT_TRUE(laidOut.empty());
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
    EXPECT_EQ(CurrentJob->Items(1)->Part->Lines, QStringList({"a"}));
}

TEST_F(TextEditLogicTest, CancelRestoresTheSavedJob) {
    const QString folder = testsupport::makeTempFolder();
    block(1, {"a"});
    addObject(qokRectangle)->BoxRight = 77;
    CurrentJob->FileName = QDir(folder).filePath("plate.tmp");
    ASSERT_TRUE(CurrentJob->SaveJob());
    // The job gets another name after saving; Cancel() must bring back the contents of plate.tmp
    // but leave this name in place.
    CurrentJob->FileName = QStringLiteral("/jobs/mine.bxf");
    logic.FormShow();
    ASSERT_FALSE(logic.cellEdited(TextGridTexts, TcText, 1, "b"));
    CurrentJob->Items(CurrentJob->Count() - 1)->BoxRight = 99;

    ASSERT_TRUE(logic.Cancel(QDir(folder).filePath("plate.tmp")));
    EXPECT_TRUE(logic.Cancelled);
    EXPECT_EQ(CurrentJob->FileName, "/jobs/mine.bxf");
    // Objects are fetched from the job again, because the restored job need not hold the earlier
    // ones at the same address.
    EXPECT_EQ(CurrentJob->Items(1)->Part->Lines, QStringList({"a"}));
    EXPECT_EQ(CurrentJob->Items(CurrentJob->Count() - 1)->BoxRight, 77);

    testsupport::ScriptedPrompts prompts;
    const int before = CurrentJob->Count();
    // If the file cannot be loaded, the job has to keep its objects and its name.
    EXPECT_FALSE(logic.Cancel(QDir(folder).filePath("missing.tmp")));
    EXPECT_EQ(CurrentJob->Count(), before);
    EXPECT_EQ(CurrentJob->FileName, "/jobs/mine.bxf");
}

TEST_F(TextEditLogicTest, PagesNeedTheirRights) {
    // Rights start at page 1 and page indexes at 0, so TextTabPage4 opens index 3. entryPage()
    // returns the wanted page if it is allowed, otherwise a permitted one, and -1 if there is
    // none.
    UserData.Rights = settings::allRights(false);
    UserData.Rights[size_t(settings::UserRight::TextTabPage4)] = true;
    EXPECT_FALSE(TextEditLogic::pageAllowed(0));
    EXPECT_TRUE(TextEditLogic::pageAllowed(3));
    EXPECT_EQ(TextEditLogic::entryPage(0), 3);
    EXPECT_FALSE(TextEditLogic::toolbarAllowed());
    UserData.Rights = settings::allRights(false);
    EXPECT_EQ(TextEditLogic::entryPage(2), -1);
    UserData.Rights = settings::allRights(true);
    EXPECT_EQ(TextEditLogic::entryPage(2), 2);
}

} // namespace
