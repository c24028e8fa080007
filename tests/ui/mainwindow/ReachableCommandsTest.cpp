// Commands whose work is done elsewhere must be reachable: each sits in its
// menu, pop-up, toolbar or panel, and opens what it stands for.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "printing/dialogs/PrinterXYOffsetDlg.h"
#include "render/Engrave.h"
#include "settings/dialogs/DisplaySetupWin.h"
#include "settings/dialogs/EditOptWin.h"
#include "settings/machines/EngraverSetupDialog.h"
#include "settings/machines/GravParaWin.h"
#include "settings/machines/GravPropWin.h"
#include "settings/machines/Laserparameter.h"
#include "settings/dialogs/PrgConfigDialog.h"
#include "settings/ProgramOption.h"
#include "settings/dialogs/StandardWin.h"
#include "settings/UserData.h"
#include "settings/dialogs/UsrManWin.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/ImportCommand.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/surface/ObjectListWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/plate/PlateDialog.h"
#include "ui/output/PrintPanel.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/UiFixture.h"

namespace {

using settings::UserRight;

// Fixture for tests that start commands from their menus, toolbars and buttons and look at what
// opens. Several dialogs are global pointers that stay null until a first opening, so tests read
// them after the command and also check them against null; otherwise two null pointers would pass
// as a match.
class ReachableCommandsTest : public uitest::ProgramWindowFixture {
  protected:
    // The actions of a menu or toolbar, a separator as null.
    static QList<QAction*> items(const QList<QAction*>& actions) {
        // A separator is an action of its own that a test has no name for. Turning it into null
        // keeps its position, so an expected list can state the grouping as well as the order.
        QList<QAction*> out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? nullptr : a);
        return out;
    }
    // Runs `trigger`; returns the modal dialog it opened, closed with Cancel.
    static QDialog* modalOf(const std::function<void()>& trigger) {
        // Stays null when no modal dialog is active as the timer fires, so a null result means
        // that the command opened none.
        QDialog* seen = nullptr;
        // Queued before the trigger runs, because a modal dialog blocks the trigger until it is
        // closed. The dialog's event loop fires the timer, which notes the dialog and rejects it
        // so that the trigger can return.
        QTimer::singleShot(0, [&seen] {
            seen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (seen) seen->reject();
        });
        trigger();
        return seen;
    }
    // A fixed text block of two letters.
    static TQVObject* textBlock() { return uitest::addTwoLetterBlock(TextFlag); }
};

