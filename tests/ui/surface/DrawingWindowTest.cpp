// The drawing tools, zoom, rulers, keys and info bars in the real main window.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest/QTest>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"

namespace {

// Mouse and key events go through Qt to the surface, so these tests also cover the wiring between
// the actions, the surface and the bars, and positions come from onSurface in world units.
class DrawingWindowTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the window is used.
        if (HasFatalFailure()) return;
        window->activateWindow();
        // Key events and focus changes need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        surface = window->Zeichenflaeche;
        surface->repaint();
    }
    void TearDown() override { ProgramWindowFixture::TearDown(); }
    TQVObject* last() const { return CurrentJob->Items(CurrentJob->Count() - 1); }

    ui::DrawingSurface* surface = nullptr;
};

// The table holds pointers to members, so each action is looked up in the window of the running
// test. The drill is tested apart from the table, because it takes a click instead of a drag and
// its size comes from the options.
TEST_F(DrawingWindowTest, EachToolButtonDrawsItsObjectWithTheMouse) {
    struct Case {
        QAction* TForm1::*item;
        uint8_t kind;
    };
    const Case cases[] = {{&TForm1::RectangleTBXItem, qokRectangle},
                          {&TForm1::CircleTBXItem, qokEllipse},
                          {&TForm1::PaintbrushTBXItem, qokPolyline}};
    for (const Case& c : cases) {
        (window.get()->*c.item)->trigger();
        EXPECT_TRUE((window.get()->*c.item)->isChecked());
        const int before = CurrentJob->Count();
        drag(onSurface(2000, 2000), onSurface(5000, 4000));
        ASSERT_EQ(CurrentJob->Count(), before + 1);
        EXPECT_EQ(last()->Kind, c.kind);
        EXPECT_TRUE(last()->Selected);
    }
    window->DrillTBXItem->trigger();
    window->DrillTypeComboBox->setCurrentIndex(1);
    const QPoint at = onSurface(7000, 3000);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(last()->Kind, qokDrillHole);
    EXPECT_EQ(last()->Width, ProgramOptions->DrillMeas);
}

TEST_F(DrawingWindowTest, ThePolylinePopupFinishesTheLine) {
    window->PolylineTBXItem->trigger();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(2000, 2000));
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(4000, 2000));
    QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, onSurface(4000, 3000));
    ASSERT_TRUE(window->PolylinePopupMenu->isVisible());
    window->ClosePolyline->trigger();
    // Triggering the action from code does not close the menu, so it is hidden here.
    window->PolylinePopupMenu->hide();
    EXPECT_EQ(last()->Kind, qokPolyline);
    // Two clicks and the closing vertex make three points; the right click adds none.
    EXPECT_EQ(last()->PointCount(), 3);
    EXPECT_TRUE(last()->Selected);
}

