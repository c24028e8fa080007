/*
 * Drives the text table editor TTextEdit through its grids, buttons and ways of closing, and
 * checks both what the cells show and what the text block objects hold. The fixture puts three
 * text blocks into the job, and a test calls prepare() with a page index before it works with the
 * grids. A changed cell reaches the row's TQVObject, which the tests look up with
 * form->logic.rowObject(), so most of them compare both ends. Rights, import services and the
 * Texteingabe dialog are global state, set before the step that uses them.
 */
#include "ui/text/TextEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <QToolButton>
#include <functional>

#include "language/LanguageText.h"
#include "settings/Globals.h"
#include "settings/UserData.h"
#include "support/GridTyping.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/ComTxtImDlg.h"
#include "texttable/dialogs/SelAsciiDlg.h"
#include "ui/common/Globals.h"
#include "ui/text/TextEntryDialog.h"

namespace {

using namespace ui;

class TextEditTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below already use CurrentJob and
        // addObject().
        ModelFixture::SetUp();
        // The expected texts are the German ones.
        language::setLanguageIndex(language::kGerman);
        LoadLanguageFiles();
        // With all rights no page is refused. A test about refusals overwrites them before it
        // calls prepare().
        UserData.Rights = settings::allRights(true);
        // Lengths are held in hundredths of the shown unit, so the plate reads 100,00 by 50,00.
        CurrentJob->PlateObject()->Width = 10000;
        CurrentJob->PlateObject()->Height = 5000;
        // Groups count from 1, as rowObject() does, while grid items count from 0: grid row 1
        // shows the block "Zeile 2".
        for (int32_t g = 1; g <= 3; ++g) {
            TQVObject* b = addObject(qokTextBlock, g);
            b->FlagSet = TextFlag;
            b->Part.edit().Lines = {QStringLiteral("Zeile %1").arg(g)};
            b->Part.edit().FontHeight = 500;
            b->Height = 500;
            b->Width = 4000;
            b->ReferenceKind = apTopLeft;
        }
        form = std::make_unique<TTextEdit>();
        // Layout and condensing are replaced by functions that do nothing, so the expected values
        // do not depend on text being laid out.
        form->logic.layoutBlock = [](int32_t) {};
        form->logic.condense = [] {};
    }
    void TearDown() override {
        // The form goes while the job with the objects behind its rows is still there; the base
        // class is torn down last.
        form.reset();
        UserData.Rights = settings::allRights(false);
        ModelFixture::TearDown();
    }
    // As a member it is constructed before SetUp() runs, so the form is already built with the
    // decimal comma of the expected texts: 4000 reads "40,00".
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    std::unique_ptr<TTextEdit> form;
};

TEST_F(TextEditTest, TheGridsShowTheRowsAndATypedValueReachesTheMarkedRows) {
    ASSERT_TRUE(form->prepare(0));
    ASSERT_EQ(form->TextTab2->rowCount(), 3);
    // The cell is not the stored line alone: "Zeile 2" is shown with the line separator behind it.
    EXPECT_EQ(form->TextTab2->item(1, TcText)->text(), "Zeile 2 | ");
    EXPECT_EQ(form->LayoutTab->item(2, LcWidth)->text(), "40,00");
    EXPECT_EQ(form->TextTab2->horizontalHeaderItem(TcText)->text(), "Text");
    EXPECT_FALSE(form->TextTab2->item(0, TcKind)->flags() & Qt::ItemIsEditable);

    form->selectCell(TextGridLayout, 0, LcWidth, false, false);
    // The first true extends the mark from row 0 down to row 2 instead of starting a new one, so
    // row 1 is marked too.
    form->selectCell(TextGridLayout, 2, LcWidth, true, false);
    // Text set in one marked cell goes to each marked row: "55,00" becomes 5500 in all three
    // objects.
    form->LayoutTab->item(2, LcWidth)->setText("55,00");
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(form->logic.rowObject(r)->Width, 5500) << r;
    // The row in between was never selected by itself, so this shows that its cell is rewritten
    // too, not just its object.
    EXPECT_EQ(form->LayoutTab->item(1, LcWidth)->text(), "55,00");
}

