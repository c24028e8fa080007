// The saved state as File > Open, File > Exit and an unattended job's keeping
// aside see it after a move by the keys, the mouse's edits and a mere look.
#include <QApplication>
#include <QLabel>
#include <QtTest/QTest>
#include <functional>

#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/files/KeptPlate.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/common/Globals.h"

namespace {

class SavedStateTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        folder = testsupport::makeTempFolder(QStringLiteral("saved"));
    }
    // A plate with one box, written by File > Save under its own name.
    void savedPlate() {
        if (CurrentSelection) CurrentSelection->DeselectAll();
        while (CurrentJob->Count() > 1)
            CurrentJob->DeleteObject(1);
        box = uitest::addDefaultRectangle(2000, 2000, 4000, 4000);
        CurrentJob->FileName = folder + QStringLiteral("/plate.bxf");
        ASSERT_TRUE(window->Speichern2Click());
        ASSERT_TRUE(CurrentJob->Saved);
        window->Zeichenflaeche->repaint();
    }
    void clickBox() {
        QTest::mouseClick(window->Zeichenflaeche, Qt::LeftButton, Qt::NoModifier, onSurface(3000, 3000));
    }
    // Whether File > Open asks to save first (cancelled either way).
    bool openAsks() {
        prompts->clear();
        prompts->answer(platform::PromptResult::Cancel);
        prompts->answerFile(QString());
        window->OpenTBXItem->trigger();
        const bool asked = prompts->messageCount() > 0;
        prompts->clear();
        return asked;
    }
    // Whether File > Exit asks (cancelled); a window that closed is shown again.
    bool exitAsks() {
        prompts->clear();
        prompts->answer(platform::PromptResult::Cancel);
        window->close();
        const bool asked = prompts->messageCount() > 0;
        if (!window->isVisible()) {
            ProgramClosing = false;
            window->show();
        }
        prompts->clear();
        return asked;
    }
    // Whether an unattended job would keep the plate aside before replacing it.
    bool keptAside() {
        const model::KeptPlate kept = model::keepUnsavedPlate(*CurrentJob, folder + QStringLiteral("/aside"));
        EXPECT_TRUE(kept.ok);
        return !kept.path.isEmpty();
    }

    QString folder;
    TQVObject* box = nullptr;
};

TEST_F(SavedStateTest, AMoveByTheKeysIsAChangeAndALookIsNone) {
    struct Command {
        const char* what;
        bool changes;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"three presses of Down", true,
         [this] {
             clickBox();
             window->Zeichenflaeche->setFocus();
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(window->Zeichenflaeche, Qt::Key_Down);
         }},
        {"a drag with the mouse", true,
         [this] {
             clickBox();
             drag(onSurface(3000, 3000), onSurface(3000, 3000) + QPoint(40, 20));
         }},
        {"a click that selects", false, [this] { clickBox(); }},
        {"zoom in", false, [this] { window->ZoomInTBXItem->trigger(); }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        savedPlate();
        c.run();
        window->Zeichenflaeche->repaint();
        EXPECT_EQ(keptAside(), c.changes);
        EXPECT_EQ(exitAsks(), c.changes);
        EXPECT_EQ(openAsks(), c.changes);
        if (c.changes) {
            // Saved again, it is no change any more.
            ASSERT_TRUE(window->Speichern2Click());
            EXPECT_FALSE(exitAsks());
        }
    }
}

// A move by the keys shows the selection's new corners in the status bar, as a drag does.
TEST_F(SavedStateTest, TheStatusBarFollowsAMoveByTheKeys) {
    savedPlate();
    clickBox();
    const QString before = window->statusPanel(1)->text();
    window->Zeichenflaeche->setFocus();
    QTest::keyClick(window->Zeichenflaeche, Qt::Key_Down);
    const QString once = window->statusPanel(1)->text();
    QTest::keyClick(window->Zeichenflaeche, Qt::Key_Down);
    const QString twice = window->statusPanel(1)->text();
    EXPECT_TRUE(twice.startsWith(u'(')) << twice.toStdString();
    EXPECT_NE(before, once);
    EXPECT_NE(once, twice);
    EXPECT_EQ(box->BoxTop, 2000 + 2 * ProgramOptions->SStepY);
}

} // namespace
