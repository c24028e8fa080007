// Wizards > "Projekt" on the program's main window: the project sheet opens
// over the current job, with its fixed captions, and keeps what was typed.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "production/ProjectDlg.h"
#include "language/LanguageText.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/ProgramOption.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/ProgramWindowFixture.h"

namespace {

// Fixture for tests that open the project sheet through the menu, as a user would. The sheet is
// modal, so openSheet hands the test's checks to a timer that fires while the sheet is running.
class ProjectSheetWindowTest : public uitest::ProgramWindowFixture {
  protected:
    // Opens the sheet from the menu; check runs while it is shown, then OK closes it.
    void openSheet(const std::function<void(TProjectDlg&)>& check) {
        // The menu entry is found by its caption in the current language, so a test that switches
        // the language has to do so before it calls openSheet.
        QAction* item = nullptr;
        for (QAction* a : window->WizardsMenu->actions())
            if (a->text() == GetLanguageText(51112)) item = a; // "Projekt"
        // A failed assertion leaves openSheet alone; the calling test carries on after it.
        ASSERT_NE(item, nullptr);
        bool shown = false;
        // The timer has to be queued before the trigger, because trigger does not return until the
        // modal sheet is closed. The sheet's own event loop then runs the function, and the locals
        // it refers to are still alive.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<TProjectDlg*>(QApplication::activeModalWidget());
            if (sheet) {
                shown = true;
                check(*sheet);
                // The click ends the modal loop. It is reached even after a failed ASSERT inside
                // check, since that returns from check alone, so the test does not hang.
                sheet->OKButton->click();
            }
        });
        item->trigger();
        // Stays false if no project sheet was the active modal window, in which case the checks
        // did not run at all.
        EXPECT_TRUE(shown);
    }
    // As a member it is set before SetUp creates the window and lasts until after TearDown. The
    // expected number texts depend on it, for example the decimal comma in "50,00".
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
};

