/*
 * Checks what the open dialog shows about a plate file before it is opened. Tests write real files
 * with plateFile, read them back through ui::jobFilePreview, and compare the record lines, the
 * size text and the picture; the last one does the same through the TExtOpenDialog panel. Saving
 * and reading work around the global CurrentJob, which has to come out unchanged. Language, unit
 * format and the source of the preview picture are global as well and are fixed in SetUp.
 */
#include "ui/plate/OpenDialogPreview.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/PlateFileEnvironment.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "support/LanguageScope.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/plate/ExtOpenDialog.h"
#include "ui/common/Globals.h"
#include "support/PlateChange.h"

namespace {

// Every preview pixel tells its place: red x, green y.
QImage placePicture() {
    // One pixel larger each way than the 69 by 69 picture read back. Coordinates below 256 fit a
    // colour channel, so a pixel's colour gives its exact position.
    QImage image(70, 70, QImage::Format_RGB32);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            image.setPixel(x, y, qRgb(x, y, 7));
    return image;
}

class PreviewEnvironment : public model::PlateFileEnvironment {
  public:
    QImage drawPreview() override { return placePicture(); }
};

class OpenDialogPreviewTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The shipped names and stand-ins are shown in the chosen language: German here.
        language::setLanguageIndex(language::kGerman);
        LoadLanguageFiles();
        // Installing an environment hands back the former one. It is kept here and moved back in
        // TearDown, so later tests do not get the place picture.
        previous_ = model::setPlateFileEnvironment(std::make_unique<PreviewEnvironment>());
        folder = testsupport::makeTempFolder(QStringLiteral("previews"));
        UnitFormat = QStringLiteral("0.00");
    }
    void TearDown() override {
        model::setPlateFileEnvironment(std::move(previous_));
        ui::resetUiFlags();
        ModelFixture::TearDown();
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // A plate file of that size and information written by a job of its own;
    // the current job is left alone.
    QString plateFile(const QString& name, int32_t width, int32_t height, const QStringList& information) {
        TQVJob job;
        auto plate = std::make_unique<TQVObject>();
        plate->Kind = qokPlate;
        // The plate goes in first because the size is set through PlateObject().
        job.AddObject(std::move(plate));
        job.PlateObject()->Width = width;
        job.PlateObject()->Height = height;
        job.JobInformation = information;
        job.FileName = path(name);
        TQVJob* current = CurrentJob;
        // The save runs with this job as the current one. The old pointer is restored before the
        // result is checked, since job is destroyed on return and CurrentJob would be left
        // dangling.
        CurrentJob = &job;
        const bool saved = job.SaveJob();
        CurrentJob = current;
        EXPECT_TRUE(saved);
        return job.FileName;
    }
    QString folder;
    testsupport::ScriptedPrompts prompts;

  private:
    std::unique_ptr<model::PlateFileEnvironment> previous_;
};

TEST_F(OpenDialogPreviewTest, APlateFileShowsItsLinesSizeCommentsAndPreview) {
    const QStringList information{"Miller & Co", "1.2.2026", "x", "y", "z", "Alu blue", "first", "second"};
    const QString name = plateFile(QStringLiteral("sign.bxf"), 10000, 5000, information);
    const ui::JobFilePreview shown = ui::jobFilePreview(name);
    EXPECT_EQ(shown.customer, "Miller & Co");
    EXPECT_EQ(shown.date, "1.2.2026");
    EXPECT_EQ(shown.material, "Alu blue");
    // Lengths are stored in hundredths of a millimetre: 10000 shows as 100.00 mm.
    EXPECT_EQ(shown.size, "100.00*50.00 mm");
    EXPECT_EQ(shown.comment, QStringList({"first", "second"}));
    // Stops the test on a wrong size, because the pixel read below, in the last column, would then
    // lie outside the picture.
    ASSERT_EQ(shown.picture.size(), QSize(69, 69));
    EXPECT_EQ(shown.picture.pixel(68, 3), qRgb(68, 3, 7));
}

TEST_F(OpenDialogPreviewTest, AFactoryMaterialShowsItsCaptionInTheChosenLanguage) {
    const QStringList information{"", "", "", "", "", "Weiß/Schwarz"};
    const QString name = plateFile(QStringLiteral("factory.bxf"), 10000, 5000, information);
    // English is chosen after the file was written under German, so the stored German caption must
    // be translated when it is read.
    const testsupport::LanguageScope english(language::kEnglish);
    EXPECT_EQ(ui::jobFilePreview(name).material, QStringLiteral("White/black"));
}

TEST_F(OpenDialogPreviewTest, TheSizeFollowsTheCurrentJobsUnitWhateverTheFileWasSavedIn) {
    const testsupport::LocaleScope german{QLocale(QLocale::German)};
    const QString name = plateFile(QStringLiteral("inch.BXF"), 10000, 5000, TQVJob().JobInformation);
    // 2540 stored units make an inch: 10000 / 2540 gives 3.937 and 5000 / 2540 gives 1.9685,
    // rounded to 1.969. The German locale supplies the decimal comma.
    CurrentJob->UnitFactor = 2540.0;
    CurrentJob->UnitName = QStringLiteral("inch");
    UnitFormat = QStringLiteral("0.000");
    EXPECT_EQ(ui::jobFilePreview(name).size, "3,937*1,969 inch");
}