// Compares the actions themselves, not their captions, so a different action with the same text
// would fail. The later part checks single properties of the New button, the matrix entry and a
// few hidden items.
TEST_F(ReachableCommandsTest, EachPlaceHoldsItsCommandsInOrder) {
    TForm1& w = *window;
    struct Case {
        const char* place;
        QList<QAction*> actual;
        QList<QAction*> expected;
    };
    // The members of w are read as the table is built, which works because these actions already
    // exist once the main window does.
    const Case cases[] = {
        {"object pop-up",
         items(w.ObjectPopupMenu->actions()),
         {w.DeleteObjPMenuItem, nullptr, w.InsertObjPMenuItem, w.CopyObjPMenuItem, w.CutObjPMenuItem, nullptr,
          w.TextEditObjPMenuItem, w.ExtTextEditPopupItem, nullptr, w.VTextEditObjPMenuItem, nullptr,
          w.PropertyObjPMenuItem, nullptr, w.SendObjToBackgroundItem, w.BringObjToFrontItem}},
        {"special functions",
         items(w.EditToolbar->actions()),
         {w.AlignTBXItem, w.TexttoCircleTBXItem, w.CondensingTBXItem, w.KerningTBXItem, w.UndoKerningTBXItem,
          w.ObjPropertiesTBXItem, w.DepthTBXItem, w.GridTBXItem, w.HatchTBXItem}},
        {"New drop-down", items(w.NeuButton->menu()->actions()), {w.Neu2, w.LeeresSchild2, w.NeuesLayout1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(c.actual, c.expected);
        for (QAction* a : c.expected)
            if (a) EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
    }
    // The action itself has no pop-up mode; the button the toolbar made for it does. With
    // MenuButtonPopup a click on the button runs the command, and just the arrow beside it opens
    // the menu.
    auto* newButton = qobject_cast<QToolButton*>(w.DefaultToolbar->widgetForAction(w.NeuButton));
    ASSERT_TRUE(newButton);
    EXPECT_EQ(newButton->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(w.PropertyObjPMenuItem->text(), GetLanguageText(42730));
    EXPECT_EQ(w.TextEditObjPMenuItem->text(), GetLanguageText(95));

    // The matrix tools are shown and hidden from the toolbar popup.
    EXPECT_TRUE(w.TBPopupMenu1->actions().contains(w.MatrixTBItem));
    EXPECT_EQ(w.MatrixTBItem->text(), GetLanguageText(42733));
    // The starting state is read and not assumed, so the checks hold whether the toolbar begins
    // shown or hidden.
    const bool shown = w.MatrixToolbar->isVisible();
    w.MatrixTBItem->trigger();
    EXPECT_EQ(w.MatrixToolbar->isVisible(), !shown);
    // The menu is not really opened here, so its signal is sent by hand. The check mark must agree
    // with the toolbar afterwards.
    emit w.TBPopupMenu1->aboutToShow();
    EXPECT_EQ(w.MatrixTBItem->isChecked(), !shown);

    // Hidden and disabled, whatever the File menu shows.
    EXPECT_FALSE(w.TBItem23->isVisible());
    EXPECT_FALSE(w.TBItem23->isEnabled());
    // Only a stored layout shows the developer functions.
    EXPECT_TRUE(w.DebugToolbar->isHidden());
    EXPECT_EQ(w.PrintPanel->XYOffsetCorrButton->text(), GetLanguageText(36250));
}

// Goes through three selections and checks which entries the pop-up enables, then runs the text
// command on the last one.
TEST_F(ReachableCommandsTest, ThePopUpOffersTheTextItemsForTextBlocksOnly) {
    TForm1& w = *window;
    TQVObject* rect = uitest::addDefaultRectangle(5000, 5000, 6000, 6000);
    TQVObject* block = textBlock();
    struct Case {
        const char* name;
        TQVObject* selected;
        bool textItems;
    };
    // Nothing selected leaves the text entries and Cut off, a rectangle enables Cut alone of the
    // three, and a text block enables them all. The text block must stay last, since the command
    // after the loop works on the selection it leaves.
    for (const Case& c : {Case{"nothing", nullptr, false}, Case{"rectangle", rect, false},
                          Case{"text block", block, true}}) {
        SCOPED_TRACE(c.name);
        // Without this the object of the round before would still be selected.
        CurrentSelection->DeselectAll();
        if (c.selected) CurrentSelection->SelectObject(c.selected);
        // The entries are enabled as the menu is about to show, so the signal is sent in place of
        // opening it.
        emit w.ObjectPopupMenu->aboutToShow();
        EXPECT_EQ(w.TextEditObjPMenuItem->isEnabled(), c.textItems);
        EXPECT_EQ(w.ExtTextEditPopupItem->isEnabled(), c.textItems);
        EXPECT_EQ(w.CutObjPMenuItem->isEnabled(), c.selected != nullptr);
    }
    // The pop-up's enabling leaves the Modify menu's entry alone.
    EXPECT_TRUE(w.ExtTextEditObjPMenuItem->isEnabled());

    // "Text ändern" edits the selected block's text in the text entry dialog.
    QDialog* shown = nullptr;
    // Stands in for running the dialog: it notes which one was asked for and returns false at
    // once, so nothing blocks and no timer is needed.
    ObjektSettings->runDialog = [&shown](QDialog& d) {
        shown = &d;
        return false;
    };
    w.TextEditObjPMenuItem->trigger();
    // Texteingabe is read after the command, and the next check rules out that both pointers are
    // null.
    EXPECT_EQ(shown, Texteingabe);
    EXPECT_NE(shown, nullptr);
}

// One menu entry leads to two dialogs: with nothing selected it opens the plate's, with a
// rectangle selected the object's.
TEST_F(ReachableCommandsTest, PropertiesAreTheSelectionsOrElseThePlates) {
    // Both rights are granted so that the selection alone decides which dialog opens.
    UserData.Rights[int(UserRight::EngraveProperties)] = true;
    UserData.Rights[int(UserRight::PlateOptions)] = true;
    // Read after the command: the dialogs are made at the first opening of one of them.
    QDialog* const plate = modalOf([&] { window->PropertyObjPMenuItem->trigger(); });
    EXPECT_EQ(plate, PlateDialog);
    EXPECT_NE(plate, nullptr);
    CurrentSelection->SelectObject(uitest::addDefaultRectangle(5000, 5000, 6000, 6000));
    EXPECT_EQ(modalOf([&] { window->PropertyObjPMenuItem->trigger(); }), GravPropWin);
    // Neither opening may have put up a message, such as a refusal, on the way.
    EXPECT_EQ(prompts->messageCount(), 0);
}

// With the right granted and no selection, the command must end in a single message and leave no
// dialog open.
TEST_F(ReachableCommandsTest, DepthWithNothingSelectedSaysSo) {
    UserData.Rights[int(UserRight::MultiPass)] = true;
    window->DepthTBXItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(7));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The same button opens a different dialog depending on the job's output device: 0 gives the
// engraver's set-up, 1 the laser parameters.
TEST_F(ReachableCommandsTest, PrinterSettingsOpenTheSetUpOfTheJobsDevice) {
    // The dialogs are made at the first opening of one of them.
    struct Case {
        uint8_t device;
        // A function and not a pointer: the table is built while the dialogs may not exist yet,
        // and a stored pointer would keep that null.
        QDialog* (*dialog)();
    };
    for (const Case& c : {Case{0, []() -> QDialog* { return EngraverSetupDialog; }},
                          Case{1, []() -> QDialog* { return Laserparameter; }}}) {
        SCOPED_TRACE(int(c.device));
        CurrentJob->OutputDevice = c.device;
        QDialog* const shown = modalOf([&] { window->PrintPanel->PrinterSetupButton->click(); });
        ASSERT_NE(c.dialog(), nullptr);
        EXPECT_EQ(shown, c.dialog());
    }
}

// Checks first that the dialogs do not exist after the start, then opens each from its menu entry.
// The language is changed once before they are made and once after, so both their creation and
// their later update are covered.
TEST_F(ReachableCommandsTest, TheOptionsMenuMakesItsDialogsAtTheFirstOpeningInTheLanguageThen) {
    EXPECT_EQ(PrgConfigDialog, nullptr) << "not made while the program starts";
    EXPECT_EQ(UsrManWin, nullptr);
    EXPECT_EQ(PlateDialog, nullptr);
    // All rights are granted so that no entry is held back for lack of one.
    UserData.Rights = settings::allRights(true);
    // Switched before any of them is made: they come up in the language chosen.
    ProgramOptions->Language = language::kEnglish;
    ApplyLanguage();
    struct Case {
        QAction* item;
        QDialog* (*dialog)();
    };
    const TForm1& w = *window;
    // Each entry must sit in the Options menu and open its own dialog. The grid action is the same
    // one that the special functions toolbar holds.
    for (const Case& c : {Case{w.Konfirguration1, []() -> QDialog* { return PrgConfigDialog; }},
                          Case{w.Anzeige1, []() -> QDialog* { return DisplaySetupWin; }},
                          Case{w.GridTBXItem, []() -> QDialog* { return EditOptWin; }},
                          Case{w.PlateSettingsMenuItem, []() -> QDialog* { return PlateDialog; }},
                          Case{w.LaserParameterItem, []() -> QDialog* { return Laserparameter; }},
                          Case{w.EngraveParamterTXBItem, []() -> QDialog* { return GravParaWin; }},
                          Case{w.ObjectSettings, []() -> QDialog* { return StandardWin; }}}) {
        SCOPED_TRACE(c.item->text().toStdString());
        EXPECT_TRUE(w.OptionsMenu->actions().contains(c.item));
        QDialog* const shown = modalOf([&] { c.item->trigger(); });
        ASSERT_NE(c.dialog(), nullptr);
        EXPECT_EQ(shown, c.dialog());
        // The main window is the parent, so Qt deletes the dialog along with it.
        EXPECT_EQ(shown->parent(), window.get());
    }
    EXPECT_EQ(PrgConfigDialog->windowTitle(), QStringLiteral("Configuration manager"));
    // The user manager of the manager's node "Users" comes with them.
    ASSERT_TRUE(UsrManWin);
    // No entry in the table opens this window, so its existence shows that it was made together
    // with the others.
    EXPECT_EQ(UsrManWin->parent(), window.get());
    // Made once: a second opening shows the same dialog.
    QDialog* const first = PrgConfigDialog;
    EXPECT_EQ(modalOf([&] { w.Konfirguration1->trigger(); }), first);
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    // The dialog already exists at this switch and must change its title without being made again.
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Konfigurationsmanager"));
}

// Runs the dialog twice with the same change, first cancelled and then confirmed, and compares
// what the job holds afterwards.
TEST_F(ReachableCommandsTest, ShiftingThePrintAreaStoresTheOffsetsOnOkOnly) {
    CurrentJob->PrintLayout.PrinterOffsetX = 100;
    CurrentJob->PrintLayout.PrinterOffsetY = -50;
    // Cancel has to come first: it must leave 100 in the job, and the second round expects the
    // dialog to start from 100 again. After OK the stored value is 300.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The click below blocks while the dialog is open, so moving the slider and closing the
        // dialog is queued beforehand.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<TPrinterXYOffsetDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->XTrackBar->value(), 100);
            dialog->XTrackBar->setValue(300);
            (ok ? dialog->OKButton : dialog->CancelButton)->click();
        });
        window->PrintPanel->XYOffsetCorrButton->click();
        EXPECT_EQ(CurrentJob->PrintLayout.PrinterOffsetX, ok ? 300 : 100);
        // The Y slider is not touched, so the negative offset must come through both rounds
        // unchanged.
        EXPECT_EQ(CurrentJob->PrintLayout.PrinterOffsetY, -50);
    }
}

