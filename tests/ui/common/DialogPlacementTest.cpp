// Dialogs open centred over their window by their inner rectangle, the same at
// every opening.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <vector>

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "settings/dialogs/PrgConfigDialog.h"
#include "ui/common/DialogPlacement.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/ModalScript.h"
#include "ui/ProgramWindowFixture.h"

namespace {

// Tests the bare calculation with fixed rectangles; the window tests below use the same function
// for their expected places. In the first case x is 100 + (800 - 400) / 2 = 300 and y is 100 +
// (600 - 200) / 2 = 300.
TEST(DialogPlacementTest, CentredOverTheWindowAndKeptOnTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        const char* name;
        QRect over;
        QSize size;
        QRect placed;
    } cases[] = {
        {"centred", {100, 100, 800, 600}, {400, 200}, {300, 300, 400, 200}},
        {"held off the right and bottom edges", {1200, 800, 400, 200}, {500, 300}, {1100, 700, 500, 300}},
        {"held off the left and top edges", {-300, -200, 400, 300}, {500, 400}, {0, 0, 500, 400}},
        {"larger than the screen keeps its corner on it", {0, 0, 1600, 1000}, {2000, 1200}, {0, 0, 2000, 1200}},
    };
    // In the second case centring gives (1150, 750), but 1150 + 500 passes 1600 and 750 + 300
    // passes 1000, so the place moves back to (1100, 700). The last case would start at (-200,
    // -100) and is held at (0, 0) with its size unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(ui::centredDialogRect(c.over, c.size, screen), c.placed) << c.name;
}

class DialogPlacementWindowTest : public uitest::ProgramWindowFixture {};

TEST_F(DialogPlacementWindowTest, ADialogOpensAtTheSamePlaceEachTime) {
    QAction* info = window->InfoMenuItem;
    std::vector<QRect> places;
    for (int i = 0; i < 3; ++i) {
        // Made anew for each opening, and armed before the trigger, which does not return until
        // the modal dialog has closed.
        uitest::ModalScript script;
        script.on<QDialog>([&](QDialog* d) {
            places.push_back(d->geometry());
            d->reject();
        });
        info->trigger();
        ASSERT_TRUE(script.answered());
        ASSERT_FALSE(script.timedOut());
    }
    ASSERT_EQ(places.size(), 3u);
    const QRect available = window->screen()->availableGeometry();
    // The first place is checked against the calculation, the other two against the first, so a
    // drift between openings shows.
    EXPECT_EQ(places[0], ui::centredDialogRect(window->geometry(), places[0].size(), available));
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
}

TEST_F(DialogPlacementWindowTest, AMessageBoxRaisedFromADialogIsCentredOverItWithItsWrappedText) {
    UserData.Rights = settings::allRights(true);
    ProgramOptions->Language = language::kEnglish;
    ApplyLanguage();
    // The fixture's scripted prompts would answer without a window; this service shows a real
    // message box to measure. The old one is kept to be put back.
    std::unique_ptr<platform::PromptService> scripted =
        platform::setPromptService(std::make_unique<platform::WidgetPromptService>());
    // Options > Configuration, Language, Deutsch, OK: the note that the language is stored.
    QRect manager, box;
    QWidget* boxParent = nullptr;
    // The three answers nest: the configuration's click waits while the language dialog is open,
    // and its OK waits for the note. All are armed beforehand, each for its own window type.
    uitest::ModalScript configuration, language, note;
    note.on<QMessageBox>([&](QMessageBox* shown) {
        box = shown->geometry();
        boxParent = shown->parentWidget();
        shown->accept();
    });
    language.on<TLanguagePropertyDialog>([](TLanguagePropertyDialog* d) {
        d->Buttons[size_t(language::kGerman)]->setChecked(true);
        d->OKButton->click();
    });
    configuration.on<TPrgConfigDialog>([&](TPrgConfigDialog* d) {
        manager = d->geometry();
        const int node = settings::configNodeIndex(settings::ConfigNode::Language, d->logic().machineCount);
        // A failure here leaves only the lambda, with the dialog still open; the script's time-out
        // then closes it.
        ASSERT_TRUE(d->itemAt(node));
        d->tree()->setCurrentItem(d->itemAt(node));
        d->propertyButton()->click();
        d->reject();
    });
    window->Konfirguration1->trigger();
    // Put back before the assertions, so an early exit cannot leave the widget service installed.
    platform::setPromptService(std::move(scripted));
    ASSERT_TRUE(note.answered());
    EXPECT_FALSE(configuration.timedOut() || language.timedOut() || note.timedOut());
    EXPECT_EQ(ProgramOptions->Language, language::kGerman);
    EXPECT_EQ(boxParent, PrgConfigDialog);
    ASSERT_FALSE(box.isEmpty());
    // The box is centred over the configuration dialog, not the main window, using the size it had
    // on screen.
    EXPECT_EQ(box, ui::centredDialogRect(manager, box.size(), window->screen()->availableGeometry()));
}

} // namespace
