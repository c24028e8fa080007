#include "ui/wizards/LayoutWizardLogic.h"

#include <QLocale>
#include <algorithm>
#include <deque>

#include "core/Real48.h"
#include "model/GroupHelpers.h"

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"

namespace {

struct Host : ui::LayoutWizardHost {
    int fits = 0;
    void fitView(int32_t, int32_t) override { ++fits; }
};

// One block as the layout places it.
struct Block {
    int32_t row, column, left, top, right, bottom;
    const char* field;
    bool operator==(const Block&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Block& b) {
    return os << "(" << b.row << "," << b.column << ": " << b.left << "," << b.top << " - " << b.right << ","
              << b.bottom << " '" << b.field << "')";
}

class LayoutWizardLogicTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        settings::createProgramOptions();
        ProgramOptions->ShowMaterialLayoutSetup = false;
        UnitFormat = QStringLiteral("0.00");
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = plate.Height = 10000;
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        ModelFixture::TearDown();
    }
    // The wizard opened on the job, with rows, text share and columns typed in.
    void open(int rows, int share, int columns = 1, int first = 0, int last = 0) {
        wizard.FormShow();
        wizard.AnzRowEdit.setText(QString::number(rows));
        wizard.AnzRowEditChange();
        wizard.Schwaerzungedit.setText(QString::number(share));
        wizard.SchwaerzungeditChange();
        wizard.AnzColEdit.setText(QString::number(columns));
        wizard.AnzColEditExit();
        wizard.FirstRowEdit.setText(QString::number(first));
        wizard.LastRowEdit.setText(QString::number(last));
        if (first) wizard.FirstRowEditExit();
        if (last) wizard.LastRowEditExit();
    }
    static std::vector<Block> blocks() {
        std::vector<Block> list;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject& o = *CurrentJob->Items(i);
            if (o.Kind != qokTextBlock) continue;
            fieldTexts().push_back(o.Part->FieldText.toUtf8());
            list.push_back({o.LayoutRow, o.LayoutColumn, o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom,
                            fieldTexts().back().constData()});
        }
        std::sort(list.begin(), list.end(), [](const Block& a, const Block& b) {
            return std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        return list;
    }
    static std::deque<QByteArray>& fieldTexts() {
        static std::deque<QByteArray> texts;
        return texts;
    }
    void expectBlocks(const std::vector<Block>& want) {
        const std::vector<Block> got = blocks();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(
                std::tie(got[i].row, got[i].column, got[i].left, got[i].top, got[i].right, got[i].bottom),
                std::tie(want[i].row, want[i].column, want[i].left, want[i].top, want[i].right,
                         want[i].bottom))
                << i << " " << got[i];
            EXPECT_STREQ(got[i].field, want[i].field) << i;
        }
    }

    testsupport::ScriptedPrompts prompts;
    Host host;
    ui::LayoutWizardLogic wizard{host};
};

