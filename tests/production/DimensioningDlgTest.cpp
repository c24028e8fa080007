// The dimensioning dialog: what an opening shows, what each control writes at
// once, what OK stores and Cancel leaves, and the legend grids from their workbooks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "production/DimensioningDlg.h"
#include "production/DimensioningLogic.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

// Runs the real dialog against fresh program options. The template folder points to the shipped
// data, because the legend grids are filled from the workbooks there.
class DimensioningDlg : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        settings::createProgramOptions();
        ProgramOptions->DirTemplate = QStringLiteral(QV_SOURCE_DIR "/data/System");
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    // Runs the dialog's modal opening; during it, act on the open dialog.
    template <typename Act> void edit(TDimensioningDlg& dialog, Act act) {
        // The opening blocks in its own event loop, so the action is queued first and runs once
        // that loop turns. It must end with accept() or reject(), or the call below would not
        // return. Capturing act by reference works because this function is still waiting when it
        // runs.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        dialog.EditDimensioning();
    }
    testsupport::LocaleScope locale_{QLocale::c()};
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(DimensioningDlg, AStoredModeIsCheckedAndKeptByOk) {
    // The number stands for one radio button, here the outer positions. It is set before the
    // opening, because the dialog takes over the stored values when it opens.
    ProgramOptions->DimMode = 3;
    TDimensioningDlg dialog;
    edit(dialog, [](TDimensioningDlg& d) {
        EXPECT_TRUE(d.Dim_OuterPos_RadioButton->isChecked());
        EXPECT_FALSE(d.Dim_Pos_RadioButton->isChecked());
        d.accept();
    });
    EXPECT_EQ(ProgramOptions->DimMode, 3);
    // The two spaces before "und" belong to the caption and have to match.
    EXPECT_EQ(dialog.Dim_OuterPos_Size_RadioButton->text(), QStringLiteral("Position Eckpunkte  und Größe"));
}

TEST_F(DimensioningDlg, LengthsAreMillimetresWhateverTheJobsUnit) {
    // A factor of 1000 makes one unit 10 mm. If the dialog followed the job, 300 would show as
    // 0.30 and not as 3.00.
    CurrentJob->UnitFactor = 1000.0; // centimetres
    ProgramOptions->DimLinePos = 300;
    TDimensioningDlg dialog;
    edit(dialog, [](TDimensioningDlg& d) {
        EXPECT_EQ(d.DIMLinePosEdit->text(), QStringLiteral("3.00"));
        EXPECT_EQ(d.DIMTextHeightEdit->text(), QStringLiteral("2.00"));
        // The edits hold millimetres and the options hundredths: 4 is stored as 400 and 1.25 as
        // 125. The text x cannot be read as a number, so its option stays at 300.
        d.DIMLinePosEdit->setText(QStringLiteral("4"));
        d.DIMArrowSizeEdit->setText(QStringLiteral("1.25"));
        d.DIMObjLinePosEdit->setText(QStringLiteral("x")); // no number: kept
        d.accept();
    });
    EXPECT_EQ(ProgramOptions->DimLinePos, 400);
    EXPECT_EQ(ProgramOptions->DimArrowSize, 125);
    EXPECT_EQ(ProgramOptions->DimObjLinePos, 300);
}

// The controls are set from code and not clicked, so this test depends on OK gathering their
// states when it closes the dialog.
TEST_F(DimensioningDlg, OkStoresEveryControlAndTheShowFlag) {
    TDimensioningDlg dialog;
    edit(dialog, [](TDimensioningDlg& d) {
        d.DrawDimensioningCheck->setChecked(true);
        d.DimTextObjCheckBox->setChecked(true);
        d.Dim_Pos_Size_RadioButton->setChecked(true);
        d.PaperSizeComboBox->setCurrentIndex(1);
        d.PaperOrientationComboBox->setCurrentIndex(1);
        d.MaximizeScaleComboBox->setCurrentIndex(4);
        d.MaixmizeLabelSizeCheckbox->setChecked(true);
        d.UseBorderPDFCheck->setChecked(true);
        d.UseMaterialTextValuesCheckbox->setChecked(true);
        d.PpdfDpiEdit->setText(QStringLiteral("150"));
        d.accept();
    });
    const TProgramOption& o = *ProgramOptions;
    EXPECT_TRUE(o.ShowDimensioning);
    EXPECT_TRUE(o.DimTextObj);
    EXPECT_EQ(o.DimMode, 2);
    EXPECT_EQ(o.DimPaperSize, 1);
    EXPECT_EQ(o.DimPaperOrientation, 1);
    EXPECT_EQ(o.DimScaleSize, 4);
    EXPECT_TRUE(o.DimMaximizePrint);
    EXPECT_TRUE(o.DimUseBackground);
    EXPECT_TRUE(o.DimUseMaterialVal);
    // The label's box was not touched. Its value staying off shows that the two legend switches
    // are not mixed up.
    EXPECT_FALSE(o.DimUseLabelVal);
    // Without a chosen file the option holds the caption that says so, not an empty text.
    EXPECT_EQ(o.DimFrameFileName, QStringLiteral("Kein Rahmen gewählt."));
    // The PDF resolution is no setting: a new dialog shows 72 again.
    EXPECT_EQ(TDimensioningDlg().PpdfDpiEdit->text(), QStringLiteral("72"));
}

