/*
 * Checks the About dialog in pieces: the mapping from an output channel mask to its four pictures,
 * the regional data read from a folder, the edition pages, and the window listing replaced fonts.
 * The two free functions are called without a dialog, while the page and font tests build their
 * windows and read the widgets without showing them.
 */
#include "ui/options/AboutDlg.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include "model/PlateFileEnvironment.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

namespace {

TEST(AboutDlgTest, OutputPicturesFollowTheChannels) {
    using P = std::array<bool, 4>;
    EXPECT_EQ(ui::aboutOutputPictures(ui::kOutputChannels), (P{true, true, true, true}));
    // The pictures do not copy the bits one to one: 2 with 1 lights none, whereas 8 with 2 lights
    // three.
    EXPECT_EQ(ui::aboutOutputPictures(2 | 1), (P{false, false, false, false}));
    EXPECT_EQ(ui::aboutOutputPictures(4), (P{false, false, true, false}));
    EXPECT_EQ(ui::aboutOutputPictures(8 | 2), (P{true, true, false, true}));
}

TEST(AboutDlgTest, RegionalBlockComesFromOemInfWithTheDefaultLogo) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("oem"));
    // Without an OEM.INF in the folder the region is empty.
    EXPECT_TRUE(ui::readOemInfo(folder).region.isEmpty());
    QFile file(folder + QStringLiteral("/OEM.INF"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[OEMINF]\r\nREGION=Partner Nord\r\nHINT=Ihr Partner\r\n");
    file.close();
    const ui::OemInfo info = ui::readOemInfo(folder);
    EXPECT_EQ(info.region, QStringLiteral("Partner Nord"));
    // The file names no logo and no bitmap exists here, so the path is the default name in the
    // same folder.
    EXPECT_EQ(info.logoPath, folder + QStringLiteral("/QV5.BMP"));
    EXPECT_EQ(info.hint, QStringLiteral("Ihr Partner"));
}

TEST(AboutDlgTest, EditionPagesAndTheHiddenRegionalBlock) {
    TAboutDlg about;
    about.SelectEditionPage(1);
    EXPECT_EQ(about.OEMPageControl->currentIndex(), 1);
    // A page number of 3 leaves the page chosen before in place.
    about.SelectEditionPage(3);
    EXPECT_EQ(about.OEMPageControl->currentIndex(), 1);
    about.SelectEditionPage(2);
    EXPECT_EQ(about.OEMPageControl->currentIndex(), 2);
    about.FormShow();
    EXPECT_TRUE(about.RegionLabel->isHidden());
    EXPECT_TRUE(about.OEMImage->isHidden());
}

TEST(AboutDlgTest, FontsMissingWindowListsTheReplacements) {
    model::MissingFonts fonts;
    fonts.TrueType << QStringLiteral("Wingdings => DejaVu Sans");
    fonts.Engraving << QStringLiteral("Gone.EF2 => Hershey Sans.EF2");
    TFontsMissingWin window;
    window.setFonts(fonts);
    ASSERT_EQ(window.TTFontListBox->count(), 1);
    EXPECT_EQ(window.EFFontListBox->item(0)->text(), QStringLiteral("Gone.EF2 => Hershey Sans.EF2"));
}

} // namespace
