// Under English the windows that list names of the shipped data (materials,
// colours, parameter sets, the printer-script catalogue, the object list, the
// status bar) show the language file's captions: none keeps a text that only
// German has.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/ProgramOption.h"
#include "settings/machines/GravParaWin.h"
#include "settings/machines/Laserparameter.h"
#include "support/ShippedLanguageFiles.h"
#include "support/ShownTexts.h"
#include "support/TestEnvironment.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/common/Globals.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/plate/PlateDialog.h"
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/surface/ObjectListWindow.h"

namespace {

// Texts of GERMAN.INI whose English caption differs wherever they stand.
std::set<QString> germanOnlyTexts() {
    // One German text can stand under several ids, so the verdict is kept for the text and not for
    // the id. Texts count as the same only when both files hold them letter for letter under one
    // id.
    const auto german = testsupport::readShippedLanguageFile("GERMAN.INI");
    const auto english = testsupport::readShippedLanguageFile("ENGLISH.INI");
    std::map<QString, bool> sameInEnglish;
    for (const auto& [id, text] : german.texts) {
        // A blank German text with a filled English one would otherwise enter the set, and every
        // empty cell in a window would then count as German.
        if (text.trimmed().isEmpty()) continue;
        const auto it = english.texts.find(id);
        // The entry starts as false and stays true once set, so one id with the same caption in
        // both files is enough to clear the text. Were "Text" id 10 and id 20 in German, and
        // English had "Text" for 10 but "Caption" for 20, it would be left out, since seeing it
        // under English proves nothing. An id that English lacks does not clear it.
        bool& same = sameInEnglish[text];
        same = same || (it != english.texts.end() && it->second == text);
    }
    std::set<QString> only;
    for (const auto& [text, same] : sameInEnglish)
        if (!same) only.insert(text);
    return only;
}

// What a user reads in the window, with the cells of its grids and the items of its trees.
QStringList everythingShown(QWidget* window) {
    // Texts may come twice; callers only look for single entries or drop repeats themselves.
    QStringList all = testsupport::shownTexts(window);
    // Grids are found at any depth and whether shown or hidden, so a text on a covered page counts
    // too. A cell that never got an item has a null pointer and is passed over.
    for (const QTableWidget* grid : window->findChildren<QTableWidget*>())
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                if (const QTableWidgetItem* item = grid->item(row, column)) all << item->text();
    // Only the first column of a tree is read.
    for (QTreeWidget* tree : window->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            all << (*it)->text(0);
    return all;
}

// Runs each test in the program window under English, with a factory material chosen beforehand,
// and puts German back afterwards. Tests change the shared CurrentJob and ProgramOptions, so a new
// one has to restore what it redirects, as the laser cases do with DirProgram.
class ShippedNamesLanguageTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp; without this line the steps
        // below would go on with a half-made program.
        if (HasFatalFailure()) return;
        ui::ensureOptionsDialogs();
        // The factory material "Laminat 2-schichtig", colour "Weiß/Schwarz".
        CurrentJob->MaterialType = 1;
        CurrentJob->MaterialColor = 1;
        useLanguage(language::kEnglish);
        // The job's own lines as a new job gets them under English: what a job stores is no shipped name.
        CurrentJob->JobInformation = model::standardJobInformation(true);
    }
    // German comes back before the base's teardown, because useLanguage still works through
    // ProgramOptions.
    void TearDown() override {
        useLanguage(language::kGerman);
        ProgramWindowFixture::TearDown();
    }
    // ApplyLanguage takes no argument, so the index has to be in ProgramOptions before the call.
    static void useLanguage(int index) {
        ProgramOptions->Language = index;
        ApplyLanguage();
    }
    // Every panel of every command, each option cell's pop-up list open once.
    QStringList scriptEditorTexts() {
        ui::ensurePrinterScriptEditor(window.get());
        ui::TPrinterScriptEditorDlg* dlg = ui::PrinterScriptEditorDlg;
        dlg->show();
        QStringList all;
        // The tree is read as root, groups and commands: only items two levels below the root are
        // selected.
        QTreeWidgetItem* root = dlg->CMDTree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            for (int j = 0; j < root->child(i)->childCount(); ++j) {
                dlg->CMDTree->setCurrentItem(root->child(i)->child(j));
                // Read again for each command, as the selection decides which panel is filled; the
                // result therefore repeats the texts that all commands share.
                all << everythingShown(dlg);
                for (QTableWidget* grid : {dlg->Option_Edit_Grid, dlg->COption_Edit_Grid}) {
                    // A grid the chosen command does not use is hidden in the dialog and has no
                    // cells to open.
                    if (!grid->isVisibleTo(dlg)) continue;
                    for (int row = 0; row < grid->rowCount(); ++row) {
                        // Both grids share one PopupList, so its entries are read before the next
                        // row opens it again.
                        dlg->openOptionPopup(grid, row);
                        for (int k = 0; k < dlg->PopupList->count(); ++k)
                            all << dlg->PopupList->item(k)->text();
                    }
                }
            }
        dlg->close();
        return all;
    }
    // Built with the fixture object, before SetUp switches the language; it comes from the two
    // language files alone and does not depend on the language in use.
    const std::set<QString> germanOnly_ = germanOnlyTexts();
};