TEST_F(TextEditTest, AChoiceCellOpensItsPanel) {
    ASSERT_TRUE(form->prepare(1));
    // The form must be shown, since isVisible() is false for a child of a hidden window however
    // the panel is set.
    form->show();
    form->selectCell(TextGridLayout, 1, LcReference, false, false);
    QFrame* panel = form->Panels[size_t(TextEditChoice::Reference)];
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // choose() closes the panel, stores the value in the current row's object and rewrites the
    // cell. Grid row 1 is rowObject(2).
    form->choose(TextEditChoice::Reference, apBottomRight);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(form->logic.rowObject(2)->ReferenceKind, apBottomRight);
    EXPECT_EQ(form->LayoutTab->item(1, LcReference)->text(), "UntenRechts");

    // An unknown reference point is reported and the panel opens all the same.
    testsupport::ScriptedPrompts prompts;
    // Set directly in the object without a new prepare(), so the value is first met when the cell
    // is selected.
    form->logic.rowObject(3)->ReferenceKind = 0;
    form->selectCell(TextGridLayout, 2, LcReference, false, false);
    EXPECT_EQ(prompts->lastMessage(), "Bezugspunkt unbekannt!");
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(TextEditTest, PagesWithoutRightAreRefused) {
    UserData.Rights = settings::allRights(false);
    // The single right left belongs to the page with index 1.
    UserData.Rights[size_t(settings::UserRight::TextTabPage2)] = true;
    // Page 0 is asked for but not permitted; prepare() still succeeds and opens the permitted page
    // instead.
    ASSERT_TRUE(form->prepare(0));
    EXPECT_EQ(form->ObjNotebook->currentIndex(), 1);
    EXPECT_FALSE(form->NewText->isEnabled());
    testsupport::ScriptedPrompts prompts;
    // The notebook has to return to page 1 by itself. Exactly one message also shows that the way
    // back raises no second one.
    form->ObjNotebook->setCurrentIndex(2);
    EXPECT_EQ(form->ObjNotebook->currentIndex(), 1);
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);

    // With no page permitted there is nothing to open, and prepare() says so with false.
    UserData.Rights = settings::allRights(false);
    EXPECT_FALSE(form->prepare(0));
}

TEST_F(TextEditTest, ABadNumberKeepsApplyOpenAndNamesTheCell) {
    ASSERT_TRUE(form->prepare(2));
    testsupport::ScriptedPrompts prompts;
    // Setting the text raises no message yet; the number is checked on Apply. Grid row 1 is named
    // "Zeile 2" because the message counts from 1.
    form->ParameterTab->item(1, PcPassDepth)->setText("x");
    form->EndeButtonClick();
    EXPECT_TRUE(form->ApplyButton->isEnabled());
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(),
              QStringLiteral("Keine gültige Zahl in Zeile 2, Spalte \"Durchlauftiefe\"!"));
    // The result is still 0 and not QDialog::Accepted, so the refused Apply has not finished the
    // dialog.
    EXPECT_EQ(form->result(), 0);
}

// A cell typed into and ended with Enter, as a user does it, on each kind of grid.
struct TypedCell {
    const char* name;
    // Index into form->Grids.
    int grid;
    // The page prepare() opens, which has to be the one holding the grid, or the cell could not be
    // typed into.
    int page;
    // Counted from 0; the object behind it is rowObject(row + 1).
    int row;
    int column;
    const char* typed;
    const char* shown; // the cell after Enter
    // Reads the tested field back as text, so that one test body can compare lines, a width and an
    // engraving parameter.
    std::function<QString(const TQVObject&)> stored;
    const char* expected; // what the row's object holds after Apply
};

class TextEditTypingTest : public TextEditTest, public ::testing::WithParamInterface<TypedCell> {};

