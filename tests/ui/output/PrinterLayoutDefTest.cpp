/*
 * Drives the print layout dialog, the layout database dialog and the warnings window through their
 * widgets and checks what reaches the shared CurrentJob. The fixture puts a small known sheet into
 * the job, a test changes an edit or presses a button, and the test then compares both the job's
 * whole numbers and the text shown again. Lengths in the job are hundredths of a millimetre, so
 * 9000 reads as 90,00 in the German locale. Most dialogs need ShowLayout before their edits are
 * read, because it fills them from the job.
 */
#include "ui/output/PrinterLayoutDef.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "language/LanguageText.h"
#include "model/QVObject.h"
#include "printing/dialogs/Printer_Test.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/GridTyping.h"
#include "support/LanguageScope.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/output/PlateDefErrorList.h"

namespace {

using namespace ui;

class PrinterLayoutDefTest : public testsupport::RenderFixture {
  protected:
    // The program options are created after the base fixture is up and destroyed before it goes
    // down. The sizes are chosen so that counts are easy to follow: a plate of 40 x 20 mm on a
    // page of 90 x 40 mm.
    void SetUp() override {
        RenderFixture::SetUp();
        settings::createProgramOptions();
        ProgramOptions->DirTemp = testsupport::makeTempFolder(QStringLiteral("temp"));
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = 4000;
        plate.Height = 2000;
        CurrentJob->PrintLayout.PageWidth = 9000;
        CurrentJob->PrintLayout.PageHeight = 4000;
        CurrentJob->PrintLayout.PositionCount = 1;
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        RenderFixture::TearDown();
    }
    testsupport::ScriptedPrompts prompts;
    // The expected texts use a decimal comma, so the locale is fixed here for the life of each
    // test rather than taken from the machine.
    testsupport::LocaleScope locale{QLocale(QLocale::German)};
};

TEST_F(PrinterLayoutDefTest, LeavingAnEditWritesTheJobAndTurningReshowsIt) {
    TPrinterLayoutDef dialog;
    dialog.show();
    dialog.ShowLayout();
    EXPECT_EQ(dialog.MaterialWidthEdit->text(), QStringLiteral("90,00"));
    dialog.BorderLeftEdit->setText(QStringLiteral("5"));
    // setText alone does not raise editingFinished, which Qt emits on Return or loss of focus. The
    // signal is therefore sent by hand to stand for leaving the edit.
    emit dialog.BorderLeftEdit->editingFinished();
    EXPECT_EQ(CurrentJob->PrintLayout.MarginLeft, 500);
    // With the margin of 500 taken off, 8500 of the width remain: two plates of 4000 fit across
    // and two of 2000 fit down the 4000, which makes 4.
    EXPECT_EQ(dialog.MatMaxLabel->text(), GetLanguageText(789) + QStringLiteral("4"));

    dialog.SM90Button->click();
    // The turn changes what the edits show, not the stored page. The width edit now shows the page
    // height of 4000 as 40,00, and the left margin of 500 appears as the bottom border, while
    // PageWidth stays 9000 as the check further down confirms.
    EXPECT_EQ(CurrentJob->PrintLayout.Orientation, 3);
    EXPECT_EQ(dialog.MaterialWidthEdit->text(), QStringLiteral("40,00"));
    EXPECT_EQ(dialog.BorderBottomEdit->text(), QStringLiteral("5,00"));

    // Text that is no number brings one message, leaves the job alone and puts the last good value
    // back into the edit. After the turn the length edit stands for PageWidth, hence 90,00.
    dialog.MaterialLengthEdit->setText(QStringLiteral("neunzig"));
    emit dialog.MaterialLengthEdit->editingFinished();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(CurrentJob->PrintLayout.PageWidth, 9000);
    EXPECT_EQ(dialog.MaterialLengthEdit->text(), QStringLiteral("90,00"));
}

TEST_F(PrinterLayoutDefTest, EveryLengthShowsTheUnitItIsShownIn) {
    // Whatever language an earlier test left: the size line is compared in German.
    const testsupport::LanguageScope german(language::kGerman);
    // The factor is the number of job units in one shown unit: 9000 / 1000 gives 9,00 cm, and the
    // plate of 12000 x 2000 gives 12,00x2,00.
    CurrentJob->UnitFactor = 1000.0;
    CurrentJob->UnitName = QStringLiteral("cm");
    CurrentJob->PlateObject()->Width = 12000; // 120 mm
    TPrinterLayoutDef dialog;
    dialog.show();
    dialog.ShowLayout();
    EXPECT_EQ(dialog.MaterialWidthEdit->text(), QStringLiteral("9,00"));
    int cm = 0;
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        EXPECT_NE(l->text(), QStringLiteral("mm"));
        // The comparison counts as 1 or 0, so cm ends as the number of labels that read exactly
        // "cm". A length edit added to the dialog with its own unit label changes the expected 15.
        cm += l->text() == QStringLiteral("cm");
    }
    EXPECT_EQ(cm, 15) << "one beside each length edit";
    EXPECT_EQ(dialog.LabelSizeLabel->text(), QStringLiteral("Einzeletikett: 12,00x2,00 cm"));
}

TEST_F(PrinterLayoutDefTest, TheLabelShapesAndTheCornerRadiusStandApart) {
    TPrinterLayoutDef dialog;
    dialog.show();
    dialog.ShowLayout();
    QLabel* radius = nullptr;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (l->text() == GetLanguageText(51006)) radius = l; // "Eckenradius"
    ASSERT_TRUE(radius);
    // The widgets may sit in different parents, whose coordinates cannot be compared. Mapping each
    // top left corner to the dialog gives rectangles in one common system.
    auto placed = [&](QWidget* w) { return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()); };
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.RectRadioButton, dialog.ElliRadioButton}) {
        EXPECT_FALSE(placed(w).intersects(placed(radius))) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->sizeHint().width()); // the whole caption shows
    }
    EXPECT_FALSE(placed(dialog.RectRadioButton).intersects(placed(dialog.ElliRadioButton)));
    EXPECT_GE(radius->width(), radius->sizeHint().width());
}

