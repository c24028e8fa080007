/*
 * Checks the conversions behind the printer correction windows and then the windows themselves.
 * Typed text becomes a whole number of hundredths of a millimetre and goes into the job's sheet
 * layout, while the special printer switches go into the program options. The windows' handlers
 * are called directly, in the order a user would trigger them: change a field, then OK or cancel.
 * Text that is no number must leave the stored values as they were.
 */
#include "printing/PrinterCorrections.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTimer>

#include "PrintingFixture.h"
#include "printing/dialogs/CABExtras.h"
#include "printing/dialogs/PrinterXYOffsetDlg.h"
#include "printing/dialogs/SpecPrinterConfigDlg.h"

namespace {

using namespace printingtest;

class PrinterCorrectionsTest : public PrintingFixture {};

TEST_F(PrinterCorrectionsTest, TypedShiftsAreLimitedToFiveMillimetres) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* text;
        int offset;
    } cases[] = {{"7", 500},   {"-7", -500},    {"2,5", 250},  {"0,005", 0},
                 {"0,015", 2}, {"-4,99", -499}, {"1e300", 500}};
    // 1e300 fits no int, so the limit has to be applied before the conversion. Halves go to the
    // even neighbour: 0,005 mm is 0.5 and gives 0, 0,015 mm is 1.5 and gives 2. Values out of
    // range are limited without a message; text that is no number brings one.
    for (const Case& c : cases)
        EXPECT_EQ(printing::typedOffset(QString::fromUtf8(c.text)), c.offset) << c.text;
    EXPECT_EQ(prompts_->messageCount(), 0);
    EXPECT_FALSE(printing::typedOffset(QStringLiteral("abc")));
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(printing::shownOffset(-250, QStringLiteral("0.00")), QStringLiteral("-2,50"));
}

TEST_F(PrinterCorrectionsTest, ThePictureMovesOnePixelPerHalfMillimetre) {
    EXPECT_EQ(printing::previewShift(250), 5);
    // The division by 50 cuts towards zero: -99 gives -1, not -2.
    EXPECT_EQ(printing::previewShift(-99), -1);
    EXPECT_EQ(printing::previewShift(49), 0);
    QImage image(100, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    // At rest the white area starts at (10, 10). The shifts are 250 / 50 = 5 and -500 / 50 = -10,
    // so it now covers x 15 to 94 and y 0 to 59; the checks read both sides of its left and lower
    // edge.
    printing::drawOffsetPreview(painter, image.rect(), 250, -500);
    painter.end();
    // The white area, 80 x 60 pixels, moved 5 right and 10 up.
    EXPECT_EQ(image.pixel(15, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(14, 40), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(50, 59), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 60), qRgb(128, 128, 128));
    // The left band is hatched in silver over the grey.
    int silver = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 10; ++x) {
            const QRgb p = image.pixel(x, y);
            EXPECT_TRUE(p == qRgb(192, 192, 192) || p == qRgb(128, 128, 128)) << x << "," << y;
            silver += p == qRgb(192, 192, 192);
        }
    EXPECT_GT(silver, 40);
}

TEST_F(PrinterCorrectionsTest, CabCorrectionIsShownAndTypedInTheJobsUnit) {
    CurrentJob->UnitFactor = 2540.0;
    TSheetLayout& sheet = CurrentJob->PrintLayout;
    sheet.CabXCorrection = 200;
    // The factor is hundredths of a millimetre per unit, here an inch: 200 / 2540 = 0.0787, shown
    // as 0.079, and back again 0.1 * 2540 = 254.
    EXPECT_EQ(printing::shownCabCorrection(sheet, 2540.0, QStringLiteral("0.000")), QStringLiteral("0.079"));
    ASSERT_TRUE(printing::storeCabCorrection(sheet, true, QStringLiteral("0.1"), 2540.0));
    EXPECT_EQ(sheet.CabXCorrection, 254);
    EXPECT_EQ(sheet.CabBorderCorrection, 1);
    // Comparing with a full copy shows that refused text changes no field, the correction switch
    // included.
    const TSheetLayout before = sheet;
    EXPECT_FALSE(printing::storeCabCorrection(sheet, false, QStringLiteral("x"), 2540.0));
    EXPECT_EQ(sheet, before);
    EXPECT_EQ(prompts_->messageCount(), 1);
}

