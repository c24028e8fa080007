/*
 * Opens the send dialog modally and checks that its values reach ProgramOptions on OK and are
 * dropped on Cancel and Escape. Since showSendForm blocks, each case first calls answer, which
 * queues a step that runs inside the dialog's event loop, checks the starting values, changes them
 * and leaves. The order matters: answer must come before the showSendForm it belongs to.
 */
#include "ui/output/SendForm.h"
#include "language/LanguageText.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

class SendFormTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        const QString folder = testsupport::makeTempFolder(QStringLiteral("sendform"));
        TOptionPaths paths;
        paths.ProgramFolder = folder + QStringLiteral("/program");
        paths.UserDataRoot = folder + QStringLiteral("/user");
        paths.DocumentsFolder = folder + QStringLiteral("/documents");
        QDir().mkpath(paths.ProgramFolder);
        settings::createProgramOptions(paths);
        // Copies and port get different numbers, so two spin edits wired the wrong way round would
        // fail the checks in answer.
        ProgramOptions->SpoolerCom = 3;
        ProgramOptions->SpoolerCopies = 2;
        ProgramOptions->Protocol = 2;
        CurrentJob->PlateCount = 12;
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    // Changes the spin edits of the shown dialog, then leaves it by the given way.
    static void answer(const std::function<void(TSendForm*)>& leave) {
        // The function is captured by value because the timer fires after answer has returned,
        // when a reference to the caller's temporary would dangle.
        QTimer::singleShot(0, [leave] {
            auto* form = qobject_cast<TSendForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            // Every opening must start from 2 and 3. The later openings thus also prove that the
            // earlier cancelled edits of 7 and 5 were not kept.
            EXPECT_EQ(form->SpinEdit1->value(), 2);
            EXPECT_EQ(form->SpinEdit2->value(), 3);
            EXPECT_EQ(form->NoOfPlates->text(), QStringLiteral("12"));
            EXPECT_EQ(form->windowTitle(), GetLanguageText(52080));
            form->SpinEdit1->setValue(7);
            form->SpinEdit2->setValue(5);
            leave(form);
        });
    }
};

TEST_F(SendFormTest, OkTakesTheValuesCancelAndEscapeLeaveTheOptions) {
    answer([](TSendForm* f) { f->Cancel->click(); });
    EXPECT_FALSE(ui::showSendForm(nullptr));
    answer([](TSendForm* f) {
        // sendEvent delivers the key straight to the form and returns when it is handled, so the
        // test does not depend on which widget has the focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f, &escape);
    });
    EXPECT_FALSE(ui::showSendForm(nullptr));
    EXPECT_EQ(ProgramOptions->SpoolerCopies, 2);
    EXPECT_EQ(ProgramOptions->SpoolerCom, 3);

    // OK comes last because it changes the options, and answer expects the original values at each
    // opening.
    answer([](TSendForm* f) { f->OKButton->click(); });
    EXPECT_TRUE(ui::showSendForm(nullptr));
    EXPECT_EQ(ProgramOptions->SpoolerCopies, 7);
    EXPECT_EQ(ProgramOptions->SpoolerCom, 5);
}

} // namespace
