#include "ui/mainwindow/MenuCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "render/RenderOptions.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/ProgramWindowFixture.h"

namespace {

using settings::UserRight;

class MenuCommandsTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        ui::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        prompts->clear();
    }
    void TearDown() override {
        ui::setUrlOpener(nullptr);
        ProgramWindowFixture::TearDown();
    }
    static void setRight(UserRight right, bool on) { UserData.Rights[int(right)] = on; }

    QList<QUrl> opened;
};

TEST_F(MenuCommandsTest, CommandsCheckTheirRightAndTheSelectionFirst) {
    struct Case {
        QAction* action;
        std::optional<UserRight> right;
        bool selection;
    };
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
    const int32_t id = CurrentJob->NewGroupId();
    auto block = std::make_unique<TQVObject>();
    TQVJob::CopyObject(DefaultObject, block.get());
    block->Kind = qokTextBlock;
    block->GroupId = id;
    block->FlagSet = TextFlag;
    block->Part.edit().Lines = QStringList{QStringLiteral("AV")};
    block->Part.edit().FontHeight = 900;
    block->TrueType = 0;
    CurrentJob->AddObject(std::move(block));
    for (int i = 1; i <= 2; ++i) {
        auto ch = std::make_unique<TQVObject>();
        ch->Kind = qokCharacter;
        ch->GroupId = id;
        ch->GroupIndex = i;
        ch->Part.edit().FontName = CurrentJob->Items(1)->Part->FontName;
        ch->Part.edit().FontHeight = 900;
        ch->TrueType = 0;
        ch->Part.edit().CharacterSpacing = 1.0;
        ch->AddLine(QStringLiteral("AV").mid(i - 1, 1));
        CurrentJob->AddObject(std::move(ch));
    }
    ProgramOptions->Kerning = false;
    window->KerningTBXItem->trigger();
    // The geometry is built before the command returns; the option is as it was.
    EXPECT_GT(CurrentJob->Items(2)->PointCount(), 0);
    EXPECT_FALSE(render::kerningOn());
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
    for (bool option : {false, true, false}) {
        SCOPED_TRACE(option);
        ProgramOptions->Kerning = option;
        ui::callHook(ui::mainWindowHooks().showKerningOption); // as the options dialog's OK shows it
        EXPECT_FALSE(off->isChecked() || off->isDown());
        EXPECT_EQ(on->isChecked(), option);
        for (const auto& use : {std::function<void()>([&] { QTest::mouseClick(off, Qt::LeftButton); }),
                                std::function<void()>([&] { window->UndoKerningTBXItem->trigger(); })}) {
            use();
            EXPECT_FALSE(ProgramOptions->Kerning);
            EXPECT_FALSE(off->isChecked() || off->isDown());
            EXPECT_FALSE(on->isChecked());
        }
        ProgramOptions->Kerning = option;
        QTest::mouseClick(on, Qt::LeftButton);
        EXPECT_EQ(ProgramOptions->Kerning, option) << "the command kerns once and keeps the option";
        EXPECT_EQ(on->isChecked(), option);
        EXPECT_FALSE(off->isChecked() || off->isDown());
    }
}

TEST_F(MenuCommandsTest, HelpOpensTheProgramsPdfAndTheMakersPages) {
    window->TBItem17->trigger();
    window->TBItem18->trigger();
    window->TBItem16->trigger();
    ASSERT_EQ(opened.size(), 3);
    const QString language = GetLanguageText(267);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("/linkcenter/") + language +
                                              QStringLiteral("/quorvel98.htm")));
    EXPECT_TRUE(opened[1].toString().endsWith(QStringLiteral("/linkcenter/") + language +
                                              QStringLiteral("/custcenter.htm")));
    EXPECT_EQ(opened[2].scheme(), QStringLiteral("https"));

    const QString help = platform::programFolder() + QStringLiteral("/help.pdf");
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
