/*
 * Checks the output dialog's label and sheet counts, its captions, and how its fields and buttons
 * write to global state. The fixture builds a job whose sheet holds twelve labels and a text table
 * with 25 of them; a test then changes the globals, calls RefreshOutputDialog and reads the
 * widgets back. Job, program options, text table and print panel values are shared globals, so the
 * dialog follows a change made outside it after the next refresh.
 */
#include "ui/output/OutputDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "language/LanguageText.h"
#include "printing/OutputDispatch.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "ui/output/PrintPanel.h"

namespace {

using printing::RangeKind;

class OutputDlgTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the globals made here live
        // inside its lifetime.
        RenderFixture::SetUp();
        settings::createProgramOptions();
        texttable::createTextTableGlobals();
        printing::resetOutputDispatch();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 7000; // 3 x 4 on a 210 x 170 mm sheet
        plate->Height = 4200;
        CurrentJob->PrintLayout.PageWidth = 21000;
        CurrentJob->PrintLayout.PageHeight = 17000;
        TextList->setSize(2, 26); // 25 labels
        for (int32_t r = 1; r < 26; ++r)
            TextList->setCell(1, r, QString::number(r));
    }
    void TearDown() override {
        printing::resetOutputDispatch();
        texttable::createTextTableGlobals();
        settings::destroyProgramOptions();
        RenderFixture::TearDown();
    }
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(OutputDlgTest, TheFiguresFollowTheRangeAndCopies) {
    // With 12 labels to a sheet, All gives 25 x 2 = 50 labels on 5 sheets, the last one holding 2.
    // Pages 2 to 3 count 2 x 12 x 2 = 48 labels on 4 sheets. Area 5 to 14 includes both ends, so
    // 10 labels. Selection counts nothing here and shows 1 in both edits, not the stored 4 and 9.
    struct Case {
        RangeKind range;
        int32_t first, last, copies;
        int32_t tableRows;
        qint64 labels, sheets;
        QString firstEdit, lastEdit;
    } cases[] = {
        {RangeKind::All, 1, 1, 2, 26, 50, 5, "1", "50"},
        {RangeKind::All, 3, 4, 1, 1, 0, 0, "3", "4"}, // header row only: the last value stays
        {RangeKind::Pages, 2, 3, 2, 26, 48, 4, "2", "3"},
        {RangeKind::Area, 5, 14, 1, 26, 10, 1, "5", "14"},
        {RangeKind::Selection, 4, 9, 1, 26, 0, 0, "1", "1"},
    };
    ui::TOutputDlg dialog(nullptr);
    for (const Case& c : cases) {
        // Sized anew for each case because one of them shrinks the table to its header row, and
        // the cases after it would inherit that empty table.
        TextList->setSize(2, c.tableRows);
        for (int32_t r = 1; r < c.tableRows; ++r)
            TextList->setCell(1, r, QString::number(r));
        ProgramOptions->Copies = c.copies;
        ProgramOptions->StartPrintValue = c.first;
        ProgramOptions->LastPrintValue = c.last;
        printing::printPanelValues().range = c.range;
        dialog.RefreshOutputDialog();
        EXPECT_EQ(dialog.MaxNoLabel->text(),
                  QString::number(c.labels) + GetLanguageText(759) + QString::number(c.sheets) + u')')
            << int(c.range);
        EXPECT_EQ(dialog.StartPrintValueEdit->text(), c.firstEdit);
        EXPECT_EQ(dialog.LastPrintValueEdit->text(), c.lastEdit);
    }
    // 7000 fits 3 times into 21000 and 4200 fits 4 times into 17000, so material and page both
    // hold 12.
    EXPECT_EQ(dialog.MaterialInXInYLabel->text(),
              GetLanguageText(787) + u'3' + QStringLiteral(" / ") + GetLanguageText(788) + u'4');
    EXPECT_EQ(dialog.MatMaxLabel->text(), GetLanguageText(789) + QStringLiteral("12"));
    EXPECT_EQ(dialog.PageMaxLabel->text(), dialog.MatMaxLabel->text());
}

