// The main window's last wired entries and the state it shows, driven through
// the window's own commands with scripted prompts.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <array>
#include <functional>
#include <vector>

#include "language/LanguageText.h"
#include "model/DrawnHeights.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextGrid.h"
#include "model/files/PlateFileHeader.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/VariableTextEditorScript.h"
#include "ui/mainwindow/MenuCommands.h"
#include "ui/options/SignPasswordDialog.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/output/PrintPanel.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/rollup/RollUpPanels.h"
#include "ui/text/TextEdit.h"
#include "ui/text/TextTablePanel.h"
#include "ui/text/VTextEingabe.h"

namespace {

using platform::PromptResult;

// Triggers the main window's own actions, buttons and mouse input, then checks the model, the
// controls and what the scripted prompts recorded. Modal dialogs are handled by work queued on a
// zero timer before the triggering call, since that call returns only when the dialog is closed.
// TearDown resets the shared hooks and the output flag that tests change, so they don't reach the
// next test. ShownStateTest further down extends this fixture with an active window and helpers
// that fill the text table and create a variable text bound to its column 1.
class LastCommandsTest : public uitest::ProgramWindowFixture {
  protected:
    // Runs before the base class takes its part down. The hooks set by the tests are lambdas that
    // refer to locals of the test body, so they must not stay in place after it.
    void TearDown() override {
        ui::setUrlOpener(nullptr);
        ui::TPrintPanel::printDialog() = previousPrintDialog_;
        OutputBusy = 0;
        ProgramWindowFixture::TearDown();
    }
    // The modal window a command opens, closed again at once.
    static QDialog* modalOf(const std::function<void()>& trigger, const std::function<void(QDialog*)>& look = {}) {
        QDialog* seen = nullptr;
        QTimer::singleShot(0, [&seen, look] {
            // seen is null when no modal widget is active or it is not a QDialog. look is called
            // even then, so a callback that uses its argument must cope with null.
            seen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (look) look(seen);
            if (seen) seen->reject();
        });
        trigger();
        // By now the command may have destroyed the dialog, so callers compare this pointer with
        // null and don't use it.
        return seen;
    }
    // A text block of two letters with the given flags.
    static TQVObject* textBlock(uint32_t flags) { return uitest::addTwoLetterBlock(flags); }
    // Reads the checked state of the six buttons by index: 0 to 2 are the horizontal choice, 3 to
    // 5 the vertical one, with 0 as left and 5 as bottom. It also expects each button to be
    // enabled, even when nothing is selected.
    std::array<bool, 6> alignmentChecks() const {
        std::array<bool, 6> checks{};
        for (size_t i = 0; i < checks.size(); ++i) {
            EXPECT_TRUE(window->TextAlignButtons[i]->isEnabled()) << i;
            checks[i] = window->TextAlignButtons[i]->isChecked();
        }
        return checks;
    }

