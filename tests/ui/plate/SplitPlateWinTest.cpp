/*
 * Opens the real modal window through ui::showSplitPlateWin and checks that OK hands its boxes to
 * the caller's choice, while Cancel returns false and leaves the choice as it was.
 */
#include "ui/plate/SplitPlateWin.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the modal window once it is shown: the graphic box as given, then OK or Cancel.
void answerWindow(bool cutGraphics, bool ok) {
    // Has to be queued before the window opens, because the call that shows it blocks; the modal
    // event loop then runs this answer.
    QTimer::singleShot(0, [=] {
        auto* win = qobject_cast<TSplitPlateWin*>(QApplication::activeModalWidget());
        ASSERT_NE(win, nullptr);
        EXPECT_FALSE(win->SplitCharCheckBox->isEnabled());
        EXPECT_FALSE(win->SplitGraphicCheckBox->isChecked());
        win->SplitGraphicCheckBox->setChecked(cutGraphics);
        (ok ? win->OKButton : win->CancelButton)->click();
    });
}

TEST(SplitPlateWinTest, OkGivesTheBoxesCancelStopsTheOutput) {
    machine::SplitPlateChoice choice;
    answerWindow(true, true);
    EXPECT_TRUE(ui::showSplitPlateWin(nullptr, choice));
    EXPECT_TRUE(choice.cutGraphics);
    EXPECT_FALSE(choice.cutCharacters);

    machine::SplitPlateChoice untouched;
    answerWindow(true, false);
    EXPECT_FALSE(ui::showSplitPlateWin(nullptr, untouched));
    EXPECT_FALSE(untouched.cutGraphics);
}

} // namespace