TEST_F(OutputDlgTest, BlocksPerPageDivideTheSheetsAndTheSortCaptionFollowsTheFlag) {
    TSheetLayout& sheet = CurrentJob->PrintLayout;
    // Multi matrix with a 2 x 3 raster puts 6 blocks of 12 labels on a page, 72 in all. A page of
    // the range is still one block, so pages 1 to 7 give 7 x 12 = 84 labels, and 84 / 72 rounds up
    // to 2 sheets.
    sheet.MultiMatrix = 1;
    sheet.AutoRaster = 1;
    sheet.MaterialsAcross = 2;
    sheet.MaterialsDown = 3;
    CurrentJob->MultiMatrixPageCount = 1;
    printing::printPanelValues().range = RangeKind::Pages;
    ProgramOptions->StartPrintValue = 1;
    ProgramOptions->LastPrintValue = 7;
    ProgramOptions->Copies = 1;
    ProgramOptions->SortedPrintOutput = false;
    ui::TOutputDlg dialog(nullptr);
    dialog.RefreshOutputDialog();
    EXPECT_EQ(dialog.MaxNoLabel->text(), QStringLiteral("84") + GetLanguageText(759) + QStringLiteral("2)"));
    EXPECT_EQ(dialog.PageMaxLabel->text(), GetLanguageText(789) + QStringLiteral("72"));
    EXPECT_EQ(dialog.SortPrintOutputCheck->text(), GetLanguageText(792));
    dialog.SortPrintOutputCheck->click();
    EXPECT_TRUE(ProgramOptions->SortedPrintOutput);
    EXPECT_EQ(dialog.SortPrintOutputCheck->text(), GetLanguageText(791));
}

TEST_F(OutputDlgTest, EditsAndDevicesWriteTheJobAndTheLabelPrinterKeepsItsDevice) {
    ui::TOutputDlg dialog(nullptr);
    dialog.RefreshOutputDialog();
    dialog.PrintedEdit->setText(QStringLiteral("17"));
    // In Qt, setText does not emit editingFinished, so the signal is sent by hand to run the
    // handler.
    emit dialog.PrintedEdit->editingFinished();
    EXPECT_EQ(CurrentJob->PrintedCounter, 17);
    dialog.NoOfCopiesEdit->setText(QStringLiteral("3"));
    emit dialog.NoOfCopiesEdit->editingFinished();
    EXPECT_EQ(ProgramOptions->Copies, 3);
    dialog.NoOfCopiesEdit->setText(QStringLiteral("x"));
    emit dialog.NoOfCopiesEdit->editingFinished();
    EXPECT_EQ(ProgramOptions->Copies, 3);

    CurrentJob->OutputDevice = 0;
    CurrentJob->PlateObject()->EngraveBorder = 1;
    dialog.LabelprinterButton->click();
    EXPECT_EQ(CurrentJob->OutputDevice, 2);
    EXPECT_EQ(CurrentJob->PlateObject()->EngraveBorder, 0);
    EXPECT_EQ(dialog.PrintOutputControl->tabText(0), GetLanguageText(52025));

    // Device 3 belongs to none of the four buttons, so the refresh has to leave them all
    // unchecked, although a click checked one of them above.
    CurrentJob->OutputDevice = 3;
    dialog.RefreshOutputDialog();
    for (QRadioButton* b :
         {dialog.LabelprinterButton, dialog.EngraverButton, dialog.LaserButton, dialog.MarkerButton})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(dialog.PrintOutputControl->tabText(0), GetLanguageText(52025));
    ui::TPrintPanel panel;
    ui::TOutputDlg handing(&panel);
    handing.RefreshOutputDialog();
    handing.PrintOutputButtonClick(); // the label printer route is refused, the device stays
    EXPECT_EQ(CurrentJob->OutputDevice, 3);
}

} // namespace