  private:
    // Copied when the fixture is constructed, hence before a test body can replace the hook.
    std::function<bool(QPrinter&, QWidget*)> previousPrintDialog_ = ui::TPrintPanel::printDialog();
};

TEST_F(LastCommandsTest, TheAlignmentButtonsChangeTheSelectedBlockAndShowItsAlignment) {
    // Centred on both axes, which is why buttons 1 and 4 are the checked ones in the first
    // expectation.
    TQVObject* block = textBlock(TextFlag | TWXCENTER | TWYCENTER);
    CurrentSelection->SelectObject(block);
    ui::RefreshRollUp();
    EXPECT_EQ(alignmentChecks(), (std::array<bool, 6>{false, true, false, false, true, false}));

    window->TextAlignButtons[0]->trigger(); // left
    // The mask covers the whole horizontal group, so this also proves that the centre flag was
    // cleared and not just that left was set.
    EXPECT_EQ(block->FlagSet & (TWXLEFT | TWXCENTER | TWXRIGHT), TWXLEFT);
    EXPECT_EQ(alignmentChecks(), (std::array<bool, 6>{true, false, false, false, true, false}));
    window->TextAlignButtons[5]->trigger(); // bottom
    EXPECT_EQ(block->FlagSet & (TWYTOP | TWYCENTER | TWYBOTTOM), TWYBOTTOM);
    EXPECT_EQ(alignmentChecks(), (std::array<bool, 6>{true, false, false, false, false, true}));
    // A click on the checked button leaves it checked.
    window->TextAlignButtons[5]->trigger();
    EXPECT_TRUE(window->TextAlignButtons[5]->isChecked());

    CurrentSelection->DeselectAll();
    ui::RefreshRollUp();
    // The empty braces give six false values: with nothing selected, no alignment is shown.
    EXPECT_EQ(alignmentChecks(), (std::array<bool, 6>{}));
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(LastCommandsTest, PrinterSetupChoosesTheJobsPrinterFromTheFileMenu) {
    const QList<QAction*> file = window->FileMenu->actions();
    EXPECT_EQ(file.indexOf(window->Druckereinrichtung2), file.indexOf(window->PrintMenuButton) + 1);
    int shown = 0;
    bool accept = false;
    ui::TPrintPanel::printDialog() = [&](QPrinter&, QWidget*) {
        ++shown;
        return accept;
    };
    // A made-up name shows which path writes: it must survive the cancel and be replaced after the
    // OK.
    CurrentJob->PrinterName = QStringLiteral("gone");
    window->Druckereinrichtung2->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(CurrentJob->PrinterName, QStringLiteral("gone")); // cancelled: nothing changes
    accept = true;
    window->Druckereinrichtung2->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_NE(CurrentJob->PrinterName, QStringLiteral("gone"));
    EXPECT_FALSE(CurrentJob->PrinterName.isEmpty());
}

TEST_F(LastCommandsTest, TheFurtherFunctionsBarImportsOpensTheTableAndTheParameterSets) {
    const QList<QAction*> bar = window->ExtendedToolbar->actions();
    // indexOf gives -1 for an action that is not on the bar. The first check rules that out for
    // the import item, and the rising chain of comparisons then rules it out for the three that
    // follow.
    const auto at = [&bar](QAction* a) { return bar.indexOf(a); };
    ASSERT_GE(at(window->ImportTBXItem), 1); // after the machine button
    EXPECT_LT(at(window->ImportTBXItem), at(window->PrintTBXItem));
    EXPECT_LT(at(window->PrintTBXItem), at(window->TextControlItem));
    EXPECT_LT(at(window->TextControlItem), at(window->PreviewTBXItem));
    EXPECT_EQ(at(window->EngraveParamterTXBItem), bar.size() - 1);

    // All rights are granted first, so that a missing one can't keep the parameter window shut.
    UserData.Rights.fill(true);
    // Clicking the button the bar made for the action covers the button's wiring as well, which
    // triggering the action would pass by.
    auto* parameters = qobject_cast<QToolButton*>(window->ExtendedToolbar->widgetForAction(window->EngraveParamterTXBItem));
    ASSERT_TRUE(parameters);
    EXPECT_NE(modalOf([parameters] { parameters->click(); }), nullptr);
    auto* import = qobject_cast<QToolButton*>(window->ExtendedToolbar->widgetForAction(window->ImportTBXItem));
    ASSERT_TRUE(import);
    import->click(); // the chooser, cancelled
    // No file answer was queued, so the chooser is cancelled; the one recorded choice shows that
    // it was asked exactly once.
    EXPECT_EQ(prompts->fileChoices().size(), 1u);
}

TEST_F(LastCommandsTest, TheTablePanelOpensTheGraphicsFolderOrSaysItIsMissing) {
    QList<QUrl> opened;
    // Records the address and reports success, so the test starts no file manager.
    ui::setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    ASSERT_TRUE(window->ExplorerTBItem);
    EXPECT_TRUE(window->TextFileToolbar->actions().contains(window->ExplorerTBItem));
    const QString graphics = testsupport::makeTempFolder(QStringLiteral("graphics"));
    ProgramOptions->DirGraphic = graphics;
    window->ExplorerTBItem->trigger();
    ASSERT_EQ(opened.size(), 1);
    // Compared as QDir and not as text, so that a different spelling of the same folder, such as a
    // trailing slash, doesn't matter.
    EXPECT_EQ(QDir(opened[0].toLocalFile()), QDir(graphics));
    EXPECT_EQ(prompts->messageCount(), 0);

    ProgramOptions->DirGraphic = graphics + QStringLiteral("/gone");
    window->ExplorerTBItem->trigger();
    // Still 1: the missing folder is noticed before the opener is called, and the message names
    // its path.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(50202).arg(ProgramOptions->DirGraphic));
}

TEST_F(LastCommandsTest, ThePolylinePopUpHasItsTitle) {
    const QList<QAction*> items = window->PolylinePopupMenu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], window->PolylineTitleItem);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], window->ClosePolyline);
    EXPECT_EQ(items[3], window->StopPolyline);
    EXPECT_EQ(window->PolylineTitleItem->text(), GetLanguageText(77));
    EXPECT_FALSE(window->PolylineTitleItem->isEnabled());
}