// Each case fills one window and hands back its texts, which then pass two checks: none may be in
// germanOnly_, and the listed captions must be there.
TEST_F(ShippedNamesLanguageTest, UnderEnglishNoWindowShowsAShippedNameInGerman) {
    // If the language files could not be read the set would be empty and the search for German
    // texts would pass without testing anything.
    ASSERT_GT(germanOnly_.size(), 1000u);
    // One object of each kind gives the object list four types to name: the captions Rectangle,
    // Circle, Picture and Drill hole below depend on them.
    for (TQVObjectKind kind : {qokRectangle, qokEllipse, qokBitmap, qokDrillHole}) {
        auto o = std::make_unique<TQVObject>();
        TQVJob::CopyObject(DefaultObject, o.get());
        o->Kind = kind;
        CurrentJob->AddObject(std::move(o));
    }
    // The functions run only in the loop below, in this order and on one job, so what a case
    // stores in CurrentJob is still there for the cases after it.
    const struct {
        const char* window;
        std::function<QStringList()> shown;
        std::vector<const char16_t*> captions; // each among what it shows
    } cases[] = {
        {"print layout",
         [this] {
             ui::TPrinterLayoutDef dialog(window.get());
             dialog.ShowLayout();
             return everythingShown(&dialog);
         },
         {u"White/black", u"Surface white, core black"}},
        {"plate dialog",
         [] {
             PlateDialog->FormShow();
             return everythingShown(PlateDialog);
         },
         {u"White/black", u"Surface white, core black", u"Anodised aluminium"}},
        {"layout template",
         [this] {
             ui::TLayoutDatabaseDialog dialog(window.get());
             dialog.Show();
             return everythingShown(&dialog);
         },
         {u"White/black", u"Surface white, core black"}},
        {"engraving parameters",
         [] {
             GravParaWin->FormShow();
             return everythingShown(GravParaWin);
         },
         {u"Laminate 1.6 mm", u"Anodised aluminium", u"Brass"}},
        {"laser parameters",
         [] {
             // The user's own set goes into a copy: the program folder stays as it ships.
             const QString program = ProgramOptions->DirProgram;
             const QString copy = testsupport::makeTempFolder(QStringLiteral("laser"));
             // EXPECT and not ASSERT: the lambda returns a value, which the bare return in ASSERT
             // does not allow.
             EXPECT_TRUE(QFile::copy(ProgramOptions->LaserParaIniPath(),
                                     QDir(copy).filePath(QStringLiteral("laserpara.ini"))));
             ProgramOptions->DirProgram = copy;
             TLaserParamSet own;
             own.Name = QStringLiteral("Mein Acryl");
             EXPECT_TRUE(ProgramOptions->SaveLaserParamSet(own));
             Laserparameter->FormShow();
             const QStringList shown = everythingShown(Laserparameter);
             // Put back for the later cases, which would otherwise look for program files in a
             // folder that was given only laserpara.ini.
             ProgramOptions->DirProgram = program;
             return shown;
         },
         {u"Acrylic", u"Anodised aluminium", u"Mein Acryl"}},
        {"object list",
         [this] {
             TDebugFenster list(window.get());
             list.FormShow();
             return everythingShown(&list);
         },
         {u"No.", u"Type", u"Group", u"Rectangle", u"Circle", u"Picture", u"Drill hole"}},
        {"status bar",
         [this] {
             // The lines the plate dialog stores for a factory material: its German names.
             QStringList& lines = CurrentJob->JobInformation;
             while (lines.size() < 7)
                 lines << QString();
             lines[4] = QStringLiteral("Oberfläche weiß, Kern schwarz");
             lines[5] = QStringLiteral("Weiß/Schwarz");
             window->UpdatePlateInfo();
             return QStringList{window->MaterialLabel->text(), window->MaterialCommentLabel->text()};
         },
         {u"White/black", u"Surface white, core black"}},
        {"printer-script editor",
         [this] { return scriptEditorTexts(); },
         {u"Height of the label in 1/100 mm.", u"Print darkness:", u"Function:", u"steps",
          u"Input print start", u"Line width", u"0 = numeric", u"Font set 1: vector fonts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const QStringList shown = c.shown();
        QStringList german;
        // Whole texts are compared, so a German word inside a longer text is not found. Each hit
        // is listed once in the message.
        for (const QString& text : shown)
            if (germanOnly_.count(text) && !german.contains(text)) german << text;
        EXPECT_TRUE(german.isEmpty()) << german.join(QStringLiteral(" | ")).toStdString();
        // Without this a window that stayed empty would pass, having shown no German at all.
        for (const char16_t* caption : c.captions)
            EXPECT_TRUE(shown.contains(QString::fromUtf16(caption)))
                << QString::fromUtf16(caption).toStdString();
    }
}

// The shipped set "Acryl" shows as "Acrylic" in English, as the user's own set
// is named: the list tells them apart, and each entry is chosen, saved and
// deleted under its own stored name.
TEST_F(ShippedNamesLanguageTest, AUsersOwnLaserSetIsNeverWrittenWithTheShippedSetsValues) {
    const QString program = ProgramOptions->DirProgram;
    const QString copy = testsupport::makeTempFolder(QStringLiteral("laser"));
    ASSERT_TRUE(QFile::copy(ProgramOptions->LaserParaIniPath(), QDir(copy).filePath(QStringLiteral("laserpara.ini"))));
    ProgramOptions->DirProgram = copy;
    // The name is the very caption the shipped "Acryl" gets in English. The raster power, 11 here
    // against 35 in the shipped set, tells which of the two was read or written.
    TLaserParamSet own;
    own.Name = QStringLiteral("Acrylic");
    own.RasterPower = 11;
    ASSERT_TRUE(ProgramOptions->SaveLaserParamSet(own));
    // Loads from the stored sets each time, so it shows what was saved and not what the dialog
    // displays.
    const auto rasterPowerOf = [](const QString& name) {
        TLaserParamSet set;
        ProgramOptions->LoadLaserParamSet(name, set);
        return set.RasterPower;
    };
    ASSERT_EQ(rasterPowerOf(QStringLiteral("Acryl")), 35);

    Laserparameter->FormShow();
    QComboBox* list = Laserparameter->materialCombo();
    QStringList captions;
    for (int i = 0; i < list->count(); ++i)
        captions << list->itemText(i);
    // removeDuplicates returns how many entries it dropped; it works on a copy, so the message
    // still shows the full list.
    EXPECT_EQ(QStringList(captions).removeDuplicates(), 0) << captions.join(u'|').toStdString();
    // The item data holds the stored name, while the text is only the caption; a search by text
    // could not find "Acryl" under English.
    const int shipped = list->findData(QStringLiteral("Acryl"));
    const int users = list->findData(QStringLiteral("Acrylic"));
    ASSERT_GE(shipped, 0);
    ASSERT_GE(users, 0);
    EXPECT_EQ(list->itemText(shipped), QStringLiteral("Acrylic (factory)"));
    EXPECT_EQ(list->itemText(users), QStringLiteral("Acrylic"));

    // The shipped one chosen, changed and saved: the shipped set is written, the user's keeps 11.
    list->setCurrentIndex(shipped);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test sends it itself.
    emit list->activated(shipped);
    EXPECT_EQ(Laserparameter->rasterPowerBar()->value(), 35);
    Laserparameter->rasterPowerBar()->setValue(40);
    // Both answers are queued before the click, in the order the questions come: first Yes, then
    // Ok.
    prompts->answer(platform::PromptResult::Yes);
    prompts->answer(platform::PromptResult::Ok);
    Laserparameter->saveButton()->click();
    EXPECT_EQ(rasterPowerOf(QStringLiteral("Acrylic")), 11);
    EXPECT_EQ(rasterPowerOf(QStringLiteral("Acryl")), 40);

    // The user's one chosen shows its own values; the shipped one chosen and deleted leaves it.
    list->setCurrentIndex(list->findData(QStringLiteral("Acrylic")));
    emit list->activated(list->currentIndex());
    EXPECT_EQ(Laserparameter->rasterPowerBar()->value(), 11);
    // Looked up anew by stored name, as an index from before the save need not fit the list any
    // more.
    list->setCurrentIndex(list->findData(QStringLiteral("Acryl")));
    emit list->activated(list->currentIndex());
    prompts->answer(platform::PromptResult::Ok);
    Laserparameter->deleteButton()->click();
    // 0 stands for a set that is not found, a greater number for one that is.
    EXPECT_EQ(ProgramOptions->FindLaserParamSet(QStringLiteral("Acryl")), 0);
    EXPECT_GT(ProgramOptions->FindLaserParamSet(QStringLiteral("Acrylic")), 0);
    EXPECT_EQ(rasterPowerOf(QStringLiteral("Acrylic")), 11);
    ProgramOptions->DirProgram = program;
}

} // namespace
