// The production windows speak the chosen language: the auto-job status lines
// stay as the protocol files store them and show translated, and the windows
// take every caption anew at a live switch.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <algorithm>
#include <cerrno>
#include <tuple>
#include <utility>

#include "AutoJobFixture.h"
#include "language/SystemErrorText.h"
#include "language/FileWriteTexts.h"
#include "AutoJobStepWords.h"
#include "core/CodePage.h"
#include "production/autojobs/AutoJobManualDlg.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/autojobs/AutoJobStatusTexts.h"
#include "production/autojobs/JobEditorDlg.h"
#include "devices/Marker.h"
#include "production/MarkerHardwareDialog.h"
#include "production/autojobs/ReadScanDlg.h"
#include "language/LanguageText.h"
#include "language/LanguageTextIn.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "support/PlateChange.h"
#include "support/ShownTexts.h"
#include "support/TestFiles.h"

namespace {

using Outcome = TAutoJobProcess::Outcome;

class AutoJobLanguageTest : public autojobtest::AutoJobFixture {
  protected:
    void TearDown() override {
        chooseLanguage(language::kGerman);
        autojobtest::AutoJobFixture::TearDown();
    }
    static void chooseLanguage(int index) {
        language::setLanguageIndex(index);
        LoadLanguageFiles();
    }
    // A name no text gives back and a hidden list past the bound, with "Error" not to be had:
    // each is left where it is and said with why.
    void leaveUnfiled() {
        const QString error = ProgramOptions->DirAutoJob + QStringLiteral("/Error");
        ASSERT_TRUE(QDir().rename(error, error + QStringLiteral(".kept")));
        testsupport::writeTestFile(ProgramOptions->DirAutoJob, QStringLiteral("Error"), "");
        writeJob(QStringLiteral("x\\y.vpj"), {":#eof;"});
        QFile list(TAutoJobProcess::unfiledListPath());
        ASSERT_TRUE(list.open(QIODevice::WriteOnly) && list.resize(TAutoJobProcess::kMaxFileBytes + 1));
        list.close();
        ASSERT_TRUE(AutoJobProcessor->TakeFolder());
        AutoJobProcessor->FindFirstJobFile();
        AutoJobProcessor->ReleaseFolder();
        ASSERT_TRUE(QFile::remove(error));
        ASSERT_TRUE(QDir().rename(error + QStringLiteral(".kept"), error));
    }
};


TEST_F(AutoJobLanguageTest, StoredStatusLinesShowInTheChosenLanguage) {
    chooseLanguage(language::kEnglish);
    const struct {
        const char* stored;
        const char* english;
    } cases[] = {
        {"Verwendetes Layout: plate.bxf", "Layout used: plate.bxf"},
        {"Anzahl Kopien: 4", "Number of copies: 4"},
        {"Druck beendet!", "Printing finished!"},
        {"FEHLER! Layout kann nicht geladen werden: a.bxf", "ERROR! Cannot load the layout: a.bxf"},
        // A reason from the language files keeps its text behind the lead.
        {"FEHLER! Zeile 3", "ERROR! Zeile 3"},
        {"Status: Verarbeitung läuft ... (Datenquelle: Serielle Schnittstelle)",
         "Status: processing ... (data source: serial port)"},
        {"Status: Verarbeitung läuft ...", "Status: processing ..."},
        {"Datenquelle: Serielle Schnittstelle COM2", "Data source: serial port COM2"},
        {"Warnung: Dateiende ohne \":#eof;\" erreicht", "Warning: end of file reached without \":#eof;\""},
        // Lines that are no status text stay as they are.
        {"plate.bxf", "plate.bxf"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels::shownStatusLine(QString::fromUtf8(c.stored)), QString::fromUtf8(c.english)) << c.stored;
    chooseLanguage(language::kGerman);
    EXPECT_EQ(labels::shownStatusLine(QStringLiteral("Anzahl Kopien: 4")), QStringLiteral("Anzahl Kopien: 4"));
}

TEST_F(AutoJobLanguageTest, TheWindowShowsARunInEnglishWhileTheProtocolKeepsItsLines) {
    ProgramOptions->AutoJobCreateProtocolFile = true;
    chooseLanguage(language::kEnglish);
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    window.show();
    EXPECT_EQ(window.Statuslabel->text(), QStringLiteral("Status: processing stopped!"));
    EXPECT_EQ(window.StatusMemo->toPlainText(), QStringLiteral("Waiting for job files ..."));

    writeJob(QStringLiteral("e.vpj"),
             {":#layoutfile plate.bxf;", ":#copies2;", ":#textdata;", "a", ":#enddata;", ":#print;", ":#eof;"});
    ASSERT_EQ(run(QStringLiteral("e.vpj"), false), Outcome::Done);
    const QStringList stored = AutoJobProcessor->StatusLines();
    EXPECT_TRUE(stored.contains(QStringLiteral("Anzahl Kopien: 2")));
    EXPECT_TRUE(stored.contains(QStringLiteral("Druck beendet!")));
    const QStringList memo = window.StatusMemo->toPlainText().split(u'\n');
    EXPECT_EQ(memo.size(), stored.size());
    EXPECT_TRUE(memo.contains(QStringLiteral("Number of copies: 2"))) << memo.join(u'|').toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Printing finished!")));
    EXPECT_FALSE(memo.contains(QStringLiteral("Druck beendet!")));
    // Every line of the run is a status text: none shows as it is stored.
    for (qsizetype i = 0; i < std::min(memo.size(), stored.size()); ++i)
        if (!stored[i].isEmpty()) EXPECT_NE(memo[i], stored[i]);

    QFile protocol(archived(QStringLiteral("05-03-2026 14-07Protokol")));
    ASSERT_TRUE(protocol.open(QIODevice::ReadOnly));
    const QString written = core::fromCp1252(protocol.readAll());
    EXPECT_TRUE(written.endsWith(QStringLiteral("Druck beendet!\r\n"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("Printing finished!")));

    // Back to German: the same lines, the captions and the label follow at once.
    chooseLanguage(language::kGerman);
    window.ApplyLanguageTexts();
    EXPECT_TRUE(window.StatusMemo->toPlainText().split(u'\n').contains(QStringLiteral("Druck beendet!")));
    EXPECT_EQ(window.Statuslabel->text(), QStringLiteral("Status: Verarbeitung gestoppt!"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Automatische Jobverarbeitung"));
}

// The lines made with values (a job filed into "Error" with its reason, the
// failure summary) follow a switch as the fixed ones do: after it the list
// speaks the new language alone, and says the summary once.
TEST_F(AutoJobLanguageTest, AfterASwitchTheWholeListSpeaksTheNewLanguage) {
    chooseLanguage(language::kGerman);
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    window.show();
    // Taken oldest first: a bad job, a good one, and a bad one last, whose filing the list keeps.
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
    int age = 0;
    for (const QString name :
         {QStringLiteral("bad1.vpj"), QStringLiteral("good.vpj"), QStringLiteral("bad2.vpj")}) {
        QFile f(writeJob(name, {name.startsWith(u'b') ? ":#layoutfile none.bxf;" : ":#layoutfile plate.bxf;",
                                ":#textdata;", name, ":#enddata;", ":#print;", ":#eof;"}));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t0.addSecs(2 * age++), QFileDevice::FileModificationTime));
    }
    watchSteps(3);
    ASSERT_EQ(AutoJobProcessor->FailedFiles(), 2);

    chooseLanguage(language::kEnglish);
    window.ApplyLanguageTexts();
    const QString memo = window.StatusMemo->toPlainText();
    // No piece of a German text with values is left, and the English ones stand with their values.
    for (uint32_t id : {labels::kTextAutoJobFailedSummary, labels::kTextAutoJobMovedToError,
                        labels::kTextAutoJobLayoutNotLoaded, labels::kTextAutoJobBadLayoutName})
        for (const QString& piece :
             language::languageTextIn(language::kGerman, id)
                 .split(QRegularExpression(QStringLiteral("%[1-9]")), Qt::SkipEmptyParts))
            if (piece.trimmed().size() >= 6) EXPECT_FALSE(memo.contains(piece)) << piece.toStdString();
    const QString summary = GetLanguageText(labels::kTextAutoJobFailedSummary);
    const QString lead = summary.left(summary.indexOf(u'%'));
    const QStringList summaries =
        memo.split(u'\n').filter(QRegularExpression(u'^' + QRegularExpression::escape(lead)));
    ASSERT_EQ(summaries.size(), 1) << memo.toStdString();
    EXPECT_TRUE(summaries.front().startsWith(summary.arg(2).arg(QStringLiteral("bad2.vpj: "))))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains(GetLanguageText(labels::kTextAutoJobMovedToError).section(u'%', 0, 0)));

    // And back: the lines the program made in English show in German again.
    chooseLanguage(language::kGerman);
    window.ApplyLanguageTexts();
    EXPECT_EQ(window.StatusMemo->toPlainText(),
              labels::shownStatusLines(AutoJobProcessor->StatusLines()).join(u'\n'));
    EXPECT_FALSE(window.StatusMemo->toPlainText().contains(lead));
}

// A switch says every line of the list as if it had been said in the new language from the start:
// the run's own lines, a job filed into "Error", an attended run's error, a file that is not
// complete, an output's own message, a job that waits for room past the program's own size limit (a limit no longer in
// force when the list is shown), and the summary.
TEST_F(AutoJobLanguageTest, ASwitchSaysEveryLineAsTheNewLanguageWould) {
    const auto session = [this](int said, int shown) {
        chooseLanguage(said);
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        restart();
        AutoJobProcessor->hooks().elapsedMs = [] { return qint64(0); };
        AutoJobProcessor->hooks().runOutput = [this] {
            // The output's own message, of a text no status line is made of.
            if (AutoJobProcessor->JobFileName == QStringLiteral("o.vpj")) {
                platform::showMessage(GetLanguageText(41921).arg(QStringLiteral("Buero")), QString(),
                                      platform::PromptIcon::Error);
                return false;
            }
            if (AutoJobProcessor->JobFileName != QStringLiteral("n.vpj")) return record();
            platform::FileWriteResult full;
            full.failed = platform::FileWriteResult::Step::Write;
            full.error = EFBIG;
            full.path = ProgramOptions->DirAutoJob + QStringLiteral("/out/n.pdf");
            platform::reportFileWrite(full);
            return false;
        };
        const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
        int age = 0;
        for (const auto& [name, copies, end] :
             {std::tuple{"a.vpj", ":#copies2;", ":#eof;"}, std::tuple{"b.vpj", ":#copies5x;", ":#eof;"},
              std::tuple{"o.vpj", ":#copies1;", ":#eof;"}, std::tuple{"w.vpj", ":#copies1;", ""},
              std::tuple{"n.vpj", ":#copies1;", ":#eof;"}}) {
            QFile f(writeJob(QString::fromLatin1(name), {":#layoutfile plate.bxf;", QString::fromLatin1(copies),
                                                         ":#textdata;", "x", ":#enddata;", ":#print;",
                                                         QString::fromLatin1(end)}));
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            EXPECT_TRUE(f.setFileTime(t0.addSecs(2 * age++), QFileDevice::FileModificationTime));
        }
        {
            const testsupport::FileSizeLimit limit(4096);
            watchSteps(5);
        }
        writeJob(QStringLiteral("m.vpj"), {":#layoutfile plate.bxf;", ":#copies7y;", ":#print;", ":#eof;"});
        AutoJobProcessor->SourceLine = {labels::kTextAutoJobSerialSource, {QStringLiteral("COM2")}};
        run(QStringLiteral("m.vpj"), true);
        AutoJobProcessor->SourceLine = {};
        leaveUnfiled();
        chooseLanguage(shown);
        return labels::shownStatusLines(AutoJobProcessor->StatusLines());
    };
    for (const auto& [from, to] : {std::pair{language::kGerman, language::kEnglish},
                                   std::pair{language::kEnglish, language::kGerman}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        const QStringList switched = session(from, to);
        const QStringList straight = session(to, to);
        EXPECT_EQ(switched.join(u'\n').toStdString(), straight.join(u'\n').toStdString());
        EXPECT_GE(straight.size(), 12) << straight.join(u'\n').toStdString();
        // The lines of files left where they are, and the run's source, are among them.
        for (const QString& lead : {GetLanguageText(55169) + QStringLiteral("x\\y.vpj: "),
                                    GetLanguageText(55169) + QStringLiteral(".autojob-unfiled: "),
                                    GetLanguageText(labels::kTextAutoJobSerialSource) + QStringLiteral("COM2")})
            EXPECT_EQ(straight.filter(QRegularExpression(u'^' + QRegularExpression::escape(lead))).size(), 1)
                << lead.toStdString() << '\n' << straight.join(u'\n').toStdString();
    }
}

// The deepest brackets in a line: a reason that carries its own stands in none of the line's.
int bracketDepth(const QString& line) {
    int depth = 0, deepest = 0;
    for (const QChar c : line) {
        if (c == u'(') deepest = std::max(deepest, ++depth);
        if (c == u')') --depth;
    }
    return deepest;
}

// In every language file the wait lines say their reason outside brackets of their own, so a
// reason with brackets (the writer's step, the size limit) nests none.
TEST_F(AutoJobLanguageTest, EveryLanguageSaysAWaitsReasonInOneLevelOfBrackets) {
    for (int language = 0; language < language::kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        const QString sizeLimit = language::languageTextIn(language, 57482).arg(8192);
        const QString whileWriting = language::languageTextIn(language, 56680) + QStringLiteral(" (") +
                                     language::languageTextIn(language, language::kTextWhileWriting) + u')';
        ASSERT_EQ(bracketDepth(sizeLimit), 1);
        for (const uint32_t id : {labels::kTextAutoJobMarkWaits, labels::kTextAutoJobNoSpace,
                                  labels::kTextAutoJobWaitsPlateNotKept, labels::kTextAutoJobWaitsForRoom}) {
            const QString text = language::languageTextIn(language, id);
            ASSERT_FALSE(text.isEmpty()) << id;
            const int reason = id == labels::kTextAutoJobWaitsForRoom ? 4 : 2;
            for (const QString& cause : {sizeLimit, whileWriting}) {
                QStringList values{QStringLiteral("n.vpj"), QStringLiteral("n.pdf"), QStringLiteral("/out"),
                                   QString()};
                values[reason - 1] = cause;
                const QString line = labels::filledText(text, values);
                EXPECT_EQ(bracketDepth(line), 1) << line.toStdString();
            }
        }
    }
}

// The lines that stand together, said in one language and shown after a switch (and after a look
// in the new language) read as the same lines said in the new language from the start: a plate
// kept aside under a name that is a text of the language it was said in keeps that name, a job
// that cannot be moved into "Error" says its reason, the system's words included, in the new
// language, and a job waiting past the program's size limit says the limit in one bracket. Under
// a limit too small for the plate, the job waits for the plate with the writer's reason.
TEST_F(AutoJobLanguageTest, ASwitchInTheCombinedStateKeepsNamesAndSaysReasonsAnew) {
    const QString jobs = ProgramOptions->DirJobs;
    const auto session = [&](int said, int shown, const QString& plate, bool lookAfter, qint64 limitBytes) {
        chooseLanguage(said);
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        for (const QString& kept : QDir(jobs).entryList({QStringLiteral("*.bxf")}, QDir::Files))
            if (kept != QStringLiteral("plate.bxf")) QFile::remove(jobs + u'/' + kept);
        restart();
        AutoJobProcessor->hooks().elapsedMs = [] { return qint64(0); };
        AutoJobProcessor->hooks().runOutput = [] {
            platform::FileWriteResult limited;
            limited.failed = platform::FileWriteResult::Step::Write;
            limited.error = EFBIG;
            limited.path = ProgramOptions->DirAutoJob + QStringLiteral("/out/n.pdf");
            platform::reportFileWrite(limited);
            return false;
        };
        // "Error" is a file: the failed job stays pending.
        testsupport::writeTestFile(ProgramOptions->DirAutoJob, QStringLiteral("Error"), "");
        const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
        int age = 0;
        for (const auto& [name, layout] : {std::pair{"b.vpj", "nothere.bxf"}, std::pair{"n.vpj", "plate.bxf"}}) {
            QFile f(writeJob(QString::fromLatin1(name),
                             {QStringLiteral(":#layoutfile %1;").arg(QLatin1String(layout)), ":#textdata;", "x",
                              ":#enddata;", ":#print;", ":#eof;"}));
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            EXPECT_TRUE(f.setFileTime(t0.addSecs(2 * age++), QFileDevice::FileModificationTime));
        }
        // The user's plate, never saved, under the name a new plate gets in the language said.
        CurrentJob->FileName = plate;
        CurrentJob->MarkSaved();
        testsupport::changePlate(*CurrentJob);
        const testsupport::FileSizeLimit limit(limitBytes);
        watchSteps(2);
        chooseLanguage(shown);
        if (lookAfter) watchSteps(1);
        QStringList lines = labels::shownStatusLines(AutoJobProcessor->StatusLines());
        lines.replaceInStrings(QRegularExpression(QStringLiteral("\\.autojob-taken\\.tmp\\w{6}")),
                               QStringLiteral(".autojob-taken.tmpXXXXXX"));
        return lines;
    };
    for (const auto& [from, to] : {std::pair{language::kGerman, language::kEnglish},
                                   std::pair{language::kEnglish, language::kGerman}}) {
        const QString plate = language::languageTextIn(from, 90);
        for (const auto& [lookAfter, limitBytes] :
             {std::pair{false, qint64(1) << 20}, std::pair{true, qint64(1) << 20}, std::pair{true, qint64(4096)}}) {
            SCOPED_TRACE(testing::Message() << from << " to " << to << (lookAfter ? ", a look after" : "")
                                            << ", a limit of " << limitBytes << " bytes");
            const QStringList switched = session(from, to, plate, lookAfter, limitBytes);
            const QStringList straight = session(to, to, plate, lookAfter, limitBytes);
            EXPECT_EQ(switched.join(u'\n').toStdString(), straight.join(u'\n').toStdString());
            const std::string all = switched.join(u'\n').toStdString();
            for (const QString& line : switched)
                EXPECT_LE(bracketDepth(line), 1) << line.toStdString();
            if (limitBytes == 4096) {
                const QStringList waits =
                    switched.filter(autojobtest::textPattern(labels::kTextAutoJobWaitsPlateNotKept));
                ASSERT_EQ(waits.size(), 1) << all;
                EXPECT_TRUE(waits[0].contains(GetLanguageText(language::kTextWhileWriting))) << all;
                continue;
            }
            const QString kept = GetLanguageText(56689).arg(
                plate, QDir::toNativeSeparators(ProgramOptions->DirJobs + u'/' + plate));
            EXPECT_EQ(switched.count(kept), 1) << all;
            EXPECT_EQ(switched.filter(autojobtest::textPattern(labels::kTextAutoJobErrorPending)).size(), 1) << all;
            EXPECT_EQ(switched.filter(language::systemErrorText(ENOENT)).size(), 1) << all;
            const QStringList waits = switched.filter(autojobtest::textPattern(labels::kTextAutoJobWaitsForRoom));
            ASSERT_EQ(waits.size(), 1) << all;
            EXPECT_TRUE(waits[0].contains(QString::number(limitBytes))) << waits[0].toStdString();
        }
    }
}

TEST_F(AutoJobLanguageTest, ALiveSwitchLeavesNoGermanDesignTextInTheProductionWindows) {
    TMarker marker;
    labels::TAutoJobSerialDlg serial;
    labels::TAutoJobProcessDlg process(nullptr, fakeTimer());
    labels::TAutoJobPropDlg options;
    labels::TAutoJobManualDlg manual;
    labels::TJobEditorDlg editor;
    labels::TReadScanDlg scan;
    TMarkerCalibrateDialog calibrate(marker);
    TMarkerPrintSettingsDialog quality;
    const struct {
        QDialog* window;
        std::function<void()> apply;
        std::vector<const char*> german;
        const char* english;
    } cases[] = {
        {&serial,
         [&] { serial.ApplyLanguageTexts(); },
         {"Automatische Jobkonvertierung", "Daten empfangen", "Schnittstelle öffnen", "Externer Start ausschalten", "gerade",
          "keine", "Flusssteuerung:", "Beenden"},
         "Receive data"},
        {&process,
         [&] { process.ApplyLanguageTexts(); },
         {"Automatische Verarbeitung", "Gespeicherte Schilder", "Überwachtes Verzeichnis:", "Layout - Vorschau",
          "Quorvel Jobs speichern", "Datenquelle", "Markierung"},
         "Open in Quorvel"},
        {&options,
         [&] { options.ApplyLanguageTexts(); },
         {"Auto-Job Einstellungen", "Betriebsmodus nach Start", "Manueller Job:", "Optionen speichern"},
         "Manual job:"},
        {&manual,
         [&] { manual.ApplyLanguageTexts(); },
         {"Manuelle Texteingabe", "Jobdaten", "Aktueller Job:", "Job im 1. Scan", "Ausgabeverzeichnis:"},
         "Stop scanning"},
        {&editor,
         [&] { editor.ApplyLanguageTexts(); },
         {"Job - Editor", "Neues Etikett", "Trennzeichen:", "individuell", "Tabulator, Tabulator"},
         "New label"},
        {&scan, [&] { scan.ApplyLanguageTexts(); }, {"Scannerwert einlesen", "Beenden"}, "Read scanner value"},
        {&calibrate,
         [&] { calibrate.ApplyLanguageTexts(); },
         {"Markierer kalibrieren", "Druckkopfabstand", "&Abbrechen"},
         "Cutter position"},
        {&quality, [&] { quality.ApplyLanguageTexts(); }, {"Druckqualität", "weiß:"}, "Print quality"},
    };
    // Made in German, switched to English while they exist.
    for (const auto& c : cases)
        for (const char* german : c.german)
            EXPECT_TRUE(testsupport::shownTexts(c.window).contains(QString::fromUtf8(german))) << german;
    chooseLanguage(language::kEnglish);
    for (const auto& c : cases) {
        c.apply();
        const QStringList texts = testsupport::shownTexts(c.window);
        SCOPED_TRACE(c.english);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.english))) << texts.join(u'|').toStdString();
        for (const char* german : c.german)
            EXPECT_FALSE(texts.contains(QString::fromUtf8(german))) << german;
    }
    EXPECT_EQ(calibrate.CurrentLabel->text().left(15), QStringLiteral("Current value: "));
}

