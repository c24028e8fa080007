/*
 * Checks the print panel's label and page figures, its device buttons and edits, and the paths
 * through the printer dialogs. The fixture sets up a job with 21 labels to an A4 page and a table
 * of 25; the tests change these globals and read the panel after UpdatePrintPanel or a click.
 * Dialogs are answered in two ways: the one before printing is replaced through the printDialog
 * hook, while those behind the setup button really open and are closed by a timer that fires in
 * their event loop.
 */
#include "ui/output/PrintPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "production/ValentinPropertyDlg.h"
#include "language/LanguageText.h"
#include "model/MatrixObj.h"
#include "platform/PrinterObject.h"
#include "printing/OutputDispatch.h"
#include "printing/SheetLayoutRules.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"

namespace {

using printing::RangeKind;

class PrintPanelTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        settings::createProgramOptions();
        texttable::createTextTableGlobals();
        printing::resetOutputDispatch();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 7000; // 3 x 7 on A4
        plate->Height = 4200;
        CurrentJob->PrintLayout.PageWidth = 21000;
        CurrentJob->PrintLayout.PageHeight = 29700;
        TextList->setSize(2, 26); // 25 labels
        for (int32_t r = 1; r < 26; ++r)
            TextList->setCell(1, r, QString::number(r));
        // The hook is static and outlives a panel, so the current function is kept here and put
        // back in TearDown. A test may install a lambda that refers to its own local variables,
        // which are gone once it ends.
        previousDialog_ = ui::TPrintPanel::printDialog();
    }
    void TearDown() override {
        ui::TPrintPanel::printDialog() = previousDialog_;
        platform::resetPrinterObject(); // a test may have chosen among printers of its own
        printing::resetOutputDispatch();
        texttable::createTextTableGlobals();
        settings::destroyProgramOptions();
        RenderFixture::TearDown();
    }
    testsupport::ScriptedPrompts prompts_;
    std::function<bool(QPrinter&, QWidget*)> previousDialog_;
};

TEST_F(PrintPanelTest, TheFiguresFollowTheRangeCopiesAndStartLabel) {
    // With two copies and 21 labels to a page, All has 50 labels on 3 pages, and pages 1 to 2 have
    // 2 x 21 x 2 = 84 on 4. Labels 3 to 12 make 20 on one page. Starting at place 5 leaves 4
    // places blank, and 4 + 20 = 24 no longer fits, so the last figure rises to 2 while the page
    // count stays 1.
    struct Case {
        RangeKind range;
        int32_t first, last, startLabel;
        qint64 labels, pages;
        int coming;
        QString lastEdit;
    } cases[] = {
        {RangeKind::All, 1, 1, 1, 50, 3, 3, "50"},
        {RangeKind::Pages, 1, 2, 1, 84, 4, 4, "2"},
        {RangeKind::Area, 3, 12, 1, 20, 1, 1, "12"},
        {RangeKind::Area, 3, 12, 5, 20, 1, 2, "12"}, // four blank places push the last label over
        {RangeKind::Selection, 4, 9, 1, 0, 0, 0, "1"},
    };
    ui::TPrintPanel panel;
    for (const Case& c : cases) {
        ProgramOptions->Copies = 2;
        ProgramOptions->StartPrintValue = c.first;
        ProgramOptions->LastPrintValue = c.last;
        printing::printPanelValues().range = c.range;
        printing::printPanelValues().startLabel = c.startLabel;
        panel.UpdatePrintPanel();
        EXPECT_EQ(panel.MaxNoLabel->text(),
                  QString::number(c.labels) + GetLanguageText(759) + QString::number(c.pages) +
                      QStringLiteral(") / ") + GetLanguageText(51040) + u' ' + QString::number(c.coming))
            << int(c.range);
        EXPECT_EQ(panel.LastPrintValueEdit->text(), c.lastEdit);
    }
    EXPECT_EQ(panel.MaterialInXInYLabel->text(),
              GetLanguageText(787) + u'3' + QStringLiteral(" / ") + GetLanguageText(788) + u'7');
    EXPECT_EQ(panel.MatMaxLabel->text(), GetLanguageText(789) + QStringLiteral("21"));
}

TEST_F(PrintPanelTest, WithoutLabelsOnTheSheetNothingIsCounted) {
    // Narrower than the plate's 7000, so no label fits across and the figures must come out as 0
    // instead of dividing by it.
    CurrentJob->PrintLayout.PageWidth = 1000;
    ui::TPrintPanel panel;
    panel.UpdatePrintPanel();
    EXPECT_EQ(panel.MaxNoLabel->text(),
              QStringLiteral("0") + GetLanguageText(759) + QStringLiteral("0) / ") + GetLanguageText(51040) +
                  QStringLiteral(" 0"));
}

