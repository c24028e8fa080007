// The production windows (label printer, project sheet, dimensioning, document
// centre, printer-script editor) follow a language switch in what they fill
// in themselves: list entries, status lines and the captions that stand for
// "nothing chosen"; what the user chose stays.
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>

#include "ui/ProgramWindowFixture.h"
#include "production/DimensioningDlg.h"
#include "production/HelpDocCenter.h"
#include "production/ProjectDlg.h"
#include "production/ValentinPropertyDlg.h"
#include "language/LanguageText.h"
#include "settings/ProgramOption.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/spool/PrinterScriptEditorDlg.h"

namespace {

// Fixture that lets a test change the program's language and puts the old one back afterwards.
// SetUp remembers the language the program started with, switchTo changes it for the windows that
// are open, and TearDown switches back while the main window still exists, before the base class
// takes it down.
class ProductionWindowLanguageTest : public uitest::ProgramWindowFixture {
  protected:
    // ApplyLanguage takes no argument, so the option has to hold the new language before it is
    // called.
    void switchTo(int language) {
        ProgramOptions->Language = language;
        ApplyLanguage();
    }
    void SetUp() override {
        uitest::ProgramWindowFixture::SetUp();
        // A fatal failure in the base SetUp just returns from that function, so it has to be asked
        // for here before ProgramOptions is read. After such a failure started_ keeps its default,
        // English.
        if (!HasFatalFailure()) started_ = ProgramOptions->Language;
    }
    void TearDown() override {
        // googletest runs TearDown even when SetUp failed fatally, so ProgramOptions may still be
        // null here.
        if (ProgramOptions) switchTo(started_);
        uitest::ProgramWindowFixture::TearDown();
    }
    int started_ = language::kEnglish;
};

// Opens the windows in German, then reads the same table of texts three times: in German, after
// the switch to English and after the switch back. The windows stay alive throughout, so what is
// tested is the update of existing windows and not their construction.
TEST_F(ProductionWindowLanguageTest, OpenWindowsTurnTheirOwnEntriesAndStatusLinesAndKeepTheUsersChoices) {
    switchTo(language::kGerman);
    QTemporaryDir programFolder; // no "DOCS": one category, no documents
    ASSERT_TRUE(programFolder.isValid());
    auto* help = new labels::THelpDocCenter([&programFolder] { return programFolder.path(); }, window.get());
    help->setModal(false);
    help->show();
    auto* sheet = new TProjectDlg(window.get());
    QString message;
    // Tool 2 alone is searched, in a folder without the tool file, so the two tool labels end in
    // different states: tool 1 keeps "Werkzeug 1: nicht geprüft", while tool 2 gets the wording
    // with "Nr" that follows a failed search. Both wordings must be translated.
    sheet->sheet().searchTool(2, programFolder.filePath(QStringLiteral("GHXTOOLS.ini")), *CurrentJob,
                              message);
    sheet->PrepareProject();
    auto* noFrame = new TDimensioningDlg(window.get());
    auto* chosenFrame = new TDimensioningDlg(window.get());
    // A path stands for the user's choice, so the table expects the same text in both languages.
    // The other dimensioning window has no frame and must change its placeholder.
    chosenFrame->PDFBorderLabel->setText(QStringLiteral("/frames/Rahmen A3.pdf"));
    auto* printer = new labels::TValentinPropertyDlg(window.get());
    // Neither index is the first entry. If a language switch refilled the lists and lost the
    // selection, currentText would no longer give "Right" and "Continuous".
    printer->LabelAlignComboBox->setCurrentIndex(2);
    printer->LabelTypeComboBox->setCurrentIndex(1);
    auto* editor = new ui::TPrinterScriptEditorDlg(window.get());
    editor->show();

    // Each text is fetched through a function, so every pass reads what the widget shows at that
    // moment and not a copy from when the table was built.
    const struct {
        const char* what;
        std::function<QString()> shown;
        const char* german;
        const char* english;
    } cases[] = {
        {"general category", [&] { return help->DirComboBox->itemText(0); }, "Allgemein", "General"},
        {"empty document list", [&] { return help->DocComboBox->itemText(0); }, "Keine Dateien gefunden!",
         "No files found!"},
        {"page line", [&] { return help->NoOfPageLabel->text(); }, "Seite: - / -", "Page: - / -"},
        {"unknown project", [&] { return sheet->ProjectNameLabel->text(); }, "Unbekannt", "Unknown"},
        {"unchecked tool", [&] { return sheet->Tool1Label->text(); }, "Werkzeug 1: nicht geprüft",
         "Tool 1: not checked"},
        {"tool not found", [&] { return sheet->Tool2Label->text(); }, "Werkzeug Nr 2: nicht geprüft",
         "Tool no. 2: not checked"},
        {"no frame", [&] { return noFrame->PDFBorderLabel->text(); }, "Kein Rahmen gewählt.",
         "No frame chosen."},
        {"chosen frame", [&] { return chosenFrame->PDFBorderLabel->text(); }, "/frames/Rahmen A3.pdf",
         "/frames/Rahmen A3.pdf"},
        {"legend title", [&] { return noFrame->LabelTextValueGrid->item(0, 0)->text(); }, "Legende Etikett",
         "Label legend"},
        {"legend column", [&] { return noFrame->MaterialTextValueGrid->item(0, 4)->text(); }, "Höhe",
         "Height"},
        {"chosen alignment", [&] { return printer->LabelAlignComboBox->currentText(); }, "Rechts", "Right"},
        {"chosen label type", [&] { return printer->LabelTypeComboBox->currentText(); }, "Endlos",
         "Continuous"},
        {"catalogue root", [&] { return editor->CMDTree->topLevelItem(0)->text(0); }, "KT2-Befehle",
         "KT2 commands"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown(), QString::fromUtf8(c.german)) << c.what;
    switchTo(language::kEnglish);
    for (const auto& c : cases)
        EXPECT_EQ(c.shown(), QString::fromUtf8(c.english)) << c.what;
    // The way back starts from English texts. A window that knew its own placeholder by the German
    // wording alone would now take "No frame chosen." for a user's entry and leave it.
    switchTo(language::kGerman);
    for (const auto& c : cases)
        EXPECT_EQ(c.shown(), QString::fromUtf8(c.german)) << c.what << " back in German";
    EXPECT_EQ(message, QStringLiteral("Es konnte kein passendes Werkzeug gefunden werden!"));
    help->close();
    editor->close();
}

// Uses the project sheet without its dialog: both messages come back through an output parameter,
// in the language set at the time of the call.
TEST_F(ProductionWindowLanguageTest, TheProjectSheetsMessagesComeInTheChosenLanguage) {
    switchTo(language::kEnglish);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    labels::ProjectSheet sheet;
    QString message;
    // The call returns true although no tool was found. The result therefore does not tell a
    // caller whether there was a match; here the message does.
    EXPECT_TRUE(sheet.searchTool(1, folder.filePath(QStringLiteral("GHXTOOLS.ini")), *CurrentJob, message));
    EXPECT_EQ(message, QStringLiteral("No matching tool was found!"));
    QString error;
    // The folder "missing" does not exist, so the file cannot be created and save must return
    // false with an error text.
    EXPECT_FALSE(sheet.save(folder.filePath(QStringLiteral("missing/Auftrag.vkp")), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The project file "))) << error.toStdString();
}

} // namespace