TEST_F(LastCommandsTest, TheCompactBarHasTheVariableTextToolZoomBackObjectsMaxAndTheTable) {
    TForm1& w = *window;
    EXPECT_EQ(w.SM_VTextItem->actionGroup(), w.SM_MarkItem->actionGroup());
    w.SM_VTextItem->trigger();
    EXPECT_EQ(w.GetToolInUse(), ui::ToolVariableText);
    EXPECT_TRUE(w.SM_VTextItem->isChecked());
    EXPECT_FALSE(w.SM_MarkItem->isChecked());
    w.SM_MarkItem->trigger();
    EXPECT_FALSE(w.SM_VTextItem->isChecked());

    uitest::addDefaultRectangle(1000, 1000, 2000, 1500);
    OutputBusy = 1; // both are refused while an output runs
    // Each of the two commands is tried while busy and then again from the same state: the refused
    // call leaves Zoomed as it was, the repeat flips it.
    w.SM_AllObjMaxButton->trigger();
    EXPECT_FALSE(w.zoomView().Zoomed());
    OutputBusy = 0;
    w.SM_AllObjMaxButton->trigger();
    EXPECT_TRUE(w.zoomView().Zoomed());
    OutputBusy = 1;
    w.SM_ZoomOutButton->trigger();
    EXPECT_TRUE(w.zoomView().Zoomed());
    OutputBusy = 0;
    w.SM_ZoomOutButton->trigger();
    EXPECT_FALSE(w.zoomView().Zoomed());

    for (QAction* a : {w.SM_VTextItem, w.SM_ZoomOutButton, w.SM_AllObjMaxButton, w.SM_TextEdiItem}) {
        EXPECT_TRUE(w.CompactToolBar->actions().contains(a));
        EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
    }
}

TEST_F(LastCommandsTest, TheLockButtonShowsTheLockAndOpensThePasswordDialog) {
    QAction* lock = window->PasswordControlTBItem;
    ASSERT_TRUE(window->PlateInfToolbar->actions().contains(lock));
    EXPECT_EQ(lock->toolTip(), GetLanguageText(50207));
    // QIcon has no equality comparison, so the icon is rendered to an image now and compared with
    // the one rendered after locking.
    const QImage open = lock->icon().pixmap(22, 22).toImage();
    TQVObject* rect = uitest::addDefaultRectangle(1000, 1000, 2000, 1500);
    CurrentSelection->SelectObject(rect);
    // Runs while the password dialog is open, so it has to be queued before the trigger. Both
    // fields get the same word.
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(SignPasswordDialog && SignPasswordDialog->isVisible());
        SignPasswordDialog->ActivatePasswordEdit->setText(QStringLiteral("Tor"));
        SignPasswordDialog->ConfirmPasswordEdit->setText(QStringLiteral("Tor"));
        SignPasswordDialog->OKButton->click();
    });
    lock->trigger();
    ASSERT_EQ(CurrentJob->Locked, 1);
    // The rectangle was selected above, so 0 shows that locking also clears the selection.
    EXPECT_EQ(rect->Selected, 0);
    EXPECT_EQ(lock->toolTip(), GetLanguageText(50206));
    EXPECT_NE(lock->icon().pixmap(22, 22).toImage(), open);
}