TEST_F(PrintPanelTest, OnlyBuiltDevicesCanBeChosenAndThePrinterDropsThePlateOutline) {
    QTabWidget tabs;
    auto* panel = new ui::TPrintPanel;
    // addTab makes the tab widget the owner of the panel, which is why the panel is made with new
    // and not deleted here. setTabHost is a separate step that lets the panel rename its tab.
    tabs.addTab(panel, QString());
    panel->setTabHost(&tabs);
    EXPECT_TRUE(panel->EngraverButton->isEnabled());
    EXPECT_TRUE(panel->LabelprinterButton->isEnabled());
    EXPECT_TRUE(panel->LaserButton->isEnabled());
    EXPECT_TRUE(panel->PrintValentinButton->isEnabled());
    EXPECT_TRUE(panel->MarkerButton->isEnabled());
    CurrentJob->OutputDevice = 0;
    CurrentJob->PlateObject()->EngraveBorder = 1;
    panel->LabelprinterButton->click();
    EXPECT_EQ(CurrentJob->OutputDevice, 2);
    EXPECT_EQ(CurrentJob->PlateObject()->EngraveBorder, 0);
    EXPECT_EQ(tabs.tabText(0), GetLanguageText(31503));
    EXPECT_TRUE(panel->LabelprinterButton->isChecked());
    panel->EngraverButton->click();
    EXPECT_EQ(tabs.tabText(0), GetLanguageText(31501));
    panel->MarkerButton->click();
    EXPECT_EQ(CurrentJob->OutputDevice, 4);
    EXPECT_EQ(tabs.tabText(0), GetLanguageText(31504));
}

TEST_F(PrintPanelTest, EditsWriteTheOptionsButDoNotRefreshWhileAnOutputRuns) {
    ui::TPrintPanel panel;
    panel.UpdatePrintPanel();
    // While this is set, the copies are stored but the figures stay; a refresh would have shown 25
    // x 5 = 125. The click after it is cleared refreshes them and picks up the 5.
    OutputBusy = 1;
    panel.NoOfCopiesEdit->setText(QStringLiteral("5"));
    panel.NoOfCopiesEditExit();
    EXPECT_EQ(ProgramOptions->Copies, 5);
    EXPECT_NE(panel.MaxNoLabel->text().left(3), QStringLiteral("125"));
    OutputBusy = 0;
    panel.SortPrintOutputCheck->click();
    EXPECT_TRUE(ProgramOptions->SortedPrintOutput);
    EXPECT_EQ(panel.SortPrintOutputCheck->text(), GetLanguageText(791));
    EXPECT_TRUE(panel.MaxNoLabel->text().startsWith(QStringLiteral("125")));
}

TEST_F(PrintPanelTest, CancellingThePrinterDialogBeforePrintingPrintsNothing) {
    ProgramOptions->ShowPrinterSettings = true;
    int dialogs = 0;
    // Returning false stands for Cancel. The run then ends without a message, with the counter
    // unchanged, the panel enabled and PrintAbort still false.
    ui::TPrintPanel::printDialog() = [&dialogs](QPrinter&, QWidget*) {
        ++dialogs;
        return false;
    };
    CurrentJob->OutputDevice = 2;
    CurrentJob->PrintedCounter = 9;
    ui::TPrintPanel panel;
    panel.PrintOutputButton->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(prompts_->messageCount(), 0);
    EXPECT_EQ(CurrentJob->PrintedCounter, 9);
    EXPECT_FALSE(PrintAbort);
    EXPECT_TRUE(panel.isEnabled());
}

TEST_F(PrintPanelTest, ACancelledPrintDialogKeepsThePrinterShown) {
    platform::printerObject().setPrinters({QStringLiteral("Etiketten"), QStringLiteral("Buero")}, 1);
    CurrentJob->OutputDevice = 2;
    ApplyOutputDevicePage();
    ASSERT_EQ(CurrentJob->PrinterName, QStringLiteral("Buero"));
    ui::TPrintPanel panel;
    panel.UpdatePrintPanel();
    ASSERT_EQ(panel.PrinterNameLabel->text(), QStringLiteral("Buero"));
    // The system's print dialog, closed with Cancel.
    bool shown = false;
    // The click below blocks in the modal dialog, so the timer has to be queued first. The flag
    // shows that a dialog really opened, since the other checks could pass without one.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = true;
            QMetaObject::invokeMethod(dialog, "reject");
        }
    });
    panel.PrinterSetupButton->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(PrintAbort);
    EXPECT_EQ(panel.PrinterNameLabel->text(), QStringLiteral("Buero"));
    EXPECT_TRUE(panel.PrinterNameLabel2->text().endsWith(QStringLiteral("Buero")));
    EXPECT_EQ(CurrentJob->PrinterName, QStringLiteral("Buero"));
    EXPECT_EQ(platform::printerObject().printerName(), QStringLiteral("Buero"));
}

// The label printer's settings: modal, the label page first, the record
// stored by OK and kept by Cancel.
TEST_F(PrintPanelTest, TheLabelPrintersSetupEditsTheJobsRecord) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    CurrentJob->OutputDevice = 3;
    ui::TPrintPanel panel;
    // The steps build on one another: Cancel leaves the initial 0, OK stores 1,25 mm as 125, and
    // the last Cancel must keep that 125 although 2 was typed.
    struct Step {
        const char* offset;
        bool ok;
        int32_t stored;
    } steps[] = {{"1,25", false, 0}, {"1,25", true, 125}, {"2", false, 125}};
    int page = -1;
    for (const Step& s : steps) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<labels::TValentinPropertyDlg*>(QApplication::activeModalWidget());
            if (!d) return;
            // Recorded at the first opening alone, so it tells which page the dialog starts on.
            if (page < 0) page = d->PageControl1->currentIndex();
            d->XOffSetEdit->setText(QString::fromLatin1(s.offset));
            (s.ok ? d->OkayButton : d->CancelButton)->click();
        });
        panel.PrinterSetupButton->click();
        EXPECT_EQ(CurrentJob->LabelOffsetX, s.stored) << s.offset << s.ok;
    }
    EXPECT_EQ(page, 1); // "Etikett"
    EXPECT_FALSE(PrintAbort);
}

} // namespace
