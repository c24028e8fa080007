/*
 * Fires the main window's menu and tool-panel actions and checks what they leave behind: messages,
 * the kerning option, how the panel buttons are drawn and which addresses were opened. The fixture
 * supplies the window and a scripted prompt service whose messages can be read back; an opener
 * that only records takes the place of the real one. Rights, program options, the current job and
 * its selection are globals that the tests write directly before a command, so the order of those
 * writes and the trigger matters.
 */
#include "ui/mainwindow/MenuCommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "render/RenderOptions.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/EngravingTextBlock.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/ProgramWindowFixture.h"

namespace {

using settings::UserRight;

class MenuCommandsTest : public uitest::ProgramWindowFixture {
  protected:
    // A fatal assertion in the base set-up returns only from the base function, hence the check
    // before anything here relies on the window. The prompts are emptied last, so a test counts
    // only messages that come after set-up.
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // The lambda reports success and stores the address in this test object, so it must not
        // outlive the test; TearDown takes it out again.
        ui::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        prompts->clear();
    }
    void TearDown() override {
        // Removed before the base tears down, so nothing later can call into a test object that is
        // gone.
        ui::setUrlOpener(nullptr);
        ProgramWindowFixture::TearDown();
    }
    // The enum's integer value is the index into the rights array.
    static void setRight(UserRight right, bool on) { UserData.Rights[int(right)] = on; }
    // A block of engraving-font text, one character object a letter; its group id.
    static int32_t addTextBlock(const QString& text) {
        return testsupport::addEngravingTextBlock(text, 900)->GroupId;
    }

    QList<QUrl> opened;
};

