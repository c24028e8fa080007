/*
 * Checks paging, cancelling and closing of the label preview window. The fixture sets up a matrix
 * that the window reads when paging starts or when it is shown; the tests then press buttons or
 * send keys and look at the labels, the built page image and the matrix itself. Building a page
 * lets events run, and message boxes run their own loop, so posted events and timers act in the
 * middle of a call.
 */
#include "ui/output/MatrixPreviewWin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "model/MatrixObj.h"
#include "platform/PromptService.h"
#include "support/RenderFixture.h"

namespace {

class MatrixPreviewWinTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Two columns by two rows make four labels a page, so 12 labels fill three pages.
        PlateMatrix->Columns = PlateMatrix->Rows = 2;
        PlateMatrix->MaterialWidth = PlateMatrix->MaterialHeight = 20000;
        PlateMatrix->FirstPlate = 1;
        PlateMatrix->LastPlate = 4;
        PlateMatrix->PlateCount = 12;
    }
};

TEST_F(MatrixPreviewWinTest, TheButtonsPageThroughTheLabels) {
    ui::MatrixPreviewWin win;
    win.startPaging();
    EXPECT_EQ(win.Maxlabel->text(), QStringLiteral("3"));
    EXPECT_EQ(win.PassLabel->text(), QStringLiteral("1"));
    EXPECT_FALSE(win.PrevButton->isEnabled());
    EXPECT_FALSE(win.FirstButton->isEnabled());
    win.LastButton->click();
    EXPECT_EQ(win.PassLabel->text(), QStringLiteral("3"));
    // The third page starts after two pages of four, at 2 * 4 + 1 = 9, and ends at 12.
    EXPECT_EQ(win.paging().firstPlate(), 9);
    EXPECT_EQ(win.paging().lastPlate(), 12);
    EXPECT_FALSE(win.NextButton->isEnabled());
    EXPECT_TRUE(win.PrevButton->isEnabled());
    win.PrevButton->click();
    EXPECT_EQ(win.PassLabel->text(), QStringLiteral("2"));
    EXPECT_TRUE(win.NextButton->isEnabled());
    // The matrix keeps the page its caller set.
    EXPECT_EQ(PlateMatrix->FirstPlate, 1);
    EXPECT_EQ(PlateMatrix->LastPlate, 4);
    EXPECT_FALSE(win.page().isNull());
}

TEST_F(MatrixPreviewWinTest, NoLabelsShowNoPagesAndNoPaging) {
    // Overrides the 12 of the fixture before paging starts, so zero pages are counted and even the
    // print button is off.
    PlateMatrix->PlateCount = 0;
    ui::MatrixPreviewWin win;
    win.startPaging();
    EXPECT_EQ(win.Maxlabel->text(), QStringLiteral("0"));
    for (QPushButton* b :
         {win.FirstButton, win.PrevButton, win.NextButton, win.LastButton, win.PrintSideButton})
        EXPECT_FALSE(b->isEnabled());
}

TEST_F(MatrixPreviewWinTest, EscapeStopsThePageBuildBetweenPlatesAndClosesTheWindow) {
    addShape(qokRectangle, 1000, 1000, 9000, 9000);
    // Taken after the shape was added, to show later that building the page leaves the job with
    // the same number of objects.
    const int objects = CurrentJob->Count();
    // Counts clearly red pixels, the sign that a plate was drawn; the limits leave room for
    // blended edges.
    auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                n += c.red() > 200 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    for (bool escape : {false, true}) {
        ui::MatrixPreviewWin win;
        win.resize(400, 400);
        // The key arrives while the first page builds: the build lets events run between plates.
        if (escape) {
            // Posted before show, the key waits in the queue until the page build inside show
            // processes events. By the time show returns, the window has closed again and its page
            // has no red.
            QCoreApplication::postEvent(&win, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(&win,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
        win.show();
        EXPECT_EQ(win.isVisible(), !escape);
        EXPECT_EQ(redPixels(win.page()) > 0, !escape) << escape;
        EXPECT_EQ(CurrentJob->Count(), objects); // no plate copy is left behind
        EXPECT_EQ(PlateMatrix->FirstPlate, 1);
    }
}

TEST_F(MatrixPreviewWinTest, ReturnOnAMessageBoxOverThePreviewClosesTheBoxAlone) {
    // Real message boxes are needed here, so the scripted service is swapped out and kept, to be
    // put back once the box has closed.
    std::unique_ptr<platform::PromptService> scripted =
        platform::setPromptService(std::make_unique<platform::WidgetPromptService>());
    ui::MatrixPreviewWin win;
    win.setGeometry(120, 80, 480, 400);
    win.show();
    QApplication::processEvents();
    QWidget* parent = nullptr;
    QPoint centre;
    // showMessage blocks, so the timer must be set first; it runs in the box's loop and notes
    // parent and centre while the box still exists.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == &win) return;
        parent = box->parentWidget();
        centre = box->frameGeometry().center();
        QTest::keyPress(box, Qt::Key_Return); // the box takes the key when it goes down
    });
    platform::showMessage(QStringLiteral("The print was written."));
    platform::setPromptService(std::move(scripted));
    // The key comes up over the preview, which the box no longer covers.
    QTest::keyRelease(&win, Qt::Key_Return);
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(parent, &win);
    // Two pixels of slack for rounding when the box is centred.
    EXPECT_LE((centre - win.frameGeometry().center()).manhattanLength(), 2);
    // A Return of the preview's own still closes it.
    QTest::keyClick(&win, Qt::Key_Return);
    EXPECT_FALSE(win.isVisible());
}

} // namespace