TEST_F(LastCommandsTest, OnALockedPlateAPressSaysSoOnce) {
    TQVObject* rect = uitest::addDefaultRectangle(1000, 1000, 3000, 3000);
    // The lock is written straight into the job, past the dialog, so UpdatePlateInfo is called to
    // bring the button in line.
    CurrentJob->Locked = 1;
    window->UpdatePlateInfo();
    EXPECT_EQ(window->PasswordControlTBItem->toolTip(), GetLanguageText(50206));
    for (QAction* tool : {window->MarkTBXItem, window->RectangleTBXItem}) {
        SCOPED_TRACE(tool->objectName().toStdString());
        // Forgets the previous tool's message, so that a count of 1 means one message for this
        // press.
        prompts->clear();
        tool->trigger();
        // The drag starts inside the rectangle, which covers 1000 to 3000 on both axes. Without
        // the lock, the mark tool could move it and the rectangle tool could draw another; the
        // object count and BoxLeft below rule out both.
        drag(onSurface(2000, 2000), onSurface(4000, 4000));
        EXPECT_EQ(prompts->messageCount(), 1);
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41320));
        // The two objects are the plate itself and the rectangle added above.
        EXPECT_EQ(CurrentJob->Count(), 2);
        EXPECT_EQ(rect->BoxLeft, 1000);
    }
}

TEST_F(LastCommandsTest, BarcodePropertiesWithoutABarcodeSaySo) {
    window->BarcodeSettingsItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(50208));
    // A selection without a barcode gets the same treatment as no selection, so the message count
    // goes from 1 to 2.
    CurrentSelection->SelectObject(uitest::addDefaultRectangle(1000, 1000, 2000, 1500));
    window->BarcodeSettingsItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 2);
}

TEST_F(LastCommandsTest, TheToolbarPopUpNamesTheTextTableBarsByTheirCaptions) {
    // Emitted by hand, so that the handlers which prepare the entries run without a pop-up on the
    // screen.
    emit window->TBPopupMenu1->aboutToShow();
    const std::pair<const char*, uint32_t> bars[] = {{"EditTextTBItem", 50209}, {"TextFileTBItem", 50210}};
    for (const auto& [name, text] : bars) {
        // findChild sees only actions that are children of the menu. An action can be shown in a
        // menu and belong to another object, so the fallback goes through the menu's own list.
        auto* item = window->TBPopupMenu1->findChild<QAction*>(QLatin1String(name));
        if (!item)
            for (QAction* a : window->TBPopupMenu1->actions())
                if (a->objectName() == QLatin1String(name)) item = a;
        ASSERT_TRUE(item) << name;
        EXPECT_EQ(item->text(), GetLanguageText(text));
    }
    for (QAction* a : window->TBPopupMenu1->actions())
        EXPECT_FALSE(a->text().endsWith(QLatin1String("Toolbar"))) << a->text().toStdString();
}

TEST_F(LastCommandsTest, TheRollUpStepsAsideWhileAModalWindowIsOpen) {
    ASSERT_TRUE(ObjektSettings);
    ObjektSettings->show();
    ObjektSettings->ShowPanel(1);
    // Remembered to show that hiding and showing the roll-up again doesn't switch its panel.
    const int32_t panel = ObjektSettings->CurrentPanel;
    // Starts as true, so the test fails if the callback never runs.
    bool shownDuring = true;
    QDialog* modal = modalOf([this] { window->InfoMenuItem->trigger(); },
                             [&shownDuring](QDialog*) { shownDuring = ObjektSettings->isVisible(); });
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(shownDuring);
    EXPECT_TRUE(ObjektSettings->isVisible());
    EXPECT_EQ(ObjektSettings->CurrentPanel, panel); // back as it was

    // Hidden before, hidden after.
    ObjektSettings->hide();
    modalOf([this] { window->InfoMenuItem->trigger(); });
    // Guards against a restore that shows the roll-up whatever its state was before the dialog.
    EXPECT_FALSE(ObjektSettings->isVisible());
}

} // namespace