TEST_F(LayoutWizardLogicTest, NewLayoutsForATableOfInputs) {
    struct Case {
        const char* name;
        int rows, share, columns, first, last;
        bool variable;
        std::vector<Block> blocks;
    };
    // 100 x 100 mm, side share 5 %, multiplier 1.8, offset 0.
    const std::vector<Case> cases = {
        {"three equal rows",
         3,
         45,
         1,
         0,
         0,
         true,
         // margins 17.68 mm, rows 15 mm, gaps (55 - 35.36) / 2 = 9.82 mm
         {{1, 1, 500, 1768, 9500, 3268, "1"},
          {2, 1, 500, 4250, 9500, 5750, "2"},
          {3, 1, 500, 6732, 9500, 8232, "3"}}},
        {"columns in rows 2 to 3",
         4,
         45,
         2,
         2,
         3,
         true,
         {{1, 1, 500, 1500, 9500, 2625, "1"},
          {2, 1, 500, 3458, 5000, 4583, "2"},
          {2, 2, 5000, 3458, 9500, 4583, "3"},
          {3, 1, 500, 5416, 5000, 6541, "4"},
          {3, 2, 5000, 5416, 9500, 6541, "5"},
          {4, 1, 500, 7374, 9500, 8499, "6"}}},
        {"fixed texts",
         4,
         45,
         2,
         2,
         3,
         false,
         {{1, 1, 500, 1500, 9500, 2625, "-"},
          {2, 1, 500, 3458, 5000, 4583, "-"},
          {2, 2, 5000, 3458, 9500, 4583, "-"},
          {3, 1, 500, 5416, 5000, 6541, "-"},
          {3, 2, 5000, 5416, 9500, 6541, "-"},
          {4, 1, 500, 7374, 9500, 8499, "-"}}},
        {"one row", 1, 45, 1, 0, 0, true, {{1, 1, 500, 2750, 9500, 7250, "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::createModelGlobals();
        CurrentJob->PlateObject()->Width = CurrentJob->PlateObject()->Height = 10000;
        open(c.rows, c.share, c.columns, c.first, c.last);
        wizard.VariableFields = c.variable;
        wizard.NewPlateMode = true;
        wizard.CreateButtonClick();
        expectBlocks(c.blocks);
        EXPECT_EQ(CurrentJob->LayoutWizardJob, 1);
        EXPECT_EQ(CurrentJob->LayoutRows, c.rows);
        EXPECT_EQ(CurrentJob->PlateObject()->OuterTop, c.blocks.front().top);
    }
    EXPECT_EQ(host.fits, 4);
}

TEST_F(LayoutWizardLogicTest, RelativeWeightsShareTheGapsByNeighbours) {
    open(3, 45);
    wizard.RelRadioButtonClick();
    EXPECT_EQ(wizard.RowSizeCells, QStringList({"1.00", "1.00", "1.00"}));
    wizard.LineSizeGridSetEditText(2, QStringLiteral("2"));
    // 45 mm over a weight sum of 4.
    EXPECT_EQ(wizard.RowHeight, 1125);
    wizard.NewPlateMode = true;
    wizard.CreateButtonClick();
    const std::vector<Block> b = blocks();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].bottom - b[0].top, 1125);
    EXPECT_EQ(b[1].bottom - b[1].top, 2250);
    EXPECT_EQ(b[1].top - b[0].bottom, b[2].top - b[1].bottom);
}

TEST_F(LayoutWizardLogicTest, PercentMarginsFollowRowsShareMultiplierAndOffset) {
    open(3, 45);
    EXPECT_EQ(wizard.TopMargin, 1768);
    EXPECT_EQ(wizard.BottomMargin, 1768);
    wizard.TBOffsetEdit.setText(QStringLiteral("10"));
    wizard.TBOffsetEditChange();
    EXPECT_EQ(wizard.TopMargin, 1268);
    EXPECT_EQ(wizard.BottomMargin, 2268);
    EXPECT_EQ(wizard.TopMarginEdit.text(), "12.68");

    // One row: half of what the text leaves, shifted by the offset.
    wizard.AnzRowEdit.setText(QStringLiteral("1"));
    wizard.AnzRowEditChange();
    EXPECT_EQ(wizard.TopMargin, 2750 - 500);
    EXPECT_EQ(wizard.BottomMargin, 2750 + 500);

    // The plate's own larger margins are the minimums.
    CurrentJob->PlateObject()->OuterTop = 3000;
    open(3, 45);
    EXPECT_EQ(wizard.TopMargin, 3000);
    EXPECT_EQ(wizard.BottomMargin, 1768);
}

TEST_F(LayoutWizardLogicTest, AbsoluteMarginsCapTheTextShare) {
    open(2, 80);
    wizard.PercentRadioButtonClick(false);
    wizard.TopMarginEdit.setText(QStringLiteral("20"));
    wizard.MarginEditChange(2, false);
    wizard.BottomMarginEdit.setText(QStringLiteral("10"));
    wizard.MarginEditChange(3, false);
    EXPECT_DOUBLE_EQ(wizard.TextShare, core::roundToReal48(0.7));
    EXPECT_EQ(wizard.Schwaerzungedit.text(), "70");
    EXPECT_EQ(wizard.RowSizeCells, QStringList({"35.00", "35.00"}));
}

TEST_F(LayoutWizardLogicTest, FieldsOutOfRangeGoBackToTheirDefaults) {
    CurrentJob->LayoutRows = 4;
    open(3, 45);
    for (const char* typed : {"0", "10001", "x"}) {
        prompts->clear();
        wizard.AnzRowEdit.setText(QString::fromLatin1(typed));
        wizard.AnzRowEditChange();
        EXPECT_EQ(prompts->messageCount(), 1) << typed;
        EXPECT_EQ(wizard.AnzRowEdit.text(), "4") << typed;
        EXPECT_EQ(wizard.RowCount, 4);
    }
    prompts->clear();
    wizard.BreiteEdit.setText(QStringLiteral("4"));
    wizard.BreiteEditExit();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(wizard.BreiteEdit.text(), "100.0");
    EXPECT_EQ(wizard.PlateWidth, 10000);
    wizard.LastRowEdit.setText(QStringLiteral("9"));
    CurrentJob->LayoutLastColumnRow = 2;
    wizard.LastRowEditExit();
    EXPECT_EQ(wizard.LastRowEdit.text(), "2");
}

TEST_F(LayoutWizardLogicTest, ColumnsKeepTheirGapWhenTheMarginsChange) {
    open(3, 45, 2, 1, 3);
    wizard.ColSpaceEdit.setText(QStringLiteral("4"));
    wizard.ColSpaceEditChange();
    ASSERT_EQ(wizard.ColumnRows.size(), 2u);
    EXPECT_EQ(wizard.ColumnRows[0].width, "43.00");
    EXPECT_EQ(wizard.ColumnRows[0].position, "5.00");
    EXPECT_EQ(wizard.ColumnRows[1].position, "52.00");
    wizard.PercentRadioButtonClick(false);
    wizard.LeftMarginEdit.setText(QStringLiteral("7"));
    wizard.MarginEditChange(0, false);
    EXPECT_EQ(wizard.ColumnRows[0].width, "42.00");
    EXPECT_EQ(wizard.ColumnRows[1].position, "53.00");
}

TEST_F(LayoutWizardLogicTest, OpeningValuesComeFromAWizardJobElseFromTheOptions) {
    ProgramOptions->NumLines = 6;
    ProgramOptions->TxtPerA = 40;
    ProgramOptions->TBMultiplier = 200;
    wizard.FormShow();
    EXPECT_EQ(wizard.RowCount, 6);
    EXPECT_EQ(wizard.Schwaerzungedit.text(), "40");
    EXPECT_EQ(wizard.TBMultiplierEdit.text(), "2");
    EXPECT_EQ(wizard.RowSizeCells.size(), 6);

    CurrentJob->LayoutWizardJob = 1;
    CurrentJob->LayoutRows = 2;
    CurrentJob->LayoutTextShare = 0.5;
    CurrentJob->LayoutColumns = 3;
    CurrentJob->LayoutTopBottomMultiplier = 1.0;
    wizard.FormShow();
    EXPECT_EQ(wizard.RowCount, 2);
    EXPECT_EQ(wizard.AnzColEdit.text(), "3");
    EXPECT_EQ(wizard.ColumnRows.size(), 3u);
    EXPECT_EQ(wizard.RowSizeCells, QStringList({"25.00", "25.00"}));
    // Enter and Escape aside, the pages: Finish on pages 2 and 4.
    std::vector<bool> finish;
    for (int i = 0; i < 3; ++i) {
        wizard.NextButtonClick();
        finish.push_back(wizard.FinishEnabled);
    }
    EXPECT_EQ(finish, std::vector<bool>({true, false, true}));
    EXPECT_FALSE(wizard.NextEnabled);
    wizard.PreviousButtonClick();
    EXPECT_FALSE(wizard.FinishEnabled);
    EXPECT_TRUE(wizard.NextEnabled);
}

TEST_F(LayoutWizardLogicTest, RearrangingFollowsNewRowsColumnsAndRange) {
    open(5, 45);
    wizard.NewPlateMode = true;
    wizard.CreateButtonClick();
    // A character of row 5 goes with its block.
    auto character = std::make_unique<TQVObject>();
    character->Kind = 6;
    character->GroupId = FindLayoutTextBlock(1, 5)->GroupId;
    CurrentJob->AddObject(std::move(character));
    ASSERT_EQ(CurrentJob->Count(), 7);

    open(3, 45);
    wizard.NewPlateMode = false;
    wizard.CreateButtonClick();
    EXPECT_EQ(CurrentJob->Count(), 4);
    std::vector<Block> b = blocks();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_STREQ(b[2].field, "3");

    // Three rows to five, two columns in rows 2 to 3.
    open(5, 45, 2, 2, 3);
    wizard.NewPlateMode = false;
    wizard.CreateButtonClick();
    b = blocks();
    ASSERT_EQ(b.size(), 7u);
    for (size_t i = 0; i < b.size(); ++i)
        EXPECT_EQ(QByteArray(b[i].field).toInt(), int(i) + 1);
    EXPECT_EQ(std::pair(b[2].row, b[2].column), std::pair(2, 2));
    EXPECT_EQ(b[2].left, 5000);

    // The range moves to rows 4 to 5: rows 2 and 3 lose their second column, 4 and 5 gain one.
    open(5, 45, 2, 4, 5);
    wizard.NewPlateMode = false;
    wizard.CreateButtonClick();
    b = blocks();
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(std::pair(b[4].row, b[4].column), std::pair(4, 2));
    EXPECT_EQ(b[4].left, 5000);
    EXPECT_EQ(std::pair(b[2].row, b[2].right), std::pair(3, 9500));
    EXPECT_EQ(CurrentJob->LayoutFirstColumnRow, 4);
}

} // namespace