// A plain arrow moves by the small step and Alt with an arrow by the large one. While an edit has
// the focus, the same keys must serve the text and leave the object alone.
TEST_F(DrawingWindowTest, ArrowsMoveTheSelectionButNotWhileAnEditHasTheFocus) {
    TQVObject* box = uitest::addDefaultRectangle(2000, 2000, 4000, 4000, 1);
    CurrentSelection->SelectObject(box);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(9000, 500));
    // The click on the empty surface may change the selection, so the box is selected again before
    // the keys are sent.
    CurrentSelection->SelectObject(box);
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_Right);
    EXPECT_EQ(box->BoxLeft, 2000 + ProgramOptions->SStepX);
    QTest::keyClick(surface, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(box->BoxTop, 2000 + ProgramOptions->LStepY);

    window->DrillTypeComboBox->setCurrentIndex(2); // the edits take input only for holes
    window->DrillDiameterEdit->setFocus();
    window->DrillDiameterEdit->setText(QStringLiteral("12"));
    window->DrillDiameterEdit->setCursorPosition(2);
    // Left puts the cursor between the digits and Delete then removes the 2. Had the surface taken
    // the keys, the box would have moved or been deleted; the final count of 2 is the plate and
    // the box.
    QTest::keyClick(window->DrillDiameterEdit, Qt::Key_Left);
    QTest::keyClick(window->DrillDiameterEdit, Qt::Key_Delete);
    EXPECT_EQ(window->DrillDiameterEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(box->BoxLeft, 2000 + ProgramOptions->SStepX);
    EXPECT_EQ(CurrentJob->Count(), 2);
}

// The second rectangle is selected after drawing, so Tab has to wrap to the first. Keypad plus
// then goes forward to the second and wraps again, with one object selected at the end.
TEST_F(DrawingWindowTest, TabAndKeypadPlusStepThroughTheDrawnObjectsAndWrap) {
    window->RectangleTBXItem->trigger();
    drag(onSurface(1000, 1000), onSurface(2000, 2000));
    TQVObject* first = last();
    drag(onSurface(3000, 1000), onSurface(4000, 2000));
    TQVObject* second = last();
    ASSERT_TRUE(second->Selected); // the object just drawn
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_Tab);
    EXPECT_TRUE(first->Selected);
    EXPECT_FALSE(second->Selected);
    QTest::keyClick(surface, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(second->Selected);
    QTest::keyClick(surface, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(first->Selected);
    EXPECT_EQ(CurrentSelection->SelectedCount(), 1);
}

TEST_F(DrawingWindowTest, CtrlGShowsThePlateOnTheWholeScreen) {
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(window->FullScreenPreview);
    EXPECT_TRUE(window->FullScreenPreview->isVisible());
    // The whole work area is the preview's own (the frame, where there is one, around it).
    EXPECT_EQ(window->FullScreenPreview->size(), window->screen()->availableGeometry().size());
    // Closing hides the preview but does not delete it, as the next line still asks it for its
    // state.
    window->FullScreenPreview->CloseButtonClick();
    EXPECT_FALSE(window->FullScreenPreview->isVisible());
}

// If both the surface and a window shortcut handled F2, the option would flip twice and look
// unchanged after the first press. The second press also restores the option.
TEST_F(DrawingWindowTest, AFunctionKeyOnTheSurfaceActsOnce) {
    surface->setFocus();
    const bool frames = ProgramOptions->ShowTextFrames;
    QTest::keyClick(surface, Qt::Key_F2);
    EXPECT_EQ(ProgramOptions->ShowTextFrames, !frames);
    QTest::keyClick(surface, Qt::Key_F2);
    EXPECT_EQ(ProgramOptions->ShowTextFrames, frames);
}

// The view must return to exactly the earlier scale and offset, so both are compared without a
// tolerance, even after scrolling in between.
TEST_F(DrawingWindowTest, ZoomWindowShowsTheScrollBarsAndZoomBackRestoresTheView) {
    const double scale = ScreenFactors->Scale;
    const int32_t x = ScreenFactors->OffsetX;
    window->ZoomInTBXItem->trigger();
    drag(onSurface(2000, 2000), onSurface(4000, 4000));
    EXPECT_GT(ScreenFactors->Scale, scale);
    EXPECT_TRUE(surface->HorizontalScrollBar->isVisible());
    const int32_t zoomedX = ScreenFactors->OffsetX;
    surface->HorizontalScrollBar->setValue(surface->HorizontalScrollBar->value() + 10);
    // Scrolling to the right shifts the plate to the left, so the offset falls.
    EXPECT_LT(ScreenFactors->OffsetX, zoomedX);
    QTest::keyClick(surface, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(ScreenFactors->Scale, scale);
    EXPECT_EQ(ScreenFactors->OffsetX, x);
    EXPECT_FALSE(surface->HorizontalScrollBar->isVisible());
    EXPECT_FALSE(window->ZoomInTBXItem->isChecked());
}

TEST_F(DrawingWindowTest, MeasureDragFillsTheObjectInfoBar) {
    window->MeasureTBXItem->trigger();
    const QPoint from = onSurface(1000, 1000);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(surface, from + QPoint(WorldToScreen(3000), 0));
    QTest::mouseMove(surface, from + QPoint(WorldToScreen(3000), WorldToScreen(4000)));
    EXPECT_EQ(window->FieldLabels[1]->text(), GetLanguageText(181));
    // The label is written in the default locale, so it is read back with the same one.
    const double distance = QLocale().toDouble(window->DataLabels[1]->text());
    // The legs of 3000 and 4000 units give 5000, or 50 mm. Whole pixels round both legs, hence the
    // tolerance.
    EXPECT_NEAR(distance, 50.0, 0.5);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier,
                        from + QPoint(WorldToScreen(3000), WorldToScreen(4000)));
    EXPECT_EQ(window->FieldLabels[1]->text(), GetLanguageText(181)); // the values stay
}

// The matrix text depends on the plate's flag, so the expected message is chosen from the same
// flag. The last of the five job information entries is the one shown as the material comment.
TEST_F(DrawingWindowTest, PlateInfoShowsSizeMatrixAndMaterial) {
    window->UpdatePlateInfo();
    const TQVObject& plate = *CurrentJob->PlateObject();
    EXPECT_TRUE(window->PlateSizeLabel->text().endsWith(u' ' + CurrentJob->UnitName));
    EXPECT_TRUE(window->PlateSizeLabel->text().contains(u'*'));
    EXPECT_EQ(window->MultipleEngrave->text(),
              GetLanguageText(plate.EngravingParameters->MatrixFlag ? 58 : 59));
    CurrentJob->JobInformation = QStringList{"a", "b", "c", "d", "comment"};
    window->UpdatePlateInfo();
    EXPECT_EQ(window->MaterialLabel->text(), GetLanguageText(169));
    EXPECT_EQ(window->MaterialCommentLabel->text(), QStringLiteral("comment"));
}

// The request for 100 by 100 is below the minimum, so the window must stop at 200 by 300 or more.
TEST_F(DrawingWindowTest, TheWindowKeepsItsMinimumSize) {
    window->resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), 200);
    EXPECT_GE(window->height(), 300);
}