TEST_P(TextEditTypingTest, EnterKeepsTheTypedCell) {
    const TypedCell& c = GetParam();
    ASSERT_TRUE(form->prepare(c.page));
    QTableWidget* grid = form->Grids[size_t(c.grid)];
    ASSERT_TRUE(testsupport::showForTyping(grid));
    // Looked up before typing and read after Apply, so the test relies on Apply writing into this
    // same object.
    const TQVObject* o = form->logic.rowObject(c.row + 1);
    ASSERT_NE(o, nullptr);
    // Declared after the grid is shown, so it covers the typing and Apply but not the first
    // display.
    const testsupport::FailOnQtWarnings failOnWarnings;
    ASSERT_TRUE(testsupport::typeIntoCell(grid, c.row, c.column, QString::fromUtf8(c.typed)));
    EXPECT_EQ(grid->item(c.row, c.column)->text(), QString::fromUtf8(c.shown));
    // Enter adds no row, not even in the last one, which the Depth case uses (row 2 of three).
    EXPECT_EQ(grid->rowCount(), 3);
    form->EndeButtonClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(c.stored(*o), QString::fromUtf8(c.expected));
}

// Numbers are stored in hundredths: "55,00" becomes 5500 and "0,35" becomes 35. In the Text case
// the separator belongs to the display only: the cell ends as "CD | " while the object holds "CD".
INSTANTIATE_TEST_SUITE_P(
    Grids, TextEditTypingTest,
    ::testing::Values(
        // Enter appends the line separator to what was typed.
        TypedCell{"Text", TextGridTexts, 0, 0, TcText, "CD", "CD | ",
                  [](const TQVObject& o) { return o.Part->Lines.join(u'/'); }, "CD"},
        TypedCell{"Width", TextGridLayout, 1, 1, LcWidth, "55,00", "55,00",
                  [](const TQVObject& o) { return QString::number(o.Width); }, "5500"},
        TypedCell{"Depth", TextGridParameters, 2, 2, PcDepth, "0,35", "0,35",
                  [](const TQVObject& o) { return QString::number(o.EngravingParameters->Depth); }, "35"}),
    [](const ::testing::TestParamInfo<TypedCell>& info) { return std::string(info.param.name); });

// Enter on a variable text, in each column typed into. The grid writes the
// text's line break (a tab) as the line separator; a text without line breaks
// keeps a separator between two columns as it is.
struct EnterColumn {
    const char* name;
    const char* value; // the value before
    // Goes to UseLineBreak. When true, a separator inside the typed text is stored as a tab; when
    // false it stays part of the value.
    bool lineBreaks;
    int column;
    const char* typed;
    const char* cell;  // the Text cell after Enter
    const char* after; // the value after Apply
};

class TextEditEnterTest : public TextEditTest, public ::testing::WithParamInterface<EnterColumn> {};

TEST_P(TextEditEnterTest, OnlyTheTextColumnTakesTheLineSeparatorAndNoValueKeepsIt) {
    const EnterColumn& c = GetParam();
    // Added before prepare(), so that it gets a row of its own behind the three plain blocks: grid
    // row 3, rowObject(4).
    TQVObject* variable = addObject(qokTextBlock, 4);
    variable->FlagSet = VariableTextFlag;
    variable->Part.edit().Lines = {QString::fromUtf8(c.value)};
    // One entry, to match the single entry in Lines.
    variable->Part.edit().LineCopies = {QStringLiteral("1")};
    variable->Part.edit().UseLineBreak = c.lineBreaks ? 1 : 0;
    variable->Part.edit().FontHeight = 500;
    variable->Height = 500;
    variable->Width = 4000;
    ASSERT_TRUE(form->prepare(0));
    ASSERT_EQ(form->logic.rowObject(4), variable);
    ASSERT_TRUE(testsupport::showForTyping(form->TextTab2));
    const testsupport::FailOnQtWarnings failOnWarnings;
    ASSERT_TRUE(testsupport::typeIntoCell(form->TextTab2, 3, c.column, QString::fromUtf8(c.typed)));
    EXPECT_EQ(form->TextTab2->item(3, TcText)->text(), QString::fromUtf8(c.cell));
    // Enter may end only the cell. If the key also reached a default button of the dialog, the
    // form could close here.
    EXPECT_TRUE(form->isVisible());
    form->EndeButtonClick();
    // The whole list is compared, so a separator that split the value into two entries would fail
    // as well.
    EXPECT_EQ(variable->Part->Lines, QStringList{QString::fromUtf8(c.after)});
}