// The first opening checks captions and the values worked out from the job, then types into two
// fields. The second opening checks that the typed values are still there while the shape buttons
// follow the changed job.
TEST_F(ProjectSheetWindowTest, TheSheetOpensOverTheJobWithItsCaptions) {
    // The window's design texts are the German ones.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    TQVObject* plate = CurrentJob->PlateObject();
    // Width and box edge are set together so that they agree. The sheet shows 5000 as "50,00", so
    // one unit is a hundredth of what is displayed.
    plate->Width = plate->BoxRight = 5000;
    plate->Height = plate->BoxBottom = 3000;
    // Starts from a default layout so that nothing left in the job's layout affects the count. A
    // page of 20000 by 10000 takes 20000 / 5000 = 4 labels across and 10000 / 3000 = 3 whole
    // labels down, which makes 12 per sheet.
    CurrentJob->PrintLayout = TSheetLayout();
    CurrentJob->PrintLayout.PageWidth = 20000;
    CurrentJob->PrintLayout.PageHeight = 10000;
    openSheet([](TProjectDlg& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Projekt"));
        QStringList tabs;
        for (int i = 0; i < sheet.PageControl->count(); ++i)
            tabs << sheet.PageControl->tabText(i);
        // Comparing the whole list checks the order and number of the tabs too. The separator is
        // "|" because one caption contains a slash.
        EXPECT_EQ(tabs, QStringLiteral("Projektdaten|Layout|Material|Werkzeuge|Sieb-/Flexdruck|Kalkulatorisches")
                            .split(u'|'));
        EXPECT_EQ(sheet.ProjectNameLabel->text(), QStringLiteral("Unbekannt"));
        EXPECT_EQ(sheet.Tool1Label->text(), QStringLiteral("Werkzeug 1: nicht geprüft"));
        EXPECT_EQ(sheet.Tool2Label->text(), QStringLiteral("Werkzeug 2: nicht geprüft"));
        EXPECT_EQ(sheet.edit(QStringLiteral("MaterialInYEdit"))->text(), QStringLiteral("3"));
        EXPECT_EQ(sheet.edit(QStringLiteral("MaterialInXEdit"))->text(), QStringLiteral("4"));
        EXPECT_EQ(sheet.edit(QStringLiteral("LabelsPerSheetEdit"))->text(), QStringLiteral("12"));
        EXPECT_EQ(sheet.edit(QStringLiteral("Tool1WidthEdit"))->text(), QStringLiteral("50,00"));
        EXPECT_TRUE(sheet.RectRadioButton->isChecked());
        EXPECT_FALSE(sheet.ElliRadioButton->isChecked());
        // Every field of the tables has its edit and caption.
        for (const labels::ProjectField& f : labels::projectFields()) {
            QLineEdit* e = sheet.edit(QLatin1String(f.name));
            ASSERT_NE(e, nullptr) << f.name;
            // A caption belongs to an edit through the label's buddy, so a label with the right
            // text that is tied to another field does not count. The texts in the table are
            // compared untranslated, which is why the test runs in German.
            bool captioned = false;
            for (QLabel* l : sheet.findChildren<QLabel*>())
                captioned = captioned || (l->buddy() == e && l->text() == QString::fromUtf8(f.caption));
            EXPECT_TRUE(captioned) << f.name;
        }
        QStringList buttons;
        for (QPushButton* b : {sheet.LoadProjectButton, sheet.SaveProjectButton, sheet.ExportButton,
                               sheet.DimensionButton, sheet.OKButton, sheet.SearchTool1Button,
                               sheet.SearchTool2Button})
            buttons << b->text();
        EXPECT_EQ(buttons, QStringLiteral("Projekt Laden|Projekt speichern|Export|Zeichnung drucken|OK|"
                                          "Werkzeug 1 suchen|Werkzeug 2 suchen")
                               .split(u'|'));
        // The window hands it the dimensioning dialog.
        EXPECT_TRUE(sheet.DimensionButton->isEnabled());
        // These two entries are looked for again at the second opening.
        sheet.edit(QStringLiteral("SNoEdit"))->setText(QStringLiteral("S-77"));
        sheet.edit(QStringLiteral("Tool1BlockDistanceEdit"))->setText(QStringLiteral("4"));
    });
    // The same sheet the next time, with what was typed; the job's fields are taken afresh.
    CurrentJob->PlateObject()->BorderType = 3;
    openSheet([](TProjectDlg& sheet) {
        EXPECT_EQ(sheet.edit(QStringLiteral("SNoEdit"))->text(), QStringLiteral("S-77"));
        EXPECT_EQ(sheet.edit(QStringLiteral("Tool1BlockDistanceEdit"))->text(), QStringLiteral("4"));
        // Border type 3 is neither of the two shapes, so both buttons must be off, including the
        // rectangle button that was on the first time.
        EXPECT_FALSE(sheet.RectRadioButton->isChecked());
        EXPECT_FALSE(sheet.ElliRadioButton->isChecked());
        int runs = 0;
        // Replaces the action with a counter, so that the click can be checked without opening
        // another dialog on top of the sheet.
        sheet.setDimensionAction([&runs] { ++runs; });
        ASSERT_TRUE(sheet.DimensionButton->isEnabled());
        sheet.DimensionButton->click();
        EXPECT_EQ(runs, 1);
        // The action refers to the local counter and the sheet outlives this function, so it has
        // to be removed before runs goes out of scope.
        sheet.setDimensionAction({});
    });
}

// Runs the search from the button, so besides the label it checks the message and its caption,
// which the fixture's prompts record.
TEST_F(ProjectSheetWindowTest, AFailedToolSearchForToolTwoSaysSo) {
    // The window's design texts are the German ones.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    openSheet([this](TProjectDlg& sheet) {
        sheet.SearchTool2Button->click();
        // Before the search the label reads "Werkzeug 2: nicht geprüft"; the added "Nr" shows that
        // the failed search rewrote it.
        EXPECT_EQ(sheet.Tool2Label->text(), QStringLiteral("Werkzeug Nr 2: nicht geprüft"));
        EXPECT_EQ(prompts->lastMessage(), QStringLiteral("Es konnte kein passendes Werkzeug gefunden werden!"));
        EXPECT_EQ(prompts->asked().back().caption, QStringLiteral("Werkzeugsuche..."));
    });
}

} // namespace