TEST_F(MenuCommandsTest, CommandsCheckTheirRightAndTheSelectionFirst) {
    struct Case {
        QAction* action;
        std::optional<UserRight> right;
        bool selection;
    };
    // Nothing is selected on the plate in this test. Hatch therefore has to complain even with its
    // right granted, while the other three must stay silent.
    const Case cases[] = {
        {window->CondensingTBXItem, UserRight::Condensing, false},
        {window->KerningTBXItem, UserRight::Kerning, false},
        {window->HatchTBXItem, UserRight::Fill, true},
        {window->UndoKerningTBXItem, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        if (c.right) {
            setRight(*c.right, false);
            prompts->clear();
            c.action->trigger();
            EXPECT_EQ(prompts->lastMessage(), GetLanguageText(225));
            // Given back before the second half; otherwise the missing right would answer again
            // and hide the check on the selection.
            setRight(*c.right, true);
        }
        prompts->clear();
        c.action->trigger();
        if (c.selection)
            EXPECT_EQ(prompts->lastMessage(), GetLanguageText(7));
        else
            EXPECT_EQ(prompts->messageCount(), 0);
    }
}

TEST_F(MenuCommandsTest, KerningBuildsOnceAndKeepsTheOptionWhileUndoTurnsItOff) {
    addTextBlock(QStringLiteral("AV"));
    ProgramOptions->Kerning = false;
    window->KerningTBXItem->trigger();
    // The geometry is built before the command returns; the option is as it was.
    EXPECT_GT(CurrentJob->Items(2)->PointCount(), 0);
    EXPECT_FALSE(render::kerningOn());
    // The same command with the option on: together with the run above this shows that it keeps
    // either value instead of forcing one.
    ProgramOptions->Kerning = true;
    window->KerningTBXItem->trigger();
    EXPECT_TRUE(render::kerningOn());
    window->UndoKerningTBXItem->trigger();
    EXPECT_FALSE(ProgramOptions->Kerning);
}

// The left tool panel: "Kerning off" is a command, never left drawn pressed, whether from its
// button or its menu item; "Kerning" shows the option, after its own command too.
TEST_F(MenuCommandsTest, KerningOffIsNeverLeftPressedAndKerningShowsTheOption) {
    auto* off = qobject_cast<QToolButton*>(window->EditToolbar->widgetForAction(window->UndoKerningTBXItem));
    auto* on = qobject_cast<QToolButton*>(window->EditToolbar->widgetForAction(window->KerningTBXItem));
    ASSERT_TRUE(off && on);
    // Goes off, on, off, so the button has to follow the option in both directions.
    for (bool option : {false, true, false}) {
        SCOPED_TRACE(option);
        ProgramOptions->Kerning = option;
        ui::callHook(ui::mainWindowHooks().showKerningOption); // as the options dialog's OK shows it
        EXPECT_FALSE(off->isChecked() || off->isDown());
        EXPECT_EQ(on->isChecked(), option);
        for (const auto& use : {std::function<void()>([&] { QTest::mouseClick(off, Qt::LeftButton); }),
                                std::function<void()>([&] { window->UndoKerningTBXItem->trigger(); })}) {
            // The second use meets an option that is already off. With option true the click takes
            // it from true to false, then the menu item from false to false; a command that
            // toggled would turn it on again there.
            use();
            EXPECT_FALSE(ProgramOptions->Kerning);
            EXPECT_FALSE(off->isChecked() || off->isDown());
            EXPECT_FALSE(on->isChecked());
        }
        // The uses above left the option off and the button unchecked. For option true the click
        // starts from an unchecked button and must end with it checked; for false it must end
        // unchecked.
        ProgramOptions->Kerning = option;
        QTest::mouseClick(on, Qt::LeftButton);
        EXPECT_EQ(ProgramOptions->Kerning, option) << "the command kerns once and keeps the option";
        EXPECT_EQ(on->isChecked(), option);
        EXPECT_FALSE(off->isChecked() || off->isDown());
    }
}

// The left tool panel's commands that open a window, from their buttons and their menu items:
// once the window is closed, no button is left drawn down, on or under a pointer that is elsewhere.
TEST_F(MenuCommandsTest, PanelButtonsThatOpenAWindowAreNotLeftDrawnPressed) {
    // With a right missing, a command could answer with a message in place of its window.
    UserData.Rights = settings::allRights(true);
    const int32_t id = addTextBlock(QStringLiteral("AB"));
    LayoutTextBlock(id);
    // Both letters share one group, and the group counts as one selected object.
    CurrentSelection->SelectGroup(id);
    ASSERT_EQ(CurrentSelection->SelectedCount(), 1);
    struct Look : QToolButton {
        static QStyle::State of(QToolButton* b) {
            // The style draws from this state, which includes the hover look that isDown() and
            // isChecked() do not tell.
            QStyleOptionToolButton option;
            static_cast<Look*>(b)->initStyleOption(&option);
            return option.state;
        }
    };
    for (QAction* action : {window->AlignTBXItem, window->TexttoCircleTBXItem, window->ObjPropertiesTBXItem,
                            window->DepthTBXItem, window->GridTBXItem}) {
        auto* button = qobject_cast<QToolButton*>(window->EditToolbar->widgetForAction(action));
        ASSERT_TRUE(button) << action->objectName().toStdString();
        for (bool fromButton : {true, false}) {
            SCOPED_TRACE(action->objectName().toStdString() + (fromButton ? " button" : " menu"));
            // Hides the fixture's list of the same name. It takes the class name of the window
            // that was closed and stays empty if none appeared.
            QString opened;
            // The pointer goes to the window and closes it there, as a user's click on its OK.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) return;
                // Stopped before the pointer moves and the window closes, so events handled
                // meanwhile cannot bring a second tick in here.
                closer.stop();
                opened = QString::fromLatin1(modal->metaObject()->className());
                QTest::mouseMove(modal, modal->rect().center());
                modal->close();
            });
            if (fromButton) QTest::mouseMove(button);
            // Started before the command, because a modal window keeps the call below from
            // returning until it is closed. Ticks that find no modal window yet do nothing and the
            // next one tries again.
            closer.start(10);
            if (fromButton)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                action->trigger();
            // If no window came up the timer is still running.
            closer.stop();
            EXPECT_FALSE(opened.isEmpty()) << "the command opened no window";
            // Gives pending enter, leave and paint events time to arrive before the button is
            // looked at.
            QTest::qWait(20);
            const QStyle::State look = Look::of(button);
            EXPECT_FALSE(button->isDown() || button->isChecked());
            EXPECT_FALSE(look & (QStyle::State_Sunken | QStyle::State_On));
            // Where the pointer ends depends on where the window stood, possibly right over the
            // button. The hover look is therefore compared with the real position, not expected to
            // be off.
            const bool pointerOver = button->rect().contains(button->mapFromGlobal(QCursor::pos()));
            EXPECT_EQ(bool(look & QStyle::State_MouseOver), pointerOver);
            EXPECT_EQ(button->underMouse(), pointerOver);
        }
    }
}

TEST_F(MenuCommandsTest, HelpOpensTheProgramsPdfAndTheMakersPages) {
    window->TBItem17->trigger();
    window->TBItem18->trigger();
    window->TBItem16->trigger();
    ASSERT_EQ(opened.size(), 3);
    // This text serves as the folder name in the address: were it "en", the first page would end
    // in /linkcenter/en/quorvel98.htm.
    const QString language = GetLanguageText(267);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("/linkcenter/") + language +
                                              QStringLiteral("/quorvel98.htm")));
    EXPECT_TRUE(opened[1].toString().endsWith(QStringLiteral("/linkcenter/") + language +
                                              QStringLiteral("/custcenter.htm")));
    EXPECT_EQ(opened[2].scheme(), QStringLiteral("https"));

    const QString help = platform::programFolder() + QStringLiteral("/help.pdf");
    // Whether the PDF lies in the program folder depends on the installation, so both outcomes are
    // covered: the file is opened, or a message names the path that was looked for.
    const bool shipped = QFile::exists(help);
    opened.clear();
    window->Inhalt1->trigger();
    if (shipped) {
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(help));
    } else {
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(prompts->lastMessage().contains(help));
    }
}

} // namespace
