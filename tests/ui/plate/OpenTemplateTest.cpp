/*
 * Checks how a print template describes a sheet of labels: how many labels fit between its
 * margins, which files of a folder are offered, how the preview picture is scaled, and how a click
 * in the dialog loads a template into the job. The fixture prepares options, a temporary template
 * folder and scripted prompts; sheet() then gives CurrentJob one known geometry in hundredths of a
 * millimetre. The counting and drawing tests feed that job straight to the ui functions, while the
 * last test writes it to disk and takes it back through TOpenTemplateDlg.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"
#include "ui/plate/OpenTemplateDlg.h"
#include "ui/plate/OpenTemplateLogic.h"

namespace {

class OpenTemplateTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        settings::createProgramOptions();
        folder = testsupport::makeTempFolder(QStringLiteral("templates"));
        ProgramOptions->DirTemplate = folder;
        UnitFormat = QStringLiteral("0.00");
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        ModelFixture::TearDown();
    }
    // A sheet of 210 x 100 mm with 5 mm borders around, labels of 50 x 20 mm 3 mm apart.
    static void sheet(TQVJob& job) {
        TSheetLayout& l = job.PrintLayout;
        l.PageWidth = 21000;
        l.PageHeight = 10000;
        l.MarginLeft = l.MarginRight = l.MarginTop = l.MarginBottom = 500;
        l.ColumnGap = l.RowGap = 300;
        job.PlateObject()->Width = 5000;
        job.PlateObject()->Height = 2000;
        // Red sits in the low byte here, the reverse of QRgb, so the pictures are searched for
        // qRgb(255, 0, 0).
        job.SurfaceColor = 0x0000FF; // red labels
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    QString folder;
    testsupport::ScriptedPrompts prompts;
};

TEST_F(OpenTemplateTest, LabelCountsFillTheSheetBetweenItsBorders) {
    struct Case {
        int32_t available, label, gap, count;
    };
    // A count n fits when n labels and n - 1 gaps stay within the available length. The overlap of
    // -100 gives 4 x 5000 - 3 x 100 = 19700; a fifth label would need 24600.
    const Case cases[] = {
        {20000, 5000, 300, 3}, // 3 x 50 + 2 x 3 = 156 mm fit, 4 labels need 209 mm
        {20000, 5000, 0, 4},   // exactly filled
        {4999, 5000, 0, 0},    // narrower than one label
        {20000, 0, 300, 0},    // a label without extent
        {20000, 5000, -100, 4}, {-500, 5000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::labelCount(c.available, c.label, c.gap), c.count)
            << c.available << " " << c.label << " " << c.gap;
    sheet(*CurrentJob);
    EXPECT_EQ(ui::CountAcross(*CurrentJob), 3);
    EXPECT_EQ(ui::CountDown(*CurrentJob), 4); // 4 x 20 + 3 x 3 = 89 mm of 90 mm
    CurrentJob->PrintLayout.Orientation = 3;
    // The count ignores the orientation: across the 100 mm side only one label would fit.
    EXPECT_EQ(ui::CountAcross(*CurrentJob), 3);
}

TEST_F(OpenTemplateTest, TheListHoldsTemplatesInAnyCaseSortedByName) {
    for (const char* name : {"b.vtp", "A.VTP", "c.Vtp", "notes.txt", "d.vtp.bak"}) {
        QFile f(path(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The files are created with b first, so creation order would not pass. d.vtp.bak is left out
    // because the name has to end in the extension.
    EXPECT_EQ(ui::templateFileNames(folder), QStringList({"A.VTP", "b.vtp", "c.Vtp"}));
    EXPECT_TRUE(ui::templateFileNames(testsupport::makeTempFolder(QStringLiteral("empty"))).isEmpty());
}

// The bounding box of everything that is not the grey background.
QRect drawnArea(const QImage& picture) {
    // A null QRect united with a pixel gives that pixel, so an all-grey picture leaves the result
    // empty.
    QRect area;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(128, 128, 128)) area |= QRect(x, y, 1, 1);
    return area;
}

int countColour(const QImage& picture, QRgb colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == colour;
    return n;
}

TEST_F(OpenTemplateTest, ThePictureShowsTheSheetTurnedByItsOrientation) {
    sheet(*CurrentJob);
    const QImage flat = ui::templatePicture(*CurrentJob, 240, 200);
    // 230 / 210 mm against 190 / 100 mm: the width decides, the sheet is centred.
    EXPECT_EQ(drawnArea(flat), QRect(5, 45, 230, 110));
    // 3 x 4 labels of about 55 x 22 pixels are drawn; the bound of 360 is a loose minimum.
    EXPECT_GT(countColour(flat, qRgb(255, 0, 0)), 9 * 40);

    CurrentJob->PrintLayout.Orientation = 3;
    const QImage turned = ui::templatePicture(*CurrentJob, 240, 200);
    const QRect area = drawnArea(turned);
    EXPECT_GT(area.height(), area.width());
    EXPECT_EQ(area.height(), 190);
    // Both pictures hold the same labels, so the red area shrinks with the square of the scale:
    // (190 / 230)^2 is about 0.68.
    EXPECT_NEAR(countColour(turned, qRgb(255, 0, 0)) / double(countColour(flat, qRgb(255, 0, 0))),
                (190.0 / 210) * (190.0 / 210) / ((230.0 / 210) * (230.0 / 210)), 0.1);
}

TEST_F(OpenTemplateTest, ASheetWithoutSizeIsGrey) {
    sheet(*CurrentJob);
    CurrentJob->PrintLayout.PageWidth = 0;
    EXPECT_TRUE(drawnArea(ui::templatePicture(*CurrentJob, 240, 200)).isEmpty());
    // sheet() restores the page width, so the second picture is grey because of the zero
    // multi-page width alone.
    sheet(*CurrentJob);
    CurrentJob->PrintLayout.MultiMatrix = 1;
    CurrentJob->PrintLayout.MultiPageWidth = 0;
    EXPECT_TRUE(drawnArea(ui::templatePicture(*CurrentJob, 240, 200)).isEmpty());
    CurrentJob->PlateObject()->Width = 0;
    EXPECT_EQ(ui::CountAcross(*CurrentJob), 0);
}

TEST_F(OpenTemplateTest, AClickedTemplateIsTakenAndARefusedOneLeavesTheJob) {
    sheet(*CurrentJob);
    ASSERT_TRUE(CurrentJob->WriteLayoutIni(path(QStringLiteral("good.vtp"))));
    ASSERT_TRUE(CurrentJob->WriteLayoutIni(path(QStringLiteral("tampered.vtp"))));
    core::IniFile ini;
    ASSERT_TRUE(ini.load(path(QStringLiteral("tampered.vtp"))));
    // The other entries stay as in good.vtp, so this one changed value is what makes the dialog
    // refuse the file.
    ini.writeInteger(QStringLiteral("PRINTERLAYOUT"), QStringLiteral("LABELWIDTH"), 6000);
    ASSERT_TRUE(ini.saveAs(path(QStringLiteral("tampered.vtp"))));

    // Values unlike those in the files show whether a click changed the job.
    CurrentJob->PlateObject()->Width = 7000;
    CurrentJob->PrintLayout.PageWidth = 30000;
    TOpenTemplateDlg dialog;
    dialog.Prepare();
    ASSERT_EQ(dialog.TemplateListBox->count(), 2);
    EXPECT_EQ(dialog.PageSizeLabel->text(), "---");

    dialog.TemplateListBox->setCurrentRow(1); // tampered
    dialog.TemplateListBoxClick();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(36510));
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 7000);
    EXPECT_EQ(CurrentJob->PrintLayout.PageWidth, 30000);

    dialog.TemplateListBox->setCurrentRow(0);
    dialog.TemplateListBoxClick();
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 5000);
    // The page is given height first, the label width first.
    EXPECT_EQ(dialog.PageSizeLabel->text(), "100.00 mm x 210.00 mm");
    EXPECT_EQ(dialog.LabelSizeLabel->text(), "50.00 mm x 20.00 mm");
    EXPECT_EQ(dialog.MaterialTypeLabel->text(), " ");
    // Cancel does not take the template back.
    dialog.CancelButtonClick();
    EXPECT_TRUE(dialog.ChosenTemplate.isEmpty());
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 5000);
}

} // namespace