TEST_F(PrinterLayoutDefTest, ClosingWithTheFocusInAnEditIsSafe) {
    // Destroying a window whose edit has the focus can make that edit lose it and raise
    // editingFinished during the teardown. Both dialogs are destroyed in that state, twice over,
    // so that the second round starts from whatever the first one left behind.
    for (int i = 0; i < 2; ++i) {
        auto dialog = std::make_unique<TPrinterLayoutDef>();
        dialog->show();
        dialog->ShowLayout();
        QApplication::setActiveWindow(dialog.get());
        // Focus needs an active window, and processEvents lets the change take effect before the
        // dialog is destroyed.
        dialog->MaterialWidthEdit->setFocus();
        QApplication::processEvents();
        dialog.reset();
        auto record = std::make_unique<TLayoutDatabaseDialog>();
        record->show();
        record->Show();
        QApplication::setActiveWindow(record.get());
        record->SearchForMaterialCodeEdit->setFocus();
        QApplication::processEvents();
        record.reset();
    }
    EXPECT_EQ(CurrentJob->PrintLayout.PageWidth, 9000);
}

// The printer test opened from the dialog closes with it, by its own close, however the dialog closes.
TEST_F(PrinterLayoutDefTest, ThePrinterTestClosesWithTheDialog) {
    struct Close {
        const char* how;
        std::function<void(TPrinterLayoutDef&)> close;
    };
    const Close closes[] = {
        {"OK", [](TPrinterLayoutDef& d) { d.OkButton->click(); }},
        {"Escape", [](TPrinterLayoutDef& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close(), as the window manager", [](TPrinterLayoutDef& d) { d.close(); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        TPrinterLayoutDef dialog;
        dialog.show();
        dialog.ShowLayout();
        dialog.PrinterInfoButton->click();
        // Closing the dialog may delete the printer test as well. QPointer turns null in that
        // case, so the checks after the close accept either a deleted window or a hidden one.
        QPointer<TPrinter_Test> test = dialog.findChild<TPrinter_Test*>();
        ASSERT_TRUE(test && test->isVisible());
        ASSERT_TRUE(test->ShowMetrics);
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(!test || !test->isVisible());
        // ShowMetrics was true while the window was open. If the window still exists, a false
        // value here tells its own close from a mere hiding along with the parent.
        if (test) EXPECT_FALSE(test->ShowMetrics) << "closed by its own close";
    }
}

TEST_F(PrinterLayoutDefTest, EnterInAFieldTakesTheValueAndPressesOk) {
    TPrinterLayoutDef dialog;
    bool open = true;
    // Execute blocks until the dialog ends, so the typing is queued beforehand and runs inside its
    // event loop. The captured locals stay alive because Execute returns before they go out of
    // scope.
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::setActiveWindow(&dialog);
        dialog.BorderLeftEdit->setFocus();
        dialog.BorderLeftEdit->setText(QStringLiteral("7"));
        QTest::keyClick(dialog.BorderLeftEdit, Qt::Key_Return);
        open = dialog.isVisible();
        if (open) dialog.reject(); // never left hanging
    });
    dialog.Execute();
    EXPECT_FALSE(open);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The typed 7 mm arrive as 700, which shows that Return stored the value before the dialog
    // closed.
    EXPECT_EQ(CurrentJob->PrintLayout.MarginLeft, 700);
}

TEST_F(PrinterLayoutDefTest, APositionStillOpenIsKeptByATurn) {
    CurrentJob->PrintLayout.MultiMatrix = 1;
    CurrentJob->PrintLayout.AutoRaster = 0;
    CurrentJob->PrintLayout.PositionCount = 2;
    TPrinterLayoutDef dialog;
    dialog.ShowLayout();
    dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
    ASSERT_TRUE(testsupport::showForTyping(dialog.MultiMatrixPosGrid));
    // Declared after the setup, so only Qt warnings raised by the typing, the turn and the checks
    // below fail the test.
    const testsupport::FailOnQtWarnings failOnWarnings;
    ASSERT_TRUE(testsupport::typeIntoCell(dialog.MultiMatrixPosGrid, 1, 0, QStringLiteral("12"), Qt::Key_unknown));
    // A turn button (on the other page) takes no focus from the open cell.
    dialog.SM90Button->click();
    EXPECT_EQ(dialog.MultiMatrixPosGrid->item(1, 0)->text(), QStringLiteral("12"));
    // For a cell being edited, indexWidget returns its editor. Null therefore means the turn has
    // closed the editor, not just copied its text into the item.
    EXPECT_EQ(dialog.MultiMatrixPosGrid->indexWidget(dialog.MultiMatrixPosGrid->model()->index(1, 0)), nullptr);
}

TEST_F(PrinterLayoutDefTest, WarningsWindowListsTheSheetsProblems) {
    TPlateDefErrorList window;
    window.Fill();
    EXPECT_EQ(window.ErrorListMemo->toPlainText(), GetLanguageText(27710));
    // A page 100 wide cannot hold the plate of 4000, so the list has a problem to report. Only the
    // heading and the blank line after it are compared, which leaves the wording of the entries
    // free.
    CurrentJob->PrintLayout.PageWidth = 100;
    window.Fill();
    EXPECT_TRUE(
        window.ErrorListMemo->toPlainText().startsWith(GetLanguageText(27711) + QStringLiteral("\n\n")));
}

} // namespace