TEST_F(OpenDialogPreviewTest, MissingValuesShowTheirStandIns) {
    struct Case {
        const char* name;
        int32_t width, height;
        int lines;
        const char* material;
        const char* size;
    };
    // The first file has 5 lines, so the material at index 5 is missing. In the other two a single
    // zero side is enough to replace the whole size with k.A.
    const Case cases[] = {
        {"five.blf", 10000, 5000, 5, "Kein Material gew\u00E4hlt", "100.00*50.00 mm"},
        {"flat.bxf", 0, 5000, 6, "m", "k.A."},
        {"thin.bxf", 10000, 0, 6, "m", "k.A."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines{"c", "d", "2", "3", "4", "m"};
        const QString name = plateFile(QString::fromLatin1(c.name), c.width, c.height, lines.mid(0, c.lines));
        const ui::JobFilePreview shown = ui::jobFilePreview(name);
        EXPECT_EQ(shown.material, QString::fromUtf8(c.material));
        EXPECT_EQ(shown.size, QString::fromLatin1(c.size));
        EXPECT_TRUE(shown.comment.isEmpty());
    }
}

TEST_F(OpenDialogPreviewTest, OtherFilesShowDashesAndAnUnreadableHeaderANewJobsLines) {
    const QString plate = plateFile(QStringLiteral("p.bxf"), 10000, 5000, {"c", "d"});
    // The copy has the content of a valid plate, so the dashes are due to its extension and not to
    // its data.
    QFile::copy(plate, path(QStringLiteral("p.bak")));
    testsupport::writeTestFile(folder, QStringLiteral("damaged.bxf"), QByteArray(300, 'x'));
    for (const QString& other :
         {path(QStringLiteral("p.bak")), path(QStringLiteral("gone.bxf")), QString()}) {
        const ui::JobFilePreview shown = ui::jobFilePreview(other);
        EXPECT_EQ(shown.customer, "---");
        EXPECT_EQ(shown.material, "---");
        EXPECT_EQ(shown.size, "---");
        EXPECT_TRUE(shown.picture.isNull());
    }
    const ui::JobFilePreview damaged = ui::jobFilePreview(path(QStringLiteral("damaged.bxf")));
    // A damaged file with a plate extension shows a new job's default lines and k.A. for the size,
    // unlike the dashes of a file that is not read as a plate.
    const QStringList fresh = TQVJob().JobInformation;
    EXPECT_EQ(damaged.customer, fresh[0]);
    EXPECT_EQ(damaged.material, fresh[5]);
    EXPECT_EQ(damaged.size, "k.A.");
    EXPECT_TRUE(damaged.picture.isNull());
}

TEST_F(OpenDialogPreviewTest, ReadingAPreviewLeavesTheCurrentJobAsItWas) {
    const QString name =
        plateFile(QStringLiteral("other.bxf"), 30000, 20000, {"c", "d", "", "", "", "m", "note"});
    CurrentJob->FileName = QStringLiteral("mine.bxf");
    // Makes the current job modified, so the check of Saved() below would notice a preview that
    // resets this state.
    testsupport::changePlate(*CurrentJob);
    const QStringList before = CurrentJob->JobInformation;
    ui::jobFilePreview(name);
    EXPECT_EQ(CurrentJob->FileName, "mine.bxf");
    EXPECT_EQ(CurrentJob->JobInformation, before);
    // The file's plate is 30000 wide; 0 shows that its size did not reach the current job.
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 0);
    EXPECT_FALSE(CurrentJob->Saved());
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(OpenDialogPreviewTest, ThePanelRedrawsTheSelectionWhenThePreviewIsTurnedOnAgain) {
    const QString name = plateFile(QStringLiteral("panel.bxf"), 10000, 5000, {"Kunde A", "d"});
    TExtOpenDialog panel;
    panel.FormOpenDialogSelectionChange(name);
    EXPECT_EQ(panel.CustomerLabel->text(), "Kunde A");
    // Fetches the pixmap anew on each call, because the panel may replace it between checks.
    const auto pixel = [&] { return panel.PreviewImage->pixmap().toImage().pixel(10, 20); };
    EXPECT_EQ(pixel(), qRgb(10, 20, 7));
    panel.ShowPreviewCheckBox->setChecked(false);
    EXPECT_EQ(pixel(), panel.palette().color(QPalette::Window).rgb());
    panel.ShowPreviewCheckBox->setChecked(true);
    // The picture returns without a new selection event, so the panel has to remember the last
    // selected name.
    EXPECT_EQ(pixel(), qRgb(10, 20, 7));
    panel.FormOpenDialogSelectionChange(path(QStringLiteral("none.txt")));
    EXPECT_EQ(panel.CustomerLabel->text(), "---");
}

} // namespace