TEST_F(DimensioningDlg, ControlsWriteAtOnceAndCancelKeepsTheRest) {
    TDimensioningDlg dialog;
    edit(dialog, [](TDimensioningDlg& d) {
        // click() sends the clicked signal as a user's click does, which setChecked() would not.
        d.DrawDimensioningCheck->click();
        d.DimTextFrameObjCheckBox->click();
        d.DimGraphicObjCheckBox->click();
        d.Dim_OuterPos_Size_RadioButton->click();
        d.DIMTextHeightEdit->setText(QStringLiteral("3.5"));
        // Setting the text from code does not send editingFinished, so it is sent by hand, like
        // the activated signal of the combo box below. That one carries the new value 1 itself, as
        // the box's current index is not changed here.
        Q_EMIT d.DIMTextHeightEdit->editingFinished();
        Q_EMIT d.PaperSizeComboBox->activated(1);
        d.UseBorderPDFCheck->setChecked(true); // stored only by OK
        // Cancel does not take back what the controls have already written. It only drops what
        // waits for OK, here the background switch.
        d.reject();
    });
    const TProgramOption& o = *ProgramOptions;
    EXPECT_TRUE(o.ShowDimensioning);
    EXPECT_TRUE(o.DimTextFrameObj);
    // This option was on before, so the click switched it off.
    EXPECT_FALSE(o.DimGraphObj);
    EXPECT_EQ(o.DimMode, 4);
    EXPECT_EQ(o.DimTextSize, 350);
    EXPECT_EQ(o.DimPaperSize, 1);
    EXPECT_FALSE(o.DimUseBackground);
}

TEST_F(DimensioningDlg, LegendGridsComeFromTheTemplateWorkbooks) {
    TDimensioningDlg dialog;
    // Filling the grids needs no open dialog, so the test calls the loading step directly.
    dialog.LoadFromSettings();
    // The shipped workbooks hold A1:E3: the header and three entries.
    for (QTableWidget* grid : {dialog.LabelTextValueGrid, dialog.MaterialTextValueGrid}) {
        EXPECT_EQ(grid->columnCount(), 5);
        EXPECT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->columnWidth(0), 140);
    }
    EXPECT_EQ(dialog.LabelTextValueGrid->item(0, 0)->text(), QStringLiteral("Legende Etikett"));
    EXPECT_EQ(dialog.MaterialTextValueGrid->item(0, 0)->text(), QStringLiteral("Legende Material"));
    EXPECT_EQ(dialog.LabelTextValueGrid->item(0, 4)->text(), QStringLiteral("Höhe"));
    EXPECT_EQ(dialog.LabelTextValueGrid->item(1, 1)->text(), QStringLiteral("Etikett-Zeichnung"));
    EXPECT_EQ(dialog.LabelTextValueGrid->item(1, 4)->text(), QStringLiteral("6"));
    // The header row is not an entry, so four grid rows give three. The coordinates come out as
    // numbers, not as the grid's texts.
    const std::vector<labels::LegendEntry> entries = labels::legendEntries(dialog.labelLegend(), nullptr);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].x, 305);
    EXPECT_EQ(entries[2].text, QStringLiteral("Datum:"));

    // Without the workbook the grid keeps its rows.
    ProgramOptions->DirTemplate = QStringLiteral("/nonexistent");
    dialog.LoadFromSettings();
    EXPECT_EQ(dialog.LabelTextValueGrid->rowCount(), 4);
}

TEST_F(DimensioningDlg, TheFrameCaptionDecidesTheFrame) {
    TDimensioningDlg dialog;
    // The answer is set up before the click, since the file prompt takes it at once. An empty
    // answer stands for a cancelled prompt.
    prompts_->answerFile(QStringLiteral("/tmp/frame.wmf"));
    dialog.SelectPDFButtonClick();
    EXPECT_EQ(dialog.PDFBorderLabel->text(), QStringLiteral("/tmp/frame.wmf"));
    prompts_->answerFile(QString()); // cancelled: the frame chosen before stays
    dialog.SelectPDFButtonClick();
    EXPECT_EQ(dialog.PDFBorderLabel->text(), QStringLiteral("/tmp/frame.wmf"));
    // The label's text is also what decides the frame, so clearing has to restore the exact
    // caption and not leave it empty.
    dialog.ClearFileNameButtonClick();
    EXPECT_EQ(dialog.PDFBorderLabel->text(), QStringLiteral("Kein Rahmen gewählt."));

    // The kind is decided by the ending of the text alone, and the files need not exist. A caption
    // that merely contains the word PDF gives no frame, nor does an ending in capitals.
    struct Case {
        const char* caption;
        labels::FrameKind kind;
    } cases[] = {
        {"/a/Rahmen.pdf", labels::FrameKind::Pdf},
        {"/a/Zeichnungsvorlage A3.wmf", labels::FrameKind::Wmf},
        {"/a/RAHMEN.PDF", labels::FrameKind::None}, // lower case only
        {"Kein PDF Dokument gewählt.", labels::FrameKind::None},
        {"Kein Rahmen gewählt.", labels::FrameKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels::frameKindOf(QString::fromUtf8(c.caption)), c.kind) << c.caption;
}

} // namespace