namespace {

// The window as a user sees it while working with a text table.
class ShownStateTest : public LastCommandsTest {
  protected:
    // The tests below depend on focus and mouse input as a user gives them, so they need an active
    // window. A fatal failure here keeps the test body from running.
    void SetUp() override {
        LastCommandsTest::SetUp();
        if (HasFatalFailure()) return;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    static void acceptEditor(const QString& column) { uitest::acceptVariableTextEditor(column); }
    // Makes two columns and one row more than there are values, then writes from row 1 in column
    // 1, leaving row 0 and column 0 alone. Three values give four rows.
    static void fillColumn(const QStringList& values) {
        TextList->reset();
        TextList->setSize(2, int32_t(values.size()) + 1);
        for (int r = 0; r < values.size(); ++r)
            TextList->setCell(1, r + 1, values[r]);
    }
    // Searches downwards, so the variable text with the highest index wins. Index 0 is left out,
    // and null means that there is none; callers assert on it before use.
    static TQVObject* lastVariableText() {
        for (int i = CurrentJob->Count() - 1; i >= 1; --i)
            if (CurrentJob->Items(i)->FlagSet & VariableTextFlag) return CurrentJob->Items(i);
        return nullptr;
    }
    // A variable text bound to column 1, made with the tool by a click at the plate's middle
    // (or at that share of its height).
    TQVObject* variableTextByTool(double down = 0.5) {
        const TQVObject* plate = CurrentJob->PlateObject();
        window->VariableTextTBXItem->trigger();
        // Set up between choosing the tool and clicking, so that the answer is in place before the
        // click creates the text.
        acceptEditor(QStringLiteral("1"));
        QTest::mouseClick(window->Zeichenflaeche, Qt::LeftButton, Qt::NoModifier,
                          onSurface(plate->Width / 2, int32_t(plate->Height * down)));
        return lastVariableText();
    }
};

TEST_F(ShownStateTest, AVariableTextMadeWithTheToolShowsItsHeight) {
    const TQVObject* plate = CurrentJob->PlateObject();
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    // Checks one height in both places that display it: the roll-up's edit field and the window's
    // third data row, including that row's caption.
    const auto shows = [&](int32_t height) {
        const QString text = ui::rollUpLength(height, unit);
        EXPECT_EQ(ObjektSettings->HoeheEdit->text(), text);
        EXPECT_EQ(window->FieldLabels[2]->text(), GetLanguageText(160));
        EXPECT_EQ(window->DataLabels[2]->text(), text);
    };
    struct Case {
        const char* name;
        QPoint from, to; // plate units; the same point for a click
        bool framed;
    };
    const Case cases[] = {
        {"a click", {plate->Width / 2, plate->Height / 3}, {plate->Width / 2, plate->Height / 3}, false},
        {"a frame", {1000, 1000}, {5000, 2500}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->VariableTextTBXItem->trigger();
        acceptEditor(QStringLiteral("1"));
        if (c.framed)
            drag(onSurface(c.from.x(), c.from.y()), onSurface(c.to.x(), c.to.y()));
        else
            QTest::mouseClick(window->Zeichenflaeche, Qt::LeftButton, Qt::NoModifier,
                              onSurface(c.from.x(), c.from.y()));
        TQVObject* text = lastVariableText();
        ASSERT_TRUE(text);
        ASSERT_EQ(text->Selected, 1);
        // A click gives no frame: the text stands one line high in its font until it has values.
        if (c.framed) { // as the drag's pixels give it
            // The frame from (1000, 1000) to (5000, 2500) should give 4000 by 1500. The tolerance
            // of 20 covers what is lost when plate units are turned into whole pixels and back.
            EXPECT_NEAR(text->Height, c.to.y() - c.from.y(), 20);
            EXPECT_NEAR(text->Width, c.to.x() - c.from.x(), 20);
        } else {
            EXPECT_EQ(text->Height, text->Part->FontHeight);
            EXPECT_EQ(text->Width, 0);
        }
        shows(text->Height);
    }

    // With two lines from the table, the unframed text shows the height it is drawn with.
    TQVObject* unframed = CurrentJob->Items(1);
    ASSERT_TRUE(unframed->FlagSet & VariableTextFlag);
    // A single table value: the tab inside it separates the two lines of the same text.
    fillColumn({QStringLiteral("Zeile 1\tZeile 2")});
    window->TransferTextItem->trigger();
    QApplication::processEvents(); // the plate drawn with the values, as the user sees it
    window->MarkTBXItem->trigger();
    CurrentSelection->DeselectAll();
    // The same point as in the click case. The text is found there although its stored width is 0.
    QTest::mouseClick(window->Zeichenflaeche, Qt::LeftButton, Qt::NoModifier,
                      onSurface(plate->Width / 2, plate->Height / 3));
    ASSERT_EQ(unframed->Selected, 1);
    EXPECT_EQ(unframed->Width, 0);
    // One and a half font heights lie between one line and two, so this tells a two-line drawing
    // from a single line without fixing the exact line spacing.
    EXPECT_GT(model::shownHeight(*unframed), unframed->Part->FontHeight * 3 / 2);
    shows(model::shownHeight(*unframed));
    // The drawing shows the height; the text keeps the one it was made with.
    EXPECT_EQ(unframed->Height, unframed->Part->FontHeight);
}

TEST_F(ShownStateTest, ViewingAnotherPlateChangesNothingToSave) {
    // Plate 2's value is three lines: it is drawn higher than plate 1's.
    fillColumn(
        {QStringLiteral("Küche"), QStringLiteral("Zeile 1\tZeile 2\tZeile 3"), QStringLiteral("Flur")});
    TQVObject* text = variableTextByTool();
    ASSERT_TRUE(text);
    window->TransferTextItem->trigger();
    window->MarkTBXItem->trigger();
    // repaint draws at once, while update would only queue it, so plate 1 has been drawn with its
    // value before the heights are read.
    window->Zeichenflaeche->repaint();
    // made is the stored height, which viewing must not touch; plateOne is the drawn height, which
    // follows the current plate's value.
    const int32_t made = text->Height, plateOne = model::shownHeight(*text);

    const QString file = testsupport::makeTempFolder(QStringLiteral("viewed")) + QStringLiteral("/plate.bxf");
    prompts->answerFile(file);
    window->SaveAsJob->trigger();
    ASSERT_TRUE(CurrentJob->Saved());
    // Reads the file afresh on each call. A failed open gives an empty array, which the assertion
    // on saved rules out for the first read.
    const auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray saved = bytes();
    ASSERT_FALSE(saved.isEmpty());

    window->MatrixToolbar->MatrixNextButton->trigger(); // a view of plate 2, no edit
    window->Zeichenflaeche->repaint();
    ASSERT_EQ(CurrentPlateNo, 2);
    // Three lines against one. This proves that plate 2 was really drawn, without which the
    // unchanged file below would prove nothing.
    EXPECT_GT(model::shownHeight(*text), plateOne + plateOne / 2); // plate 2 is what the window shows
    EXPECT_EQ(text->Height, made);
    EXPECT_TRUE(CurrentJob->Saved());
    window->SaveTBXItem->trigger();
    EXPECT_TRUE(CurrentJob->Saved());
    // Byte for byte the same after saving again, so a height that drawing had written into the
    // text would show up here even if Saved() had missed it.
    EXPECT_EQ(bytes(), saved);
}

TEST_F(ShownStateTest, TheMarkToolKeepsTheRollUpForTheSelection) {
    TQVObject* rect = uitest::addDefaultRectangle(1000, 1000, 3000, 2500);
    ObjektSettings->PosSizeButton->click();
    struct Case {
        const char* name;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"a click with the mark tool",
         [this] {
             // The rectangle covers 1000 to 3000 across and 1000 to 2500 down, so (1000, 1700)
             // lies on its left edge.
             QTest::mouseClick(window->Zeichenflaeche, Qt::LeftButton, Qt::NoModifier, onSurface(1000, 1700));
         }},
        {"Edit > Select all", [this] { window->SelectAllMenuItem->trigger(); }},
    };
    // From the rectangle's corners: 3000 - 1000 = 2000 wide and 2500 - 1000 = 1500 high.
    const QString width = ui::rollUpLength(2000, ui::currentRollUpUnit());
    const QString height = ui::rollUpLength(1500, ui::currentRollUpUnit());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing selected under the mark tool: the roll-up is greyed.
        CurrentSelection->DeselectAll();
        window->MarkTBXItem->trigger();
        ASSERT_FALSE(ObjektSettings->BreiteEdit->isEnabled());
        c.select();
        ASSERT_EQ(rect->Selected, 1);
        // The first pass checks the state right after selecting and then triggers Mark; the second
        // checks that this changed nothing. The last trigger is covered by the selection check
        // after the loop.
        for (int step = 0; step < 2; ++step) { // as selected, and after Tools > Mark
            SCOPED_TRACE(step ? "after Tools > Mark" : "selected");
            EXPECT_TRUE(ObjektSettings->BreiteEdit->isEnabled());
            EXPECT_TRUE(ObjektSettings->HoeheEdit->isEnabled());
            EXPECT_EQ(ObjektSettings->BreiteEdit->text(), width);
            EXPECT_EQ(ObjektSettings->HoeheEdit->text(), height);
            window->MarkTBXItem->trigger();
        }
        EXPECT_EQ(rect->Selected, 1);
    }
}

TEST_F(ShownStateTest, AReplacedTableShowsOnThePlateAndThePrintPanelAtOnce) {
    fillColumn({QStringLiteral("Alt 1"), QStringLiteral("Alt 2")});
    TQVObject* text = variableTextByTool();
    ASSERT_TRUE(text);
    window->TransferTextItem->trigger();
    // first() must not be called on an empty list, so the test stops here if the transfer gave the
    // text no lines.
    ASSERT_FALSE(text->Part->Lines.isEmpty());
    EXPECT_EQ(text->Part->Lines.first(), QStringLiteral("Alt 1"));

    // Four lines replace two, so both the first value and the number of plates have to change.
    // With row 0 the new table has 5 rows.
    QGuiApplication::clipboard()->setText(QStringLiteral("Neu 1\nNeu 2\nNeu 3\nNeu 4"));
    window->TabPanel->importClipboard();
    // importClipboard returns while this dialog is still open, so it is operated directly here and
    // needs no timer.
    TConvertTextDialog& import = ConvertTextDialog();
    ASSERT_TRUE(import.isVisible());
    import.DeleteTextListRadioButton->setChecked(true);
    import.OKButton->click();
    QApplication::processEvents();
    ASSERT_EQ(TextList->rowCount(), 5);
    ASSERT_FALSE(text->Part->Lines.isEmpty());
    EXPECT_EQ(text->Part->Lines.first(), QStringLiteral("Neu 1"));
    EXPECT_TRUE(window->PrintPanel->MaxNoLabel->text().startsWith(QStringLiteral("4")))
        << window->PrintPanel->MaxNoLabel->text().toStdString();
}

} // namespace