// Runs only when QV_SCREENSHOT names a file, and saves one picture of the whole plate and one of a
// zoomed view.
TEST_F(DrawingWindowTest, Screenshot) {
    const QString path = qEnvironmentVariable("QV_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "QV_SCREENSHOT not set";
    ProgramOptions->ShowGrid = true;
    ProgramOptions->GridPointSize = 1;
    window->RectangleTBXItem->trigger();
    drag(onSurface(1500, 1500), onSurface(6000, 3500));
    window->CircleTBXItem->trigger();
    drag(onSurface(1500, 4500), onSurface(5000, 8000));
    window->PolylineTBXItem->trigger();
    for (auto [x, y] : {std::pair{6500, 4500}, {9000, 5000}, {8000, 8000}})
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(x, y));
    // Ends the polyline without the popup, which would otherwise have to be opened and hidden
    // first.
    window->StopPolylineClick();
    window->DrillTBXItem->trigger();
    window->DrillTypeComboBox->setCurrentIndex(1);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(8000, 2500));
    window->MeasureTBXItem->trigger();
    // The button stays down until the picture is saved, so that the measuring line is still on the
    // surface.
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, onSurface(1000, 1000));
    QTest::mouseMove(surface, onSurface(4000, 5000));
    surface->Invalidate();
    surface->repaint();
    EXPECT_TRUE(window->grab().save(path));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, onSurface(4000, 5000));
    // The same plate zoomed: rulers, grid and scroll bars follow the view.
    window->ZoomInTBXItem->trigger();
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, onSurface(1000, 1000));
    QTest::mouseMove(surface, onSurface(6000, 5000));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, onSurface(6000, 5000));
    surface->repaint();
    // The path must contain ".png", or the second picture gets the same name and replaces the
    // first.
    EXPECT_TRUE(
        window->grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-zoom.png"))));
}

} // namespace