TEST_F(PrinterCorrectionsTest, OffsetWindowTakesTypedShiftsAndCancelKeepsTheSheet) {
    CurrentJob->PrintLayout.PrinterOffsetX = 120;
    CurrentJob->PrintLayout.PrinterOffsetY = -80;
    // EditJobPrinterOffsets blocks in its modal window, so the steps are queued first and run from
    // that window's event loop. Setting the text from code does not leave the field, hence the
    // explicit call of XEditExit.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TPrinterXYOffsetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->XTrackBar->value(), 120);
        dialog->XEdit->setText(QStringLiteral("7"));
        dialog->XEditExit();
        EXPECT_EQ(dialog->XTrackBar->value(), 500);
        dialog->reject();
    });
    EXPECT_FALSE(EditJobPrinterOffsets(nullptr));
    EXPECT_EQ(CurrentJob->PrintLayout.PrinterOffsetX, 120);
    EXPECT_EQ(CurrentJob->PrintLayout.PrinterOffsetY, -80);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TPrinterXYOffsetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->YEdit->setText(QStringLiteral("-1.25"));
        dialog->YEditExit();
        dialog->accept();
    });
    EXPECT_TRUE(EditJobPrinterOffsets(nullptr));
    EXPECT_EQ(CurrentJob->PrintLayout.PrinterOffsetX, 120);
    EXPECT_EQ(CurrentJob->PrintLayout.PrinterOffsetY, -125);
}

TEST_F(PrinterCorrectionsTest, SpecialSwitchesAreStoredOnlyWithOk) {
    TSpecPrinterConfigDlg dialog;
    dialog.FormShow();
    EXPECT_FALSE(dialog.SendPaperSizeCheckBox->isChecked());
    dialog.SendPaperSizeCheckBox->setChecked(true);
    // Cancel stores nothing but leaves the box checked, so the later OK stores both switches.
    dialog.CancelButtonClick();
    EXPECT_FALSE(ProgramOptions->SetPaperSize);
    dialog.CABSpecCheckBox->setChecked(true);
    dialog.OKButtonClick();
    EXPECT_TRUE(ProgramOptions->SetPaperSize);
    EXPECT_TRUE(ProgramOptions->UseCABPrintSpec);
}

TEST_F(PrinterCorrectionsTest, CabWindowKeepsTheCorrectionWhenTheTextIsNoNumber) {
    CurrentJob->PrintLayout.CabXCorrection = 150;
    TCABExtras dialog;
    dialog.FormShow();
    EXPECT_EQ(dialog.CABBorderXCorrEdit->text(), QStringLiteral("1.50"));
    dialog.CABBorderXCorrEdit->setText(QStringLiteral("zwei"));
    // The checked box alone must not switch the correction on while the text is no number. It
    // stays checked for the second OK, where 2 mm becomes 200.
    dialog.USECABBorderCorrCheck->setChecked(true);
    dialog.OkButtonClick();
    EXPECT_EQ(CurrentJob->PrintLayout.CabXCorrection, 150);
    EXPECT_EQ(CurrentJob->PrintLayout.CabBorderCorrection, 0);
    dialog.CABBorderXCorrEdit->setText(QStringLiteral("2"));
    dialog.OkButtonClick();
    EXPECT_EQ(CurrentJob->PrintLayout.CabXCorrection, 200);
    EXPECT_EQ(CurrentJob->PrintLayout.CabBorderCorrection, 1);
}

} // namespace