namespace {

TEST_F(LastCommandsTest, TheFilesTableIsOfferedOnlyWhenTheFileHoldsOne) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("plates"));
    const QString bare = folder + QStringLiteral("/bare.bxf"), listed = folder + QStringLiteral("/listed.bxf");
    uitest::addDefaultRectangle(1000, 1000, 2000, 1500);
    prompts->answerFile(bare);
    window->SaveAsJob->trigger();
    // The table gets its entry between the two saves, so bare.bxf is written without a table text
    // and listed.bxf with one.
    TextList->setCell(1, 1, QStringLiteral("Zeile 1"));
    prompts->answerFile(listed);
    window->SaveAsJob->trigger();
    ASSERT_TRUE(QFile::exists(bare) && QFile::exists(listed));

    struct Case {
        QString file;
        bool asked;
    };
    // The file with a table comes again after the bare one, so the question must depend on the
    // file being opened and not on what was opened before it.
    for (const Case& c : {Case{listed, true}, Case{bare, false}, Case{listed, true}}) {
        SCOPED_TRACE(c.file.toStdString());
        prompts->clear();
        prompts->answerFile(c.file);
        // Yes is queued only where the question is due; a question asked for the bare file is
        // caught by the count below.
        if (c.asked) prompts->answer(PromptResult::Yes);
        window->OpenTBXItem->trigger();
        ASSERT_EQ(CurrentJob->FileName, c.file);
        int questions = 0;
        // The comparison adds 0 or 1, so only prompts with this text are counted and others are
        // ignored.
        for (const auto& a : prompts->asked())
            questions += a.text == GetLanguageText(32000);
        EXPECT_EQ(questions, c.asked ? 1 : 0);
        EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("Zeile 1")); // taken over, or kept
    }
}

} // namespace