// Covers two tools of the developer toolbar: the buttons that shift the tool width by one step,
// and the button that shows and hides the object list.
TEST_F(ReachableCommandsTest, TheDeveloperToolbarShowsTheObjectListAndShiftsTheToolWidth) {
    TForm1& w = *window;
    TQVObject* rect = uitest::addDefaultRectangle(5000, 5000, 6000, 6000);
    // The point serves as a marker. A width change that has the drawing built again clears the
    // object's points, so the count drops from 1 to 0; if it stayed at 1, the old drawing would
    // still be in use.
    rect->AddPoint(1, 1, 1);
    // The label is compared with the plate's own width plus the offset, so the test does not
    // depend on a fixed default.
    const int32_t width = CurrentJob->PlateObject()->EngravingParameters->ToolWidth;
    w.DebugToolbar->findChild<QAction*>(QStringLiteral("SpeedButton3"))->trigger();
    EXPECT_EQ(Engrave->ToolWidthOffset, 1);
    EXPECT_EQ(w.DebugToolWidthLabel->text(), QString::number(width + 1));
    EXPECT_EQ(rect->PointCount(), 0); // the drawing is built again
    // The opposite button takes the step back, from 1 to 0.
    w.DebugToolbar->findChild<QAction*>(QStringLiteral("SpeedButton4"))->trigger();
    EXPECT_EQ(Engrave->ToolWidthOffset, 0);

    EXPECT_EQ(DebugFenster, nullptr) << "made at its first showing, not at the start";
    w.ObjectListButton->trigger();
    ASSERT_TRUE(DebugFenster);
    EXPECT_EQ(DebugFenster->parent(), window.get());
    EXPECT_TRUE(DebugFenster->isVisible());
    // A second trigger hides the window but does not delete it, which is why the pointer can still
    // be used.
    w.ObjectListButton->trigger();
    EXPECT_FALSE(DebugFenster->isVisible());
    // Closing the window itself releases the button.
    w.ObjectListButton->trigger();
    // Here the window is closed directly and not through its button, so the button has to learn of
    // it. If it stayed checked, the next click would try to hide a window that is already gone
    // from view.
    DebugFenster->close();
    EXPECT_FALSE(w.ObjectListButton->isChecked());
}

