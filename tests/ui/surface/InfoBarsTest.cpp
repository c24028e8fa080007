/*
 * Checks the texts SelectionInfo() builds for the current selection, where Names and Values are
 * read by index. The tests set an object's fields directly, select it and ask for the texts again
 * after each change, since the returned struct is a snapshot.
 */
#include "ui/surface/InfoBars.h"

#include "ui/UiFixture.h"
#include "language/LanguageText.h"
#include "support/TestEnvironment.h"

namespace {

class InfoBarsTest : public uitest::ToolFixture {};

TEST_F(InfoBarsTest, OneSelectedShapeShowsItsEngravingTypeAndTwoShowNothing) {
    TQVObject* a = rectangle(1000, 1000, 2000, 2000);
    TQVObject* b = rectangle(3000, 3000, 4000, 4000);
    a->EngravingType = 3;
    CurrentSelection->SelectObject(a);
    ui::ObjectInfoTexts info = ui::SelectionInfo();
    EXPECT_EQ(info.Names[0], GetLanguageText(165));
    EXPECT_EQ(info.Values[0], GetLanguageText(168));
    // Setting the flag alone, without SelectObject, is enough to make it a selection of two, which
    // blanks every name and value.
    b->Selected = 1;
    info = ui::SelectionInfo();
    for (const QString& text : info.Names)
        EXPECT_TRUE(text.isEmpty());
    for (const QString& text : info.Values)
        EXPECT_TRUE(text.isEmpty());
}

TEST_F(InfoBarsTest, ATextBlockShowsFontWidthsHeightAndBaselineAndAZeroYScaleNoRatio) {
    TQVObject* block = rectangle(1000, 1000, 5000, 2000);
    block->Kind = qokTextBlock;
    block->FlagSet = TextFlag;
    block->Part.edit().FontName = QStringLiteral("Norm West");
    block->Part.edit().FontHeight = 500;
    block->ScaleX = 0.8;
    block->ScaleY = 1.0;
    block->Part.edit().CondensingFactor = 0.9;
    CurrentSelection->SelectObject(block);
    // The expected numbers use a decimal comma, so the German locale must be in force before
    // SelectionInfo() formats them.
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    ui::ObjectInfoTexts info = ui::SelectionInfo();
    EXPECT_EQ(info.Names[0], GetLanguageText(164));
    EXPECT_EQ(info.Values[0], QStringLiteral("Norm West"));
    // ScaleX over ScaleY: 0.8 / 1.0 gives 80,0 %. A ScaleY of zero would divide by zero, so the
    // text stays empty below.
    EXPECT_EQ(info.Values[1], QStringLiteral("80,0 %"));
    EXPECT_EQ(info.Values[2], QStringLiteral("5,00")); // the font height
    EXPECT_EQ(info.Values[3], QStringLiteral("90,00"));
    EXPECT_EQ(info.Values[4], QStringLiteral("20,00")); // the baseline
    block->ScaleY = 0.0;
    EXPECT_TRUE(ui::SelectionInfo().Values[1].isEmpty());
}

} // namespace