TEST_F(AutoJobLanguageTest, AnEmptyTextBlanksItsControlWithoutTheDesignText) {
    const QString saved = platform::programFolder();
    const QString languages = testsupport::makeTempFolder(QStringLiteral("lang"));
    testsupport::writeTestFile(languages, QStringLiteral("ENGLISH.INI"), "[GEN]\r\n");
    testsupport::writeTestFile(languages, QStringLiteral("GERMAN.INI"),
                               "[GEN]\r\n55000=Konvertierung X\r\n55033=gerade Y\r\n55154=Gestoppt Z\r\n");
    platform::setProgramFolder(languages);
    language::resetLanguageService();
    {
        labels::TAutoJobSerialDlg serial;
        EXPECT_EQ(serial.windowTitle(), QStringLiteral("Konvertierung X"));
        EXPECT_EQ(serial.ParityComboBox->itemText(0), QStringLiteral("gerade Y"));
        EXPECT_EQ(serial.ParityComboBox->itemText(1), QString()); // not "ungerade"
        EXPECT_EQ(serial.ConvertButton->text(), QString());       // not "Convert"
        EXPECT_EQ(serial.PageControl1->tabText(0), QString());
        labels::TAutoJobProcessDlg process(nullptr, fakeTimer());
        EXPECT_EQ(process.Statuslabel->text(), QStringLiteral("Gestoppt Z"));
        EXPECT_EQ(process.CloseButton->text(), QString());
    }
    platform::setProgramFolder(saved);
    language::resetLanguageService();
}

} // namespace