// The import writes its protocol into the object list window. That window does not exist yet, so
// the import has to make it, but without showing it to the user.
TEST_F(ReachableCommandsTest, AnEpsImportsProtocolWaitsInTheObjectListWindowMadeForIt) {
    ASSERT_EQ(DebugFenster, nullptr);
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("eps"))).filePath(QStringLiteral("line.eps"));
    QFile eps(path);
    ASSERT_TRUE(eps.open(QIODevice::WriteOnly));
    // A minimal drawing: a bounding box of 100 by 100 points and one horizontal line of 36 points,
    // which is half an inch.
    eps.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
              "newpath 0 9 moveto 36 9 lineto stroke\nshowpage\n");
    eps.close();
    ASSERT_TRUE(ui::ImportEps(path)) << prompts->lastMessage().toStdString();
    ASSERT_TRUE(DebugFenster);
    EXPECT_EQ(DebugFenster->parent(), window.get());
    // Existing and visible are separate here: the window is there to hold the text, and the user
    // opens it when wanted.
    EXPECT_FALSE(DebugFenster->isVisible());
    EXPECT_FALSE(DebugFenster->EpsProtocol->toPlainText().isEmpty());
}

// Starts the command on a job that holds a rectangle, so that an emptied job can be told from an
// untouched one.
TEST_F(ReachableCommandsTest, TheNewDropDownMakesAnEmptyPlateAndAsksForItsSettings) {
    uitest::addDefaultRectangle(5000, 5000, 6000, 6000);
    // Marked after the rectangle is added, so the job does not count as changed when the command
    // replaces it.
    CurrentJob->MarkSaved();
    UserData.Rights[int(UserRight::PlateOptions)] = true;
    // The new plate's settings follow at once.
    QDialog* const shown = modalOf([&] { window->LeeresSchild2->trigger(); });
    EXPECT_EQ(shown, PlateDialog);
    EXPECT_NE(shown, nullptr);
    // The plate itself counts as an object, so 1 means that the rectangle is gone and just the
    // plate is left.
    EXPECT_EQ(CurrentJob->Count(), 1);
    // The new plate takes its width from the program options, not from the plate before it.
    EXPECT_EQ(CurrentJob->PlateObject()->Width, ProgramOptions->PlateWidth);
}

// Pastes the same text with the text table off and on. The import dialog may appear in the second
// case alone, and in neither does the job gain an object.
TEST_F(ReachableCommandsTest, PastedTextGoesToTheTextTableImportWhenTheTableIsUsed) {
    for (const bool useTable : {false, true}) {
        SCOPED_TRACE(useTable);
        // Hidden at the start of each round, so that a visible dialog can only come from the paste
        // in that round.
        ConvertTextDialog().hide();
        ProgramOptions->UseTextList = useTable;
        // Two lines of two fields each, which has the shape of a small table.
        QApplication::clipboard()->setText(QStringLiteral("a;b\nc;d"));
        window->PasteTBXItem->trigger();
        EXPECT_EQ(ConvertTextDialog().isVisible(), useTable);
        EXPECT_EQ(CurrentJob->Count(), 1); // no object comes of text
    }
    // The last round leaves the dialog open, so it is hidden again before the test ends.
    ConvertTextDialog().hide();
}

} // namespace
