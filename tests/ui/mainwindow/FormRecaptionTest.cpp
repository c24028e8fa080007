/*
 * Checks that a change of language reaches the texts of windows, dialogs, message variables and
 * Qt's own widgets, and that the shipped language files hold a fitting text for the ids the forms
 * ask for. Most tests write ProgramOptions->Language, call ApplyLanguage to carry the switch out,
 * and then read the captions back from widgets that exist already. The tests on ids instead
 * install a look-up observer, run the recaption routines and work on the ids it recorded. Options,
 * observer and command line arguments outlive a single call, so the order of setting, running and
 * resetting them matters.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <map>
#include <set>

#include "support/FormCatalogue.h"
#include "ui/ProgramWindowFixture.h"
#include "import/ImportFilter.h"
#include "devices/Globals.h"
#include "production/MarkerHardwareDialog.h"
#include "production/MarkerSetupDialog.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "language/LanguageText.h"
#include "language/QtTranslations.h"
#include "language/LookupObserver.h"
#include "language/MessageTexts.h"
#include "model/QVJob.h"
#include "platform/GroupLabel.h"
#include "printing/dialogs/CABExtras.h"
#include "printing/dialogs/PrintJobInfoWin.h"
#include "printing/dialogs/PrinterXYOffsetDlg.h"
#include "printing/dialogs/PrintingDialog.h"
#include "settings/dialogs/PrgConfigDialog.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "settings/UserRights.h"
#include "settings/machines/Laserparameter.h"
#include "support/ShippedLanguageFiles.h"
#include "support/ShownTexts.h"
#include "texttable/dialogs/AutoNoDialog.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/dialogs/GlobalCounterPropDlg.h"
#include "texttable/dialogs/SelAsciiDlg.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "texttable/dialogs/SysVarConfigDlg.h"
#include "ui/options/AboutDlg.h"
#include "ui/surface/AlignmentDlg.h"
#include "ui/surface/AusrichtungDialog.h"
#include "ui/surface/DepthWindow.h"
#include "ui/wizards/DrillWizard.h"
#include "ui/plate/ExtOpenDialog.h"
#include "ui/text/ExtendedTextEditWin.h"
#include "ui/mainwindow/FormRecaption.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/text/ImportFilterDialog.h"
#include "ui/spool/JobTransferWin.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/wizards/LayoutWizard.h"
#include "ui/output/MatrixPreviewWin.h"
#include "ui/plate/OpenTemplateDlg.h"
#include "ui/surface/OptimizeCurveDlg.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/PlateDefErrorList.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/output/RunTimeWin.h"
#include "ui/wizards/ScaleWizard.h"
#include "ui/options/SignPasswordDialog.h"
#include "ui/surface/SpellCheck.h"
#include "ui/plate/SplitPlateWin.h"
#include "ui/wizards/SymbolWizard.h"
#include "ui/text/TextAnKreis.h"
#include "ui/text/TextEdit.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/text/TextTablePanel.h"
#include "ui/text/VTextEingabe.h"
#include "ui/rollup/ZintModuleSettings.h"

namespace {

using testsupport::kShippedLanguageFiles;
using LanguageFile = testsupport::ShippedLanguageFile;

LanguageFile readShipped(const char* name) {
    return testsupport::readShippedLanguageFile(name);
}

// The longest text each message variable holds: texts joined into one variable share it.
std::map<uint32_t, int> messageLimits(const std::map<uint32_t, QString>& texts, QStringList& tooLong) {
    std::map<uint32_t, int> limits;
    for (const language::MessageTextSlot& slot : language::messageTextSlots()) {
        // A negative maxLength means that the slot sets no limit; its ids stay out of the result,
        // and the caller then applies its general limit.
        if (slot.maxLength < 0) continue;
        // Starting at -1 cancels the separator counted for the first text, so n texts count n - 1
        // separators. Texts of 4 and 6 characters give -1 + 5 + 7 = 11, which is 4 + 6 and one
        // separator.
        int total = -1;
        for (uint32_t id : slot.ids)
            if (id) {
                const auto it = texts.find(id);
                // An id without a text adds length 0 but still its separator. The missing text
                // itself is reported by the test that calls this.
                total += 1 + int(it == texts.end() ? 0 : it->second.size());
                limits[id] = slot.maxLength;
            }
        if (total > slot.maxLength) tooLong << QString::number(slot.ids[0]);
    }
    return limits;
}

// Adds to the program window the means to make the catalogue's forms, to record which ids are
// looked up, and to collect the texts on widgets. The helpers that record install their own
// observer and remove it again, so they must run one after the other and not nested.
class FormRecaptionTest : public uitest::ProgramWindowFixture {
  protected:
    // The observers capture local variables by reference, and the INDEX argument changes how later
    // texts look. Both are reset before the base class takes the window down, so that neither
    // reaches into the teardown or the next test, even when a test ends early.
    void TearDown() override {
        language::setLookupObserver({});
        language::setCommandLineArguments({});
        uitest::ProgramWindowFixture::TearDown();
    }

    // One of every lasting form of the catalogue, beside those the start made, so that every routine finds
    // its form.
    void makeEveryForm() {
        ui::ensureOptionsDialogs(); // made at their first opening
        for (const uitest::FormFactory& f : uitest::formFactories())
            if (f.life == uitest::FormLife::Lasting) f.make(window.get());
    }

    // The forms made for each showing, made once under the watch.
    void makeFormsOfOneShowing(std::set<uint32_t>& ids) {
        language::setLookupObserver([&ids](uint32_t id) { ids.insert(id); });
        QWidget* p = window.get();
        new TSelAsciiPanel(p);
        new ui::MatrixPreviewWin(p);
        new ui::TFullScreenPreview([] {}, p);
        import::ImportFilter filter;
        // Deleted at once, because the filter handed to it is a local variable that ends with this
        // function. The other forms are left to their parent window.
        delete new ui::TImportFilterDialog(filter, p);
        new TExtOpenDialog(p);
        new TSymbolOpenDialogForm(p);
        language::setLookupObserver({});
    }

    // The ids each routine looks up, by form.
    std::map<std::string, std::set<uint32_t>> walkRoutines() {
        std::map<std::string, std::set<uint32_t>> ids;
        std::string current;
        language::setLookupObserver([&](uint32_t id) { ids[current].insert(id); });
        for (const ui::RecaptionRoutine& r : ui::recaptionRoutines())
            if (r.run) {
                // Set before the run, as the observer reads current at each look-up; set later,
                // the ids would land under the previous form.
                current = r.form;
                // Creates the entry even if the routine looks up nothing. An empty set can then be
                // reported as a failure, where a missing key would make at() throw.
                ids[current];
                r.run();
            }
        language::setLookupObserver({});
        return ids;
    }

    // QApplication::allWidgets includes hidden widgets and children, so a form need not have been
    // opened to be taken into account.
    static QStringList shownTexts() { return testsupport::shownTexts(QApplication::allWidgets()); }

    // The texts shown on the first form of its kind and on its controls.
    template <typename Form> static QStringList formTexts() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* form = dynamic_cast<Form*>(w)) return testsupport::shownTexts(form);
        return {};
    }
};

TEST_F(FormRecaptionTest, EveryIdOfEveryFormHasATextWithinItsLimitInAllEightFiles) {
    makeEveryForm();
    // The walk comes after makeEveryForm and outside makeFormsOfOneShowing, because both recorders
    // take over the one observer and clear it at their end.
    const auto byForm = walkRoutines();
    std::set<uint32_t> ids;
    makeFormsOfOneShowing(ids);
    for (const ui::RecaptionRoutine& r : ui::recaptionRoutines()) {
        if (!r.run) continue;
        EXPECT_FALSE(byForm.at(r.form).empty()) << r.form << " found no form or set no text";
        ids.insert(byForm.at(r.form).begin(), byForm.at(r.form).end());
    }
    // Guards against a hollow pass: with few or no ids recorded, the checks of the files below
    // would succeed without testing much.
    ASSERT_GT(ids.size(), 500u);

    for (const char* name : kShippedLanguageFiles) {
        SCOPED_TRACE(name);
        const LanguageFile file = readShipped(name);
        // A file that is not found ends the whole test here, so the files after it in the list are
        // not checked in that run.
        ASSERT_TRUE(file.found);
        EXPECT_TRUE(file.twice.isEmpty()) << "keys twice: " << file.twice.join(u' ').toStdString();
        QStringList tooLong;
        // Joined texts are measured here and single texts in the loop below. Two texts can each
        // fit the limit and still be too long together, so both checks are needed.
        const auto limits = messageLimits(file.texts, tooLong);
        QStringList missing;
        for (uint32_t id : ids) {
            const auto it = file.texts.find(id);
            // An empty text counts as missing. The continue also keeps the length check below from
            // using an iterator that points to the end.
            if (it == file.texts.end() || it->second.isEmpty()) {
                missing << QString::number(id);
                continue;
            }
            const auto limit = limits.find(id);
            // Ids outside the message slots fall back to 2047 characters. An id in a slot with
            // maxLength 80 passes with 80 characters and is reported with 81.
            if (it->second.size() > (limit == limits.end() ? 2047 : limit->second))
                tooLong << QString::number(id);
        }
        EXPECT_TRUE(missing.isEmpty()) << "no text: " << missing.join(u' ').toStdString();
        EXPECT_TRUE(tooLong.isEmpty()) << "too long: " << tooLong.join(u' ').toStdString();
    }
}

TEST_F(FormRecaptionTest, InIndexModeEveryFormShowsTheIdInFrontOfItsTexts) {
    makeEveryForm();
    // Must come before the walk: the routines write the captions as they run, and only texts
    // written with INDEX set carry their id.
    language::setCommandLineArguments({QStringLiteral("INDEX")});
    const auto byForm = walkRoutines();
    // An id counts for the form that alone sets it; shared ids (OK, Cancel) prove nothing.
    std::map<uint32_t, int> users;
    // Each form holds an id at most once in its set, so the count is the number of forms using it,
    // however often one form looks it up.
    for (const auto& [form, ids] : byForm)
        for (uint32_t id : ids)
            ++users[id];
    const QString shown = shownTexts().join(u'\n');
    for (const auto& [form, ids] : byForm) {
        // Skipped only as a form to be checked. Its ids were counted in users above, so an id it
        // shares with a form still does not count as proof for that form.
        if (form == "LoadMessageTexts") continue;
        bool seen = false;
        // Looks for the id in brackets with a space behind it, such as "(41) " for id 41. The
        // brackets keep 41 from matching inside 141 or 410. One id of its own is enough for a form
        // to pass.
        for (uint32_t id : ids)
            if (users[id] == 1 && shown.contains(u'(' + QString::number(id) + QStringLiteral(") ")))
                seen = true;
        EXPECT_TRUE(seen) << form << " shows none of its ids";
    }
}

TEST_F(FormRecaptionTest, GermanToEnglishAndBackRecaptionsTheFormsAndTheMessageTexts) {
    ASSERT_TRUE(LanguagePropertyDialog);
    ui::ensureOptionsDialogs();
    // A lambda, so that each call reads the current texts afresh. It mixes menu, window titles, a
    // tab, a message variable and the job's file name, which are held in different places and
    // could fall behind separately.
    const auto sample = [this] {
        return QStringList{window->FileMenu->title(),
                           PrgConfigDialog->windowTitle(),
                           Texteingabe->windowTitle(),
                           LanguagePropertyDialog->PageControl->tabText(0),
                           MessageText90,
                           CurrentJob->FileName};
    };
    ProgramOptions->Language = language::kEnglish;
    ApplyLanguage();
    EXPECT_EQ(sample(), (QStringList{QStringLiteral("&File"), QStringLiteral("Configuration manager"),
                                     QStringLiteral("Text entry"), QStringLiteral("Settings"),
                                     QStringLiteral("Untitled.bxf"), QStringLiteral("Untitled.bxf")}));
    EXPECT_EQ(LanguagePropertyDialog->windowTitle(), QStringLiteral("Language"));

    // The way back matters as much as the way there: it shows that the English texts are replaced
    // again, and that the untitled job takes its German name back.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    EXPECT_EQ(sample(), (QStringList{QStringLiteral("&Datei"), QStringLiteral("Konfigurationsmanager"),
                                     QStringLiteral("Texteingabe"), QStringLiteral("Einstellungen"),
                                     QStringLiteral("Unbenannt.bxf"), QStringLiteral("Unbenannt.bxf")}));
    EXPECT_EQ(LanguagePropertyDialog->windowTitle(), QStringLiteral("Sprache"));
    EXPECT_EQ(ui::spellUiLanguage(), ltGerman);
    EXPECT_EQ(Texteingabe->AddictSpell.UILanguage, ltGerman);
}

// Windows made at their first showing and kept: a switch with the window made
// re-captions what it shows, its figures too.
TEST_F(FormRecaptionTest, AWindowKeptBetweenShowingsTakesTheNewLanguageAtASwitch) {
    // German is applied before the windows are made, so the first comparison below has a known
    // starting language and the switch to English is a real change.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    ui::TPrinterLayoutDef* layout = ui::printerLayoutDef(window.get());
    // ShowLayout and Apply come before the switch, so that the labels are filled when the language
    // changes.
    layout->ShowLayout();
    layout->Apply();
    window->PreviewTBXItemClick();
    ASSERT_TRUE(window->FullScreenPreview);
    // Closes the preview but keeps the object: the cases below still read its button through
    // window->FullScreenPreview.
    window->FullScreenPreview->CloseButtonClick();

    const struct {
        const char* where;
        // Holds a function and not a text, so the label is read again after each switch. A stored
        // string would compare the old caption every time.
        std::function<QString()> shown;
        QString german, english;
    } cases[] = {
        {"print layout: across and down", [layout] { return layout->MaterialInXInYLabel->text(); },
         QStringLiteral("Quer: "), QStringLiteral("Across: ")},
        {"print layout: labels per material", [layout] { return layout->MatMaxLabel->text(); },
         QStringLiteral("Etiketten: "), QStringLiteral("Labels: ")},
        {"print layout: labels per page", [layout] { return layout->PageMaxLabel2->text(); },
         QStringLiteral("Etiketten: "), QStringLiteral("Labels: ")},
        {"full-screen preview", [this] { return window->FullScreenPreview->CloseButton->text(); },
         QStringLiteral("&Schließen"), QStringLiteral("&Close")},
    };
    // Only the start of each text is compared, as figures may follow the words. This round proves
    // the German state before any switch is made.
    for (const auto& c : cases)
        EXPECT_TRUE(c.shown().startsWith(c.german)) << c.where << ": " << c.shown().toStdString();
    for (int chosen : {language::kEnglish, language::kGerman}) {
        ProgramOptions->Language = uint8_t(chosen);
        ApplyLanguage();
        for (const auto& c : cases) {
            const QString& expected = chosen == language::kEnglish ? c.english : c.german;
            EXPECT_TRUE(c.shown().startsWith(expected)) << c.where << ": " << c.shown().toStdString();
        }
    }
}

TEST_F(FormRecaptionTest, QtsOwnDialogsSpeakTheChosenLanguage) {
    // The system ships no Swedish translation of Qt's own dialogs: the program's own table speaks.
    const struct {
        // German stands first and last. The second time it follows Danish, which shows that a
        // translation loaded earlier gives way when its language is left and comes back when it is
        // chosen again.
        int index;
        const char* cancel;
    } cases[] = {
        {language::kGerman, "Abbrechen"}, {language::kEnglish, "Cancel"}, {language::kDutch, "Annuleren"},
        {language::kPolish, "Anuluj"},    {language::kFrench, "Annuler"}, {language::kItalian, "Annulla"},
        {language::kSwedish, "Avbryt"},   {language::kDanish, "Annuller"}, {language::kGerman, "Abbrechen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ProgramOptions->Language = uint8_t(c.index);
        ApplyLanguage();
        // The buttons of message boxes and of Qt's dialog button boxes.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
    }
}

// In Swedish, Qt's own words come from the program's table: the buttons of a message box and the
// labels, buttons and column heads of a file chooser, also in one made before a switch.
TEST_F(FormRecaptionTest, QtsDialogsAndButtonsSaySwedishWordsOfTheProgramsOwn) {
    ASSERT_FALSE(language::ownQtTranslationFile(language::kSwedish).isEmpty());
    // The box and the chooser are made once, before the loop, and live through all switches. Their
    // texts can therefore only be right if existing widgets are told of the change.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvel"), GetLanguageText(41),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QFileDialog chooser(nullptr, QString(), QDir::tempPath());
    // Qt's own chooser is needed here: a native dialog of the platform would have no child labels,
    // buttons or tree view to find.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    const auto label = [&](const char* name) {
        const auto* l = chooser.findChild<QLabel*>(QLatin1String(name));
        // A label that is not found yields a text naming it, so the comparison fails with a
        // readable message and no null pointer is used.
        return l ? l->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    };
    const auto buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(buttons);
    const auto* view = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(view && view->model());
    const auto head = [&](int column) { return view->model()->headerData(column, Qt::Horizontal).toString(); };
    const struct {
        int index;
        QStringList words; // Yes, No, Cancel; look in, file name, file type, save, the first column's head
    } cases[] = {
        {language::kSwedish,
         {"&Ja", "&Nej", "Avbryt", "Leta i:", "Fil&namn:", "Filer av typen:", "Spara", "Namn"}},
        {language::kGerman,
         {"&Ja", "&Nein", "Abbrechen", "Suchen in:", "Datei&name:", "Dateien des Typs:", "Speichern", "Name"}},
        {language::kEnglish,
         {"&Yes", "&No", "Cancel", "Look in:", "File &name:", "Files of type:", "Save", "Name"}},
        {language::kSwedish,
         {"&Ja", "&Nej", "Avbryt", "Leta i:", "Fil&namn:", "Filer av typen:", "Spara", "Namn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ProgramOptions->Language = uint8_t(c.index);
        ApplyLanguage();
        // The order must match the words in the cases, as the two lists are compared as a whole.
        // If the box has no standard Save button, its first button is taken instead.
        const QStringList shown = {box.button(QMessageBox::Yes)->text(),
                                   box.button(QMessageBox::No)->text(),
                                   box.button(QMessageBox::Cancel)->text(),
                                   label("lookInLabel"),
                                   label("fileNameLabel"),
                                   label("fileTypeLabel"),
                                   buttons->button(QDialogButtonBox::Save)
                                       ? buttons->button(QDialogButtonBox::Save)->text()
                                       : buttons->buttons().value(0)->text(),
                                   head(0)};
        EXPECT_EQ(shown, c.words);
    }
    ProgramOptions->Language = language::kSwedish;
    ApplyLanguage();
    // These texts are not read from the widgets above, so they are looked up directly. Context and
    // source text must match Qt's exactly, including the space after "Show" and the line break in
    // the question.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Show "), QStringLiteral("Visa "));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
              QStringLiteral("%1 finns redan.\nVill du ersätta den?"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "&Print"), QStringLiteral("Skriv &ut"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"), QStringLiteral("Ändringsdatum"));
}

// A new plate from the start page sets the options back to the stored ones,
// but not the language the program speaks: Qt's own dialogs go on in it.
TEST_F(FormRecaptionTest, ANewPlateKeepsTheLanguageSpoken) {
    UserData.Rights[int(settings::UserRight::PlateOptions)] = true;
    UserData.Rights[int(settings::UserRight::LayoutWizard)] = true;
    const struct {
        const char* how;
        QAction* command;
    } ways[] = {{"empty form", window->LeeresSchild2}, {"layout wizard", window->NeuesLayout1}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ProgramOptions->Language = language::kEnglish;
        // From here the stored and the spoken language differ: English is saved, German is set and
        // applied afterwards. If both were the same, a reload of the options could not be told
        // from a language that was kept.
        ProgramOptions->SaveOptions(); // the stored language
        ProgramOptions->Language = language::kGerman;
        ApplyLanguage(); // chosen in the running program, not stored
        CurrentJob->MarkSaved();
        // Queued before the trigger, because a modal dialog holds up trigger() until it closes.
        // The timer fires in the dialog's event loop and rejects it; with no modal dialog active
        // it does nothing.
        QTimer::singleShot(0, [] {
            if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) shown->reject();
        });
        way.command->trigger();
        // The option, the language in use and Qt's translations are checked separately, since
        // resetting the options could bring back English in one of them and leave the others
        // German.
        EXPECT_EQ(ProgramOptions->Language, language::kGerman);
        EXPECT_EQ(language::languageIndex(), language::kGerman);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    }
}

TEST_F(FormRecaptionTest, TheFileChoosersOfTheFileMenuAreTitledInTheChosenLanguage) {
    for (int chosen : {language::kGerman, language::kEnglish}) {
        SCOPED_TRACE(chosen);
        ProgramOptions->Language = uint8_t(chosen);
        ApplyLanguage();
        // Empties the record for each language, so that entries 0 and 1 below belong to this
        // round: first the open command, then the save command, in the order triggered.
        prompts->clear();
        window->OpenTBXItem->trigger();
        window->SaveAsJob->trigger();
        ASSERT_EQ(prompts->asked().size(), 2u);
        const bool german = chosen == language::kGerman;
        EXPECT_EQ(prompts->asked()[0].caption, german ? QStringLiteral("Öffnen") : QStringLiteral("Open"));
        EXPECT_EQ(prompts->asked()[1].caption,
                  german ? QStringLiteral("Speichern unter") : QStringLiteral("Save as"));
    }
}

TEST_F(FormRecaptionTest, TheLanguageDialogChangesNothingOnCancelOrEscape) {
    // Sets known values that differ from what the dialog is about to choose. Button 0 stands for
    // English, so a choice that slipped through on cancelling would show in the language and the
    // menu title.
    ProgramOptions->Language = language::kGerman;
    ProgramOptions->MSystem = 2;
    CurrentJob->UnitFactor = 100.0;
    const QString fileMenu = window->FileMenu->title();
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        // SelectLanguage blocks until the dialog closes, so the user's actions are queued first
        // and run inside it. A choice is made before leaving, as a cancel without any change would
        // prove nothing.
        QTimer::singleShot(0, LanguagePropertyDialog, [escape] {
            LanguagePropertyDialog->Buttons[0]->setChecked(true);
            if (escape)
                QTest::keyRelease(LanguagePropertyDialog, Qt::Key_Escape);
            else
                LanguagePropertyDialog->CancelButton->click();
        });
        EXPECT_FALSE(LanguagePropertyDialog->SelectLanguage());
        EXPECT_EQ(ProgramOptions->Language, language::kGerman);
        EXPECT_EQ(CurrentJob->UnitFactor, 100.0);
        EXPECT_EQ(window->FileMenu->title(), fileMenu);
    }
}

TEST_F(FormRecaptionTest, TheLanguageDialogOpensWithTheOptionsButtonAndOkAppliesTheChoice) {
    ProgramOptions->Language = language::kGerman;
    // Checks that OK carries the unit over as well: MSystem 3 has to reach the job as factor
    // 2540.0 and the name "inch".
    ProgramOptions->MSystem = 3;
    bool germanChecked = false;
    QTimer::singleShot(0, LanguagePropertyDialog, [&germanChecked] {
        // Read before button 0 is checked, while the dialog still shows the state it opened with.
        // The result is kept in a local and tested after the dialog has closed.
        germanChecked = LanguagePropertyDialog->Buttons[1]->isChecked();
        LanguagePropertyDialog->Buttons[0]->setChecked(true);
        LanguagePropertyDialog->OKButton->click();
    });
    EXPECT_TRUE(LanguagePropertyDialog->SelectLanguage());
    EXPECT_TRUE(germanChecked);
    EXPECT_EQ(ProgramOptions->Language, language::kEnglish);
    EXPECT_EQ(window->FileMenu->title(), QStringLiteral("&File"));
    EXPECT_EQ(CurrentJob->UnitFactor, 2540.0);
    EXPECT_EQ(CurrentJob->UnitName, QStringLiteral("inch"));
    // Polish, French, Spanish and English (USA) cannot be chosen.
    for (size_t i : {3u, 4u, 8u, 9u})
        EXPECT_FALSE(LanguagePropertyDialog->Buttons[i]->isEnabled()) << i;
    // The program speaks English by now, yet this button still names its language in that
    // language's own words.
    EXPECT_EQ(LanguagePropertyDialog->Buttons[2]->text(), QStringLiteral("&Nederlands"));
}

TEST_F(FormRecaptionTest, InEnglishTheFormsKeepNoneOfTheirGermanDesignTexts) {
    makeEveryForm();
    ProgramOptions->Language = language::kEnglish;
    ApplyLanguage();
    // The texts are collected while this table is built, so it has to stand after ApplyLanguage;
    // built earlier, it would hold the captions from before the switch.
    const struct {
        const char* form;
        QStringList shown;
        std::vector<const char*> german;
    } cases[] = {
        {"TVTextEingabe", formTexts<TVTextEingabe>(), {"Anzahl Elemente:"}},
        {"TSysVarConfigDlg",
         formTexts<TSysVarConfigDlg>(),
         {"Ausgabe:", "Zählerendwert ignorieren", "Anzahl gedruckter Etiketten berücksichtigen",
          "Schrittweite:", "Stellen:", "fixe Zeilennummer verwenden",
          "Reset Wert:", "Startwert:", "Datumsausgleich", "Kopien:", "Hinzufügen", "Spalte löschen",
          "Trennzeichen einfügen", "Alle Zeilen löschen", "Abbrechen", "Sonntag", "Samstag"}},
        {"TPrintingDialog",
         formTexts<TPrintingDialog>(),
         {"&Querformat", "&Kompletten Job drucken", "Drucklayout ausgeben"}},
        {"TConvertTextDialog",
         formTexts<TConvertTextDialog>(),
         {"Zellen als Einzeletikett übernehmen", "Importbedingungen", "in Zeile enthalten", "in Spalte",
          "enthalten", "Leere Zeilen nicht importieren", "&Abbruch", "individuell", "Tabulator, Tabulator",
          "Zeile nicht importieren, wenn"}},
        {"TSelectLayoutOrder",
         formTexts<TSelectLayoutOrder>(),
         {"individuell", "Tabulator", "Tabulator, Tabulator"}},
        {"TMarkerHardwareDialog",
         formTexts<TMarkerHardwareDialog>(),
         {"Übertragungsrate (BAUD):", "IP - Adresse:", "Option Wickler", "Spendeposition Wickler "}},
        {"TForm1", formTexts<TForm1>(), {"mit Maschine ..."}},
        // The material code search had no caption of its own.
        {"TLayoutDatabaseDialog", formTexts<ui::TLayoutDatabaseDialog>(), {"?", "Materialcode suchen:"}},
        {"TextTablePanel",
         formTexts<ui::TextTablePanel>(),
         {"InsertRow", "DelelteAll", "Selectall", "Deselectall", "ShowSelected", "Layoutorder", "LoadText",
          "Savetext", "ClearSep", "Textdaten zusammenführen"}},
        {"TZintModuleSettings",
         formTexts<TZintModuleSettings>(),
         {"Ränder", "keine", "Rechteck", "Größe:", "Prüfziffern", "Prüfziffer berechnen",
          "Prüfziffer anzeigen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Stops on a form that was not found. Without this, its empty list would pass every check
        // that a German text is absent.
        ASSERT_FALSE(c.shown.isEmpty());
        // contains() compares whole texts, not parts: "Tabulator" does not match "Tabulator,
        // Tabulator", so both are listed, and a trailing space in an entry counts.
        for (const char* german : c.german)
            EXPECT_FALSE(c.shown.contains(QString::fromUtf8(german))) << german;
    }
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
}

// Labels that carry the shown counter's numbers, the laser window's resolution
// list and the serial settings follow a switch while their windows are open.
TEST_F(FormRecaptionTest, OpenWindowsNumberedLabelsAndTheResolutionListFollowASwitch) {
    ui::ensureOptionsDialogs();
    ui::ensureAutoJobWindows();
    texttable::showGlobalCounterDialog(window.get());
    TGlobalCounterPropDlg* counters = nullptr;
    // Searches the top-level widgets for the dialog just shown. Asking for a visible one passes
    // over a hidden dialog of the same class.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TGlobalCounterPropDlg*>(w); d && d->isVisible()) counters = d;
    ASSERT_TRUE(counters);
    ASSERT_TRUE(Laserparameter);
    Laserparameter->show();
    labels::AutoJobSerialDlg->show();
    // Reads the whole list in order at each call. If a switch appended the new entries to the old,
    // eight would come back in place of four and the comparison would fail.
    const auto resolutions = [] {
        QStringList items;
        for (int i = 0; i < Laserparameter->resolutionCombo()->count(); ++i)
            items << Laserparameter->resolutionCombo()->itemText(i);
        return items;
    };
    const struct {
        int language;
        QStringList labels; // the counter, its digits, its formatted output
        QStringList resolutions;
        QString parity;
    } cases[] = {
        {language::kEnglish,
         {u"Current counter: "_qs, u"Digits: "_qs, u"Formatted output: "_qs},
         {u"1,200 dpi = High"_qs, u"600 dpi"_qs, u"300 dpi"_qs, u"150 dpi = Draft"_qs},
         u"Parity:"_qs},
        {language::kGerman,
         {u"Aktueller Zähler: "_qs, u"Stellen: "_qs, u"Formatierte Ausgabe: "_qs},
         {u"1.200 dpi = Hoch"_qs, u"600 dpi"_qs, u"300 dpi"_qs, u"150 dpi = Entwurf"_qs},
         u"Parität:"_qs},
        {language::kEnglish,
         {u"Current counter: "_qs, u"Digits: "_qs, u"Formatted output: "_qs},
         {u"1,200 dpi = High"_qs, u"600 dpi"_qs, u"300 dpi"_qs, u"150 dpi = Draft"_qs},
         u"Parity:"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ProgramOptions->Language = uint8_t(c.language);
        ApplyLanguage();
        const QLabel* shown[] = {counters->CounterLabel, counters->NoOfDigitsLabel, counters->FormatedCounterLabel};
        // The counter's numbers follow the words, so only the beginning of each label is compared.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(shown[i]->text().startsWith(c.labels[i])) << shown[i]->text().toStdString();
        EXPECT_EQ(resolutions(), c.resolutions);
        EXPECT_TRUE(testsupport::shownTexts(labels::AutoJobSerialDlg).contains(c.parity));
    }
    // Leaves the program in German, so that the English of the last case does not stay set after
    // the test.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
}

} // namespace
