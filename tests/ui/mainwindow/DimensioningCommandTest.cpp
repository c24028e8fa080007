// Wizards > "Bemaßung" in the running program: the dialog opens, and after OK
// with "Bemaßung anzeigen" the drawing surface shows the plate's dimensions.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "production/DimensioningDlg.h"
#include "language/LanguageText.h"
#include "model/QVJob.h"
#include "settings/ProgramOption.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/ProgramWindowFixture.h"

namespace {

class DimensioningCommandTest : public uitest::ProgramWindowFixture {
  protected:
    // Dark pixels of the surface below the plate, where the horizontal chain runs.
    int darkBelowThePlate() {
        const QImage shot = window->Zeichenflaeche->grab().toImage();
        if (qEnvironmentVariableIsSet("QV_DIMENSIONING_SHOT"))
            window->grab().save(qEnvironmentVariable("QV_DIMENSIONING_SHOT"));
        const QPoint bottomLeft = onSurface(0, CurrentJob->PlateObject()->Height);
        int dark = 0;
        for (int y = bottomLeft.y() + 3; y < std::min(shot.height(), bottomLeft.y() + 60); ++y)
            for (int x = std::max(0, bottomLeft.x()); x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        return dark;
    }
};

TEST_F(DimensioningCommandTest, TheWizardsItemOpensTheDialogAndTheSurfaceShowsTheDimensions) {
    // The window's design texts are the German ones.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    // Two rectangles drawn with the mouse, as the user draws them.
    window->RectangleTBXItem->trigger();
    drag(onSurface(2000, 2000), onSurface(5000, 4000));
    drag(onSurface(6000, 5000), onSurface(8000, 8000));
    ASSERT_EQ(CurrentJob->Count(), 3);
    window->Zeichenflaeche->update();
    const int before = darkBelowThePlate();

    ASSERT_TRUE(window->WizardsMenu->actions().contains(window->DimensioningTBXItem));
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TDimensioningDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        caption = dialog->windowTitle();
        dialog->Dim_OuterPos_Size_RadioButton->click();
        dialog->DrawDimensioningCheck->click();
        dialog->OKButton->click();
    });
    window->DimensioningTBXItem->trigger();
    EXPECT_EQ(caption, QStringLiteral("Bemaßung erstellen"));
    EXPECT_TRUE(ProgramOptions->ShowDimensioning);
    EXPECT_EQ(ProgramOptions->DimMode, 4);
    EXPECT_GT(darkBelowThePlate(), before + 20);
}

} // namespace
