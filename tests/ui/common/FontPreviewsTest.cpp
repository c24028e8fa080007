/*
 * Writes font previews into a temporary font folder and checks the files and pictures that come
 * out. The fixture copies one real font into that folder and points the global font folder at it,
 * so the preview calls, which take bare font names, work on this copy. The tests cover which
 * previews get written or kept, fonts and folders that cannot be used, and how font files are
 * recognised by their ending.
 */
#include "ui/common/FontPreviews.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include "render/letters/EngravingFontServices.h"
#include "support/TestEnvironment.h"
#include "ui/rollup/RollUpPanels.h"
#include "ui/UiFixture.h"

namespace {

const QString kFont = QStringLiteral("Hershey Sans.EF2");

class FontPreviewsTest : public uitest::ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        folder = testsupport::makeTempFolder(QStringLiteral("previews"));
        render::setEngravingFontFolder(folder);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/GLYPHS/") + kFont, folder + "/" + kFont));
    }
    void TearDown() override {
        // The folder setting is global and outlives the fixture, so it is cleared before later
        // tests can see the temporary path.
        render::setEngravingFontFolder(QString());
        ToolFixture::TearDown();
    }
    QString folder;
};

TEST_F(FontPreviewsTest, MissingPreviewsAreWrittenOnceAndExistingOnesKept) {
    // A second font whose preview exists in lower case, and the empty folder's entry.
    QFile kept(folder + QStringLiteral("/Other.prv"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("old");
    kept.close();
    const QStringList fonts{kFont, QStringLiteral("Other.EF2"), ui::noFontsPlaceholder()};
    // Three entries give one new file: Other already has a preview and the placeholder is no font.
    EXPECT_EQ(ui::CreateFontPreviews(fonts), 1);
    const QImage preview = ui::loadFontPreview(kFont);
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(157, 37));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Hershey Sans.PRV")));
    // The sample is drawn in black below the 5-pixel top margin.
    int ink = 0, inkAbove = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if (qGray(preview.pixel(x, y)) < 128) (y < 5 ? inkAbove : ink)++;
    EXPECT_GT(ink, 50);
    EXPECT_EQ(inkAbove, 0);
    // QDir name filters ignore case by default, so either pattern finds both files. A count of 3
    // would mean that an Other.PRV had been written beside Other.prv.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.PRV"), QStringLiteral("*.prv")}, QDir::Files).size(),
              2);

    EXPECT_EQ(ui::CreateFontPreviews(fonts), 0);
    // With the file gone the font counts as missing again, so the next call writes one, which
    // shows that the disk decides and not a memory of earlier calls.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Hershey Sans.PRV")));
    EXPECT_EQ(ui::CreateFontPreviews(fonts), 1);
}

TEST_F(FontPreviewsTest, AReadOnlyFolderOrAnUnreadableFontWriteNothingAndDoNotFail) {
    QFile damaged(folder + QStringLiteral("/Broken.EF2"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a font");
    damaged.close();
    QImage picture(157, 37, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is read.
        QPainter painter(&picture);
        ui::DrawFontPreview(QStringLiteral("Broken.EF2"), painter);
    }
    // (78, 18) is the centre of the 157 x 37 picture, still white because nothing was drawn.
    EXPECT_EQ(picture.pixel(78, 18), qRgb(255, 255, 255));

    // A folder nobody may write to, not even the superuser the tests may run as.
    render::setEngravingFontFolder(QStringLiteral("/proc/self"));
    EXPECT_EQ(ui::CreateFontPreviews({kFont}), 0);
}

TEST_F(FontPreviewsTest, TheFontsOfAFolderAreItsFilesEndingInEf2InAnyCase) {
    const QString fonts = testsupport::makeTempFolder(QStringLiteral("fontlist"));
    // The ending needs its dot, so a file named just "ef2" is left out, while a leading dot does
    // not hide a font.
    const struct {
        const char* name;
        bool listed;
    } cases[] = {
        {"Upper.EF2", true},   {"lower.ef2", true},       {"Mixed.eF2", true},
        {".hidden.ef2", true}, {"two.dots.Ef2", true},    {"near.ef2x", false},
        {"short.ef", false},   {"backup.ef2.bak", false}, {"ef2", false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        QFile f(fonts + u'/' + QLatin1String(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (c.listed) expected.append(QLatin1String(c.name));
    }
    ASSERT_TRUE(QDir(fonts).mkdir(QStringLiteral("folder.ef2"))); // a folder is no font
    QStringList listed = ui::engravingFontFiles(fonts);
    // Both lists are sorted, so the test does not depend on the order in which the folder is read.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(ui::engravingFontFiles(fonts + QStringLiteral("/missing")).isEmpty());
    EXPECT_TRUE(ui::engravingFontFiles(QString()).isEmpty());
}

} // namespace
