/*
 * Checks that a change of language reaches texts already on show, in the main window, its panels,
 * the roll-up and the dialogs. A test sets the language in the options and calls ApplyLanguage, or
 * goes through the language dialog, and then compares captions with the expected wording. Two
 * further modes show captions that a switch misses: language files with empty texts, which must
 * blank the controls, and an index mode, in which each text carries its id. Language, program
 * folder and command line arguments outlive a window, so the teardown puts them back.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "ui/ProgramWindowFixture.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "platform/RawPrinter.h"
#include "printing/JobPrinter.h"
#include "settings/ProgramOption.h"
#include "settings/dialogs/StandardWin.h"
#include "texttable/dialogs/AutoNoDialog.h"
#include "texttable/dialogs/SysVarConfigDlg.h"
#include "ui/output/CounterPrintPanel.h"
#include "ui/output/KT2Panel.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/PrintPanel.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/surface/DrawingTools.h"
#include "ui/text/TextEdit.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/text/TextTablePanel.h"
#include "ui/rollup/ZintModuleSettings.h"

namespace {

// Every text the main window and its panels show, with where it stands.
struct Shown {
    QString where;
    QString text;
};

// Stores a text under the object's name and the kind of text, such as "FileNameLabel:label". Empty
// texts are left out, since there is nothing in them to translate or to carry an id.
void addText(std::vector<Shown>& all, const QObject* o, const char* kind, const QString& text) {
    if (!text.isEmpty()) all.push_back({o->objectName() + u':' + QLatin1String(kind), text});
}

// Walks the widget tree and collects what it shows. findChildren leaves out the object it is
// called on, so the window is put in front of the list by hand. Hidden widgets are included, which
// means a text need not be on screen to be checked.
std::vector<Shown> windowTexts(QWidget* window) {
    std::vector<Shown> all;
    QWidgetList widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // The main window, its docks, toolbars and menus; its dialogs are windows of their own.
        if (w->window() != window && !qobject_cast<QMenu*>(w->window())) continue;
        // The checks from here on are separate and not an else chain, because one widget can show
        // several texts: a menu gives its window title, its tooltip and its menu title.
        if (qobject_cast<QToolBar*>(w) || qobject_cast<QMenu*>(w)) addText(all, w, "title", w->windowTitle());
        addText(all, w, "hint", w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w)) addText(all, w, "label", l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) addText(all, w, "button", b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) addText(all, w, "group", g->title());
        if (auto* m = qobject_cast<QMenu*>(w)) addText(all, w, "menu", m->title());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                addText(all, w, "tab", t->tabText(i));
        // An editable list gives its placeholder but not its entries; a fixed list gives both.
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            addText(all, w, "placeholder", c->placeholderText());
            if (!c->isEditable())
                for (int i = 0; i < c->count(); ++i)
                    addText(all, w, "entry", c->itemText(i));
        }
        // An action is met once for each widget that holds it, so one in a menu and on a toolbar
        // is listed twice under the same name. A QAction without a tooltip of its own reports one
        // made from its text, so the hint is checked even where none was set.
        for (const QAction* a : w->actions()) {
            addText(all, a, "item", a->text());
            addText(all, a, "item-hint", a->toolTip());
        }
    }
    return all;
}

class MainWindowLanguageTest : public uitest::ProgramWindowFixture {
  protected:
    // The order matters: index mode is switched off and the real program folder is restored before
    // ApplyLanguage reads the texts again. Otherwise the next test would start with ids in its
    // captions or with empty ones. The base class comes last, because ApplyLanguage still works on
    // the live window and options.
    void TearDown() override {
        language::setCommandLineArguments({});
        if (!savedFolder_.isEmpty()) platform::setProgramFolder(savedFolder_);
        ProgramOptions->Language = language::kGerman;
        ApplyLanguage();
        uitest::ProgramWindowFixture::TearDown();
    }

    // OK in the language dialog with the button of that language checked.
    void chooseInDialog(int language) {
        // Queued before SelectLanguage, which blocks in the dialog until OK is clicked. The dialog
        // is the context object of the timer, so the call is dropped if the dialog is destroyed
        // first. The buttons are indexed by the language constants.
        QTimer::singleShot(0, LanguagePropertyDialog, [language] {
            LanguagePropertyDialog->Buttons[size_t(language)]->setChecked(true);
            LanguagePropertyDialog->OKButton->click();
        });
        // A failed ASSERT leaves just this helper, not the test that called it, so the text
        // comparisons after the call still run and report too.
        ASSERT_TRUE(LanguagePropertyDialog->SelectLanguage());
    }

    // German and English files that hold every shipped id with an empty text.
    void useFilesWithEmptyTexts() {
        // Remembered before the folder is changed, and read again by the teardown, which takes an
        // empty value as "never changed".
        savedFolder_ = platform::programFolder();
        const QString folder = testsupport::makeTempFolder(QStringLiteral("empty-texts"));
        QFile shipped(savedFolder_ + QStringLiteral("/GERMAN.INI"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        // The section heading is written by hand, because the loop below keeps lines with an
        // equals sign only and so drops the headings of the shipped file.
        QByteArray empty = "[GEN]\n";
        for (const QByteArray& line : shipped.readAll().split('\n')) {
            // A line "502=Text" becomes "502=". Comment lines, lines without an equals sign and
            // lines with nothing before it are skipped.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0 && !line.startsWith(';')) empty += line.left(eq) + "=\n";
        }
        for (const char* name : {"GERMAN.INI", "ENGLISH.INI"}) {
            QFile f(folder + u'/' + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(empty);
        }
        // This changes where the files are looked for. The controls keep their texts until the
        // caller runs ApplyLanguage.
        platform::setProgramFolder(folder);
    }

    QString savedFolder_;
};

// A name that is not found gives "(missing)", so that a renamed action fails the comparison with a
// readable text instead of a null pointer.
QString itemText(QWidget* window, const char* name) {
    const QAction* a = window->findChild<QAction*>(QLatin1String(name));
    return a ? a->text() : QStringLiteral("(missing)");
}

TEST_F(MainWindowLanguageTest, TheLanguageDialogSwitchesTheMainWindowAndItsPanelsBothWays) {
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    TForm1& w = *window;
    // A function and not a stored list, because the same ten texts are read afresh before and
    // after each switch. Four are looked up by object name, the others through members of the
    // window. The order has to match the expected lists below.
    const auto sample = [&w] {
        return QStringList{itemText(&w, "PrintPanelItem"),         itemText(&w, "OutputDialogItem"),
                           itemText(&w, "PrintVarPageSizeMenu"),   itemText(&w, "RasterOutputItem"),
                           w.MultipleEngrave->text(),              w.FileNameLabel->text(),
                           w.MaterialLabel->text(),                w.SM_RectangleItem->text(),
                           w.PrintPanel->EditMaterialButton->text(), w.SM_FrameButton->text()};
    };
    EXPECT_EQ(sample(), (QStringList{QStringLiteral("Druck&ausgabe"), QStringLiteral("Ausgabe ..."),
                                     QStringLiteral(u"Drucken mit variabler Seitengr\u00F6\u00DFe"),
                                     QStringLiteral("Rasterausgabe HPGL"), QStringLiteral("nein"),
                                     QStringLiteral("Unbenannt.bxf"), QStringLiteral("keine Angaben"),
                                     QStringLiteral("&Rechteck"), QStringLiteral("Materiallayout einrichten"),
                                     QStringLiteral("Rahmen")}));

    // This switch goes through the dialog, unlike the one at the start, so the dialog's own path
    // to the window is tested as well. The untitled file name and the "not specified" material
    // change along with the captions.
    chooseInDialog(language::kEnglish);
    EXPECT_EQ(sample(), (QStringList{QStringLiteral("Print &panel"), QStringLiteral("Output ..."),
                                     QStringLiteral("Print with variable page size"),
                                     QStringLiteral("Raster output HPGL"), QStringLiteral("no"),
                                     QStringLiteral("Untitled.bxf"), QStringLiteral("not specified"),
                                     QStringLiteral("&Rectangle"), QStringLiteral("Set up material layout"),
                                     QStringLiteral("Frame")}));
    // One id serves a command's menu item, toolbar items and panel button.
    const std::pair<QAction*, QAction*> compact[] = {{w.SM_MarkItem, w.MarkTBXItem},
                                                      {w.SM_RectangleItem, w.RectangleTBXItem},
                                                      {w.SM_CircleItem, w.CircleTBXItem}};
    // The pairs are compared with each other and not with fixed words: whatever the language
    // gives, menu item and toolbar item must show the same.
    for (const auto& [item, tool] : compact)
        EXPECT_EQ(item->text(), tool->text());
    EXPECT_EQ(w.PrintPanel->EditMaterialButton->text(), itemText(&w, "EditMaterialLayoutItem"));
    // OK says in one line that the choice is stored with the options.
    EXPECT_EQ(prompts->lastMessage(),
              QStringLiteral("The language applies at once. It is kept for the next start by Options > Save as default."));
    w.PrintPanelItem->trigger(); // shows the print panel
    ASSERT_TRUE(w.PrintPanel->isVisible());
    // The label is put together from a text and a number, so the test looks for the words inside
    // it: the German ones must be gone and the English ones present.
    EXPECT_FALSE(w.PrintPanel->MaxNoLabel->text().contains(QStringLiteral("Gedruckt")));
    EXPECT_TRUE(w.PrintPanel->MaxNoLabel->text().contains(QStringLiteral("To be printed:")));

    // The way back is tested too, since a caption that is translated by replacing its present text
    // could work in one direction only.
    chooseInDialog(language::kGerman);
    EXPECT_EQ(sample(), (QStringList{QStringLiteral("Druck&ausgabe"), QStringLiteral("Ausgabe ..."),
                                     QStringLiteral(u"Drucken mit variabler Seitengr\u00F6\u00DFe"),
                                     QStringLiteral("Rasterausgabe HPGL"), QStringLiteral("nein"),
                                     QStringLiteral("Unbenannt.bxf"), QStringLiteral("keine Angaben"),
                                     QStringLiteral("&Rechteck"), QStringLiteral("Materiallayout einrichten"),
                                     QStringLiteral("Rahmen")}));
    EXPECT_TRUE(w.PrintPanel->MaxNoLabel->text().contains(QStringLiteral("Gedruckt werden:")));
}

// The status bar's line of a drawn rectangle follows a switch, with the same lengths.
TEST_F(MainWindowLanguageTest, TheStatusBarsDrawingLineFollowsASwitch) {
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    window->SetToolInUse(ui::ToolRectangle);
    QWidget* surface = window->Zeichenflaeche;
    const QPoint from = surface->rect().center();
    // The button is pressed and not released, so the rectangle is still being drawn when the
    // language changes and the status line has to be rewritten in the middle of it.
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(surface, from + QPoint(40, 0));
    const QString german = window->statusPanel(0)->text();
    // The start is asserted because its length is cut off below: after the nine characters of
    // "Rechteck " the rest holds the lengths, which must follow "Rectangle " unchanged.
    ASSERT_TRUE(german.startsWith(QStringLiteral("Rechteck "))) << german.toStdString();
    ProgramOptions->Language = language::kEnglish;
    ApplyLanguage();
    EXPECT_EQ(window->statusPanel(0)->text(),
              QStringLiteral("Rectangle ") + german.mid(QStringLiteral("Rechteck ").size()));
    // Ends the drawing begun above, so that the window is not torn down with the mouse button
    // held.
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
}

TEST_F(MainWindowLanguageTest, PanelsAndShortCaptionsOutsideTheMainWindowFollowASwitchBothWays) {
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    // Made before the switch, none of them inside the main window's own panels.
    auto* printPanel = new ui::TPrintPanel(window.get());
    auto* kt2 = new ui::TKT2Panel(window.get());
    auto* zint = new TZintModuleSettings(window.get());
    auto* autoNo = new TAutoNoDialog(window.get());
    auto* editor = new ui::TTextEdit(window.get());
    ASSERT_TRUE(ObjektSettings);
    // Finds a button by its place among the panel's child buttons, for panels whose buttons are
    // not reached by a name. An index past the end gives a text that fails the comparison instead
    // of reading outside the list.
    const auto button = [](QFrame* panel, int index) {
        const auto buttons = panel->findChildren<QAbstractButton*>();
        return index < buttons.size() ? buttons[index]->text() : QStringLiteral("(missing)");
    };
    // Each row holds a function that reads the control, so one table serves three rounds: German,
    // English and German again. The functions refer to the local panel pointers and must not
    // outlive this test.
    const struct {
        const char* control;
        std::function<QString()> shown;
        QString german;
        QString english;
    } cases[] = {
        {"print panel's device group", [&] { return printPanel->findChild<QGroupBox*>()->title(); },
         QStringLiteral(u"Ausgabegerät"), QStringLiteral("Output device")},
        {"KT2 page's light-barrier choice", [&] { return kt2->UseINILBValueRadioButton->text(); },
         QStringLiteral(u"Vorschlag aus Materialdaten übernehmen"),
         QStringLiteral("Take the value from the material data")},
        {"text editor's first anchor",
         [&] { return button(editor->Panels[size_t(ui::TextEditChoice::Reference)], 0); },
         QStringLiteral("ObenLinks"), QStringLiteral("TopLeft")},
        {"text editor's first alignment",
         [&] { return button(editor->Panels[size_t(ui::TextEditChoice::Alignment)], 0); },
         QStringLiteral(u"linksbündig"), QStringLiteral("left aligned")},
        {"text editor's constant spacing", [&] { return editor->ConstLayOptBtn->text(); },
         QStringLiteral("K"), QStringLiteral("C")},
        {"roll-up's bold button", [&] { return ObjektSettings->BoldButton->text(); }, QStringLiteral("F"),
         QStringLiteral("B")},
        {"numbering's constant", [&] { return autoNo->ConstButton->text(); }, QStringLiteral("K"),
         QStringLiteral("C")},
        {"barcode's automatic QR size", [&] { return zint->QRSizeComboBox->itemText(0); },
         QStringLiteral("Automatisch"), QStringLiteral("Automatic")},
        {"barcode's QR level", [&] { return zint->QRLevelComboBox->itemText(3); },
         QStringLiteral("Level H - ca. 65 %"), QStringLiteral("Level H - approx. 65 %")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown(), c.german) << c.control;
    chooseInDialog(language::kEnglish);
    for (const auto& c : cases)
        EXPECT_EQ(c.shown(), c.english) << c.control;
    chooseInDialog(language::kGerman);
    for (const auto& c : cases)
        EXPECT_EQ(c.shown(), c.german) << c.control;
}

// The dialogs and forms are made before the switch, so the empty texts have to reach controls that
// already show German. A control that skips empty texts would keep its old caption and fail here.
TEST_F(MainWindowLanguageTest, AnEmptyLanguageTextBlanksItsControlOnEveryForm) {
    ui::ensureOptionsDialogs();
    auto* layout = new ui::TPrinterLayoutDef(window.get());
    auto* sysVar = new TSysVarConfigDlg(window.get());
    TForm1& w = *window;
    useFilesWithEmptyTexts();
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    // These texts are plain values, read as the table is built. The table therefore has to stand
    // after ApplyLanguage; above it, the rows would hold the old captions.
    const struct {
        const char* control;
        QString shown;
    } cases[] = {
        {"main window's File menu", w.FileMenu->title()},
        {"main window's module printing", itemText(&w, "ModuleEditorProp")},
        {"main window's toolbar hint", w.SM_TrueTypeFontButton->toolTip()},
        {"main window's toolbar title", w.LaserToolBar->windowTitle()},
        {"print panel's material button", w.PrintPanel->EditMaterialButton->text()},
        {"KT2 page's test button", w.KTPrintingPage->KT_Test_Button->text()},
        {"print panel's print-order box", w.PrintPanel->ChangePrintOrderCheckBox->text()},
        {"print layout's shape", layout->RectRadioButton->text()},
        {"print layout's hint", layout->SM180Button->toolTip()},
        {"print layout's position column", layout->MultiMatrixPosGrid->horizontalHeaderItem(1)->text()},
        {"KT2 tab", w.PrintOutputControl->tabText(w.PrintOutputControl->indexOf(w.KTPrintingPage))},
        {"object defaults' caption", StandardWin->windowTitle()},
        {"object defaults' hint", StandardWin->switchButton(settings::StandardLogic::Bold)->toolTip()},
        {"system variables' hint", sysVar->SystemVarListBox->toolTip()},
        {"text entry's caption", Texteingabe->windowTitle()},
        {"language dialog's page", LanguagePropertyDialog->PageControl->tabText(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, QString()) << c.control;
    // The fixed captions stay.
    EXPECT_EQ(LanguagePropertyDialog->Buttons[1]->text(), QStringLiteral("&Deutsch"));
}

// The arguments and the language are set before ApplyLanguage, which loads the texts with their
// ids. Both panels are then opened, so that texts built on showing are in place when the window is
// searched.
TEST_F(MainWindowLanguageTest, InIndexModeEveryTextOfTheMainWindowAndItsPanelsCarriesItsId) {
    language::setCommandLineArguments({QStringLiteral("INDEX")});
    ProgramOptions->Language = language::kEnglish;
    ApplyLanguage();
    window->PrintPanelItem->trigger();
    window->TextContentButton->trigger(); // shows the text table panel
    // Matches an id in round brackets with a blank after it, as in "(502) ", anywhere in the text.
    const QRegularExpression withId(QStringLiteral("\\(\\d+\\) ")); // texts built of several carry several
    const QRegularExpression letter(QStringLiteral("\\p{L}"));
    QStringList missing;
    // A text passes as fixed if at most two letters are left once the words "mm" and "x" are
    // removed: "10 x 20 mm" leaves none, and "OK" leaves two. A longer text without an id is
    // reported.
    for (const Shown& s : windowTexts(window.get())) {
        // Signs, numbers, axis letters and unit symbols are no language texts.
        const bool fixed = QString(s.text).remove(QRegularExpression(QStringLiteral("\\b(mm|x)\\b"))).count(letter) <= 2;
        // The information bar shows the job's own lines, which its file stores.
        static const QStringList jobLines = {QStringLiteral("FileNameLabel:label"), QStringLiteral("MaterialLabel:label"),
                                             QStringLiteral("MaterialCommentLabel:label"),
                                             QStringLiteral("MaterialComment2Label:label")};
        const bool userData = s.where.startsWith(u"SM_FontCombobox") || jobLines.contains(s.where);
        // Offenders are collected and compared at the end, so a single run names each of them with
        // its widget and its text.
        if (!fixed && !userData && !withId.match(s.text).hasMatch()) missing << s.where + u'=' + s.text;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

} // namespace

// Messages of the print side come in the chosen language too, also the one
// raised below the window by the raw printer layer.
TEST_F(MainWindowLanguageTest, PrinterMessagesComeInTheChosenLanguage) {
    ProgramOptions->Language = language::kEnglish;
    ApplyLanguage();
    // No printer of this name exists, so the call returns false and the message names the printer
    // between the angle marks.
    EXPECT_FALSE(platform::printRawDocument(QStringLiteral("Nowhere-KT3"), {QByteArray("x")}, QStringLiteral("job")));
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("Printer >Nowhere-KT3< not found!"));

    CurrentJob->PrinterName = QStringLiteral("Gone KT3-1");
    CurrentJob->PrinterSettings = QByteArray(20, 'x'); // too short to name a device
    // The settings give no device and the printer name is unknown, so restoring the printer ends
    // in the message and not in a print.
    RestoreJobPrinter();
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("The printer is not installed! Please check the settings."));
}
