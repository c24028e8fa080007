/*
 * Checks how the preview window pages through the labels of the global PlateMatrix. The fixture
 * fills the matrix before a window exists, startPaging then sets the page texts and button states
 * from it, and the clicks move the window's own paging object while PlateMatrix stays as it was.
 */
#include "ui/MatrixPreviewWin.h"

#include <QLabel>
#include <QPushButton>

#include "model/MatrixObj.h"
#include "support/RenderFixture.h"

namespace {

class MatrixPreviewWinTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        PlateMatrix->Columns = PlateMatrix->Rows = 2;
        PlateMatrix->MaterialWidth = PlateMatrix->MaterialHeight = 20000;
        PlateMatrix->FirstPlate = 1;
        PlateMatrix->LastPlate = 4;
        // Two columns by two rows put 4 labels on a page, so 12 labels make 3 pages.
        PlateMatrix->PlateCount = 12;
    }
};

TEST_F(MatrixPreviewWinTest, TheButtonsPageThroughTheLabels) {
    ui::MatrixPreviewWin win;
    win.startPaging();
    EXPECT_EQ(win.Maxlabel->text(), QStringLiteral("3"));
    EXPECT_EQ(win.PassLabel->text(), QStringLiteral("1"));
    EXPECT_FALSE(win.PrevButton->isEnabled());
    EXPECT_FALSE(win.FirstButton->isEnabled());
    win.LastButton->click();
    EXPECT_EQ(win.PassLabel->text(), QStringLiteral("3"));
    // Two full pages of 4 come before page 3, so it runs from 9 to 12.
    EXPECT_EQ(win.paging().firstPlate(), 9);
    EXPECT_EQ(win.paging().lastPlate(), 12);
    EXPECT_FALSE(win.NextButton->isEnabled());
    EXPECT_TRUE(win.PrevButton->isEnabled());
    win.PrevButton->click();
    EXPECT_EQ(win.PassLabel->text(), QStringLiteral("2"));
    EXPECT_TRUE(win.NextButton->isEnabled());
    // The matrix keeps the page its caller set.
    EXPECT_EQ(PlateMatrix->FirstPlate, 1);
    EXPECT_EQ(PlateMatrix->LastPlate, 4);
    EXPECT_FALSE(win.page().isNull());
}

TEST_F(MatrixPreviewWinTest, NoLabelsShowNoPagesAndNoPaging) {
    // Replaces the fixture's 12 before the window is made; a count of zero must give 0 pages, not
    // one empty page.
    PlateMatrix->PlateCount = 0;
    ui::MatrixPreviewWin win;
    win.startPaging();
    EXPECT_EQ(win.Maxlabel->text(), QStringLiteral("0"));
    for (QPushButton* b :
         {win.FirstButton, win.PrevButton, win.NextButton, win.LastButton, win.PrintSideButton})
        EXPECT_FALSE(b->isEnabled());
}

} // namespace