// TwoLinesTyped shows both steps: Enter makes "AAA | CCC" into "AAA | CCC | ", then Apply drops
// the last separator and stores the inner one as a tab. OneLineTyped keeps the inner one, as
// lineBreaks is false. In OneLineEndingInASeparator the height is typed, so the separator at the
// end belongs to the value and must not be dropped.
INSTANTIATE_TEST_SUITE_P(
    Columns, TextEditEnterTest,
    ::testing::Values(EnterColumn{"FontHeight", "AAA", true, TcHeight, "9", "AAA", "AAA"},
                      EnterColumn{"Text", "AAA", true, TcText, "AAA", "AAA | ", "AAA"},
                      EnterColumn{"TwoLinesUntouched", "AAA\tBBB", true, TcHeight, "9", "AAA | BBB", "AAA\tBBB"},
                      EnterColumn{"TwoLinesTyped", "AAA\tBBB", true, TcText, "AAA | CCC", "AAA | CCC | ",
                                  "AAA\tCCC"},
                      EnterColumn{"OneLineTyped", "A | B", false, TcText, "A | C", "A | C | ", "A | C"},
                      EnterColumn{"OneLineEndingInASeparator", "A | ", false, TcHeight, "9", "A | ", "A | "}),
    [](const ::testing::TestParamInfo<EnterColumn>& info) { return std::string(info.param.name); });

TEST_F(TextEditTest, ACellStillOpenIsKeptByTheNewTextButton) {
    ASSERT_TRUE(form->prepare(0));
    ASSERT_TRUE(testsupport::showForTyping(form->TextTab2));
    const TQVObject* first = form->logic.rowObject(1);
    const testsupport::FailOnQtWarnings failOnWarnings;
    // Qt::Key_unknown in place of Enter leaves the cell editor open, with "CD" not yet taken over.
    ASSERT_TRUE(testsupport::typeIntoCell(form->TextTab2, 0, TcText, QStringLiteral("CD"), Qt::Key_unknown));
    // The tool button takes no focus from the open cell.
    QTest::mouseClick(form->NewText, Qt::LeftButton);
    EXPECT_EQ(form->TextTab2->rowCount(), 4);
    // No separator follows, because the cell was not ended with Enter.
    EXPECT_EQ(form->TextTab2->item(0, TcText)->text(), QStringLiteral("CD"));
    EXPECT_EQ(first->Part->Lines, QStringList{QStringLiteral("CD")});
}

TEST_F(TextEditTest, TheValueListButtonNeedsAVariableText) {
    int edited = 0;
    // The services are global and this function holds a reference to the local counter, so they
    // are reset at the end; a call after the test would write to a variable that is gone.
    setTextEditServices({[&](TQVObject& b, QWidget*) {
                             b.Part.edit().Lines = {"v1", "v2"};
                             ++edited;
                         },
                         {},
                         {}});
    ASSERT_TRUE(form->prepare(0));
    testsupport::ScriptedPrompts prompts;
    // The rows still hold plain texts, so the button gives one message and the service is not
    // called.
    form->VarTextButtonClick();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(edited, 0);
    form->logic.rowObject(1)->FlagSet = VariableTextFlag;
    // The flag was changed past the form, so the form is refreshed before the button is tried
    // again.
    form->FormShow();
    // Counts from 1, so this is grid row 0. It is set after FormShow() to make sure the button
    // works on the changed block.
    form->logic.CurrentRow = 1;
    form->VarTextButtonClick();
    EXPECT_EQ(edited, 1);
    // The service stored two values; the cell shows the first.
    EXPECT_EQ(form->TextTab2->item(0, TcText)->text(), "v1");
    setTextEditServices({});
}

// Every close but Cancel takes the close-time refresh: Escape as well as Apply
// and the window manager's close.
TEST_F(TextEditTest, EveryCloseButCancelEmptiesTheTextEntry) {
    struct Close {
        const char* how;
        std::function<void(TTextEdit&)> close;
    };
    const Close closes[] = {
        {"Apply", [](TTextEdit& w) { w.EndeButtonClick(); }},
        {"close(), as the window manager", [](TTextEdit& w) { w.close(); }},
        {"Escape", [](TTextEdit& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    // Closing the form works on this global dialog, which the fixture does not create.
    Texteingabe = new TTexteingabe;
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        // The same form is closed three times, so it is prepared and shown afresh for each way of
        // closing.
        ASSERT_TRUE(form->prepare(0));
        form->show();
        Texteingabe->TextEingabeMemo->setPlainText(QStringLiteral("left over"));
        c.close(*form);
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(Texteingabe->TextEingabeMemo->toPlainText().isEmpty());
    }
    delete Texteingabe;
    // Back to null, so that a form closed later does not find a dangling pointer.
    Texteingabe = nullptr;
}

TEST_F(TextEditTest, ImportButtonsFillTheRowsAndClosingEmptiesTheTextEntry) {
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/lines.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Neu\r\nAlt\r\n");
    file.close();
    // The first service, the value list, stays empty. The third gets its text passed in, so the
    // result does not depend on the system clipboard.
    setTextEditServices({{},
                         [](QWidget* parent, int) { return SelAsciiDlg().ImportTextFile(parent); },
                         [](QWidget* parent, int) {
                             return SelAsciiDlg().ImportClipboardText(parent, QStringLiteral("Eins 2\nZwei"));
                         }});
    ASSERT_TRUE(form->prepare(0));
    testsupport::ScriptedPrompts prompts;
    // Without a file shown in the chooser the range stays at line 1.
    prompts->answerFile(path, TSelAsciiDlg::AsciiFilter);
    form->ASCIIButtonClick();
    EXPECT_EQ(form->logic.rowObject(1)->Part->Lines, QStringList{"Neu"});
    EXPECT_TRUE(form->TextTab2->item(0, TcText)->text().startsWith("Neu"));
    EXPECT_EQ(form->logic.rowObject(2)->Part->Lines, QStringList{"Zeile 2"});

    // "Anzahl ermitteln" turns "Eins 2" into two lines and drops "Zwei".
    QTimer::singleShot(0, [] {
        // Runs inside the modal loop of the import dialog. It has to be queued beforehand, because
        // the button's handler does not return until that dialog is closed.
        auto* clipboard = qobject_cast<TClipboardDlg*>(QApplication::activeModalWidget());
        if (!clipboard) return;
        // The 2 is taken off as a quantity and the blank before it stays, so "Eins " fills rows 1
        // and 2 and row 3 keeps its text.
        clipboard->CalcQuantityButton->click();
        clipboard->Button1->click();
    });
    form->ClipboardSpeedButtonClick();
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(form->logic.rowObject(r)->Part->Lines, QStringList{"Eins "}) << r;
    EXPECT_EQ(form->logic.rowObject(3)->Part->Lines, QStringList{"Zeile 3"});
    setTextEditServices({});

    Texteingabe = new TTexteingabe;
    Texteingabe->TextEingabeMemo->setPlainText(QStringLiteral("left over"));
    form->EndeButtonClick();
    EXPECT_TRUE(Texteingabe->TextEingabeMemo->toPlainText().isEmpty());
    delete Texteingabe;
    Texteingabe = nullptr;
}

} // namespace

namespace {

// QV_SCREENSHOT_TEXTEDIT=<file.png> keeps a picture of the editor with an open panel and marks.
TEST_F(TextEditTest, Screenshot) {
    const QString path = qEnvironmentVariable("QV_SCREENSHOT_TEXTEDIT");
    // An ordinary run has no path set and writes no picture.
    if (path.isEmpty()) GTEST_SKIP() << "QV_SCREENSHOT_TEXTEDIT not set";
    // One row becomes a variable text, so that the picture shows both kinds.
    CurrentJob->Items(2)->FlagSet = VariableTextFlag;
    CurrentJob->Items(2)->Part.edit().Lines = {"Wert 1", "Wert 2"};
    ASSERT_TRUE(form->prepare(1));
    form->show();
    form->selectCell(TextGridLayout, 0, LcReference, false, false);
    form->selectCell(TextGridLayout, 2, LcReference, true, false);
    // Lets pending layout and paint events run before the form is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(path));
    form->ObjNotebook->setCurrentIndex(0);
    QApplication::processEvents();
    // The second name is made from the first: "a.png" gives "a-texte.png".
    EXPECT_TRUE(form->grab().save(QString(path).replace(".png", "-texte.png")));
}

} // namespace
