// The cable-marker route of the dispatcher: the per-label lists, the file and the counter.
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>

#include "PrintingFixture.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "devices/MarkerConvert.h"
#include "devices/Spooler.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "model/MatrixObj.h"
#include "model/ScreenFactors.h"
#include "platform/DurableFiles.h"
#include "platform/UnattendedPrompts.h"
#include "printing/MarkerOutput.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "render/RenderHooks.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "support/TestFiles.h"

namespace {

// Builds on the printing fixture everything a marker print passes through: engine state, text
// table, marker device, spooler and a temporary folder for the file.
class MarkerOutputTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        render::createEngineState();
        render::installRenderHooks(render::defaultRenderHooks());
        texttable::createTextTableGlobals();
        printing::resetOutputDispatch();
        labels::createMarkerDevice();
        labels::createSpooler();
        // Comes after the text table and the marker device have been created, since it ties the
        // two together.
        labels::connectTextTableToMarker();
        ProgramOptions->ResetNoOfCopies = false;
        TQVJob& job = *CurrentJob;
        job.OutputDevice = uint8_t(printing::OutputDevice::Marker);
        // Plate, sheet and marker label get the same size of 3000 by 1000, so label and page cover
        // each other.
        TQVObject* plate = job.PlateObject();
        plate->Width = plate->BoxRight = 3000;
        plate->Height = plate->BoxBottom = 1000;
        job.PrintLayout = TSheetLayout();
        job.PrintLayout.PageWidth = 3000;
        job.PrintLayout.PageHeight = 1000;
        MarkerDevice->LabelWidth = 3000;
        MarkerDevice->LabelLength = 1000;
        folder_ = testsupport::makeTempFolder(QStringLiteral("plt"));
    }
    void TearDown() override {
        labels::destroySpooler();
        labels::destroyMarkerDevice();
        printing::resetOutputDispatch();
        // Leaves a new text table behind, so the rows of one test do not reach the next.
        texttable::createTextTableGlobals();
        render::destroyEngineState();
        PrintingFixture::TearDown();
    }
    // Column 1 the text, column 2 the diameter, column 3 the "#P" length.
    static void fillTable(const QList<QStringList>& rows) {
        TextList->setSize(4, int32_t(rows.size()) + 1);
        TextList->setCell(3, 0, QStringLiteral("Länge #P"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                TextList->setCell(c + 1, r + 1, rows[r][c]);
    }
    QString folder_;
};

// The second column repeats the row number, so the resulting list reads directly as the order of
// the labels. Unsorted copies repeat the whole run (1 2 3 1 2 3), sorted ones repeat each label (1
// 1 2 2 3 3), and reverse starts from the last label.
TEST_F(MarkerOutputTest, ListsFollowTheLabelOrder) {
    fillTable({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}});
    struct Case {
        int first, last, copies;
        bool sorted, reverse;
        QStringList expected;
    } cases[] = {
        {3, 5, 1, false, true, {"5", "4", "3"}},
        {1, 3, 2, false, false, {"1", "2", "3", "1", "2", "3"}},
        {1, 3, 2, true, false, {"1", "1", "2", "2", "3", "3"}},
        {2, 3, 2, true, true, {"3", "3", "2", "2"}},
    };
    for (const Case& c : cases) {
        TMarkerConvert converter;
        printing::FillMarkerList(converter, 2, true, c.first, c.last, c.copies, c.sorted, c.reverse);
        EXPECT_EQ(converter.Diameters, c.expected) << c.first << ".." << c.last;
        EXPECT_TRUE(converter.CableLengths.isEmpty());
    }
}

TEST_F(MarkerOutputTest, TheRouteWritesTheFileAndCountsOnlyWhatWasWritten) {
    fillTable({{"a", "4", "12"}, {"b", "6", "13"}});
    MarkerDevice->DiameterColumn = 2;
    ProgramOptions->Copies = 1;
    CurrentJob->PrintedCounter = 5;
    const QString path = QDir(folder_).filePath(QStringLiteral("print.plt"));
    prompts_->answerFile(path);
    EXPECT_TRUE(printing::RunOutput(false));
    ASSERT_EQ(prompts_->fileChoices().size(), 1u);
    const platform::FileChoice& choice = prompts_->fileChoices().front();
    EXPECT_EQ(choice.defaultSuffix, QStringLiteral("plt"));
    EXPECT_EQ(choice.proposedName, QStringLiteral("print"));
    EXPECT_TRUE(choice.folder.endsWith(QStringLiteral("drive_c/MKDIR"))) << choice.folder.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(":N2,V7500,")) << bytes.left(40).toStdString();
    // Diameters are written times 100: 4 becomes 400 for the first label and 6 becomes 600 for the
    // second.
    EXPECT_TRUE(bytes.contains("m1,400,"));
    EXPECT_TRUE(bytes.contains("m2,600,"));
    EXPECT_TRUE(bytes.contains(",120,v1,")); // the "#P" lengths x 10
    EXPECT_TRUE(bytes.contains(",130,v2,"));
    EXPECT_TRUE(bytes.endsWith('#'));
    EXPECT_EQ(Spooler->Bytes(), bytes); // the spooler's buffer went into the file
    EXPECT_FALSE(Spooler->KeepOpen);
    // Two labels with one copy each: 5 + 2 = 7.
    EXPECT_EQ(CurrentJob->PrintedCounter, 7);
    EXPECT_EQ(MarkerDevice->Scale, 1.0);
    EXPECT_EQ(OutputBusy, 0);

    // A cancelled save, a bad diameter, a bad length: nothing written, nothing counted.
    struct Case {
        QStringList diameters, lengths;
        bool answered;
    } cases[] = {
        {{"4", "6"}, {"12", "13"}, false},
        {{"4", "x"}, {"12", "13"}, true},
        {{"4", "6"}, {"12", "1,5"}, true},
    };
    for (const Case& c : cases) {
        QFile::remove(path);
        // Also drops an answer not yet used; without a new one the save counts as cancelled.
        prompts_->clear();
        for (int r = 0; r < 2; ++r) {
            TextList->setCell(2, r + 1, c.diameters[r]);
            TextList->setCell(3, r + 1, c.lengths[r]);
        }
        if (c.answered) prompts_->answerFile(path);
        bool abortSeen = false;
        // The flag is collected while the route runs, since the hook may be called more than once.
        // It shows that PrintAbort was set at one of these calls.
        printing::outputHooks().invalidateSurface = [&] { abortSeen = abortSeen || PrintAbort; };
        EXPECT_FALSE(printing::RunOutput(false));
        EXPECT_FALSE(QFile::exists(path));
        // Still the 7 of the successful print above; the counter is not set back between the
        // cases.
        EXPECT_EQ(CurrentJob->PrintedCounter, 7);
        EXPECT_TRUE(abortSeen);
        EXPECT_EQ(MarkerDevice->Scale, 1.0);
    }
}

TEST_F(MarkerOutputTest, WithNobodyAtTheScreenTheRouteAsksForNoFileAndCountsNothing) {
    fillTable({{"a", "4", "12"}});
    MarkerDevice->DiameterColumn = 2;
    CurrentJob->PrintedCounter = 5;
    // An answer is ready on purpose: if the route asked after all, a file would appear in the
    // folder and the checks below would fail.
    prompts_->answerFile(QDir(folder_).filePath(QStringLiteral("print.plt")));
    std::vector<platform::UnattendedPrompt> reported;
    // Starts as true, so that the false expected below has to come from the route. The same is
    // done with the flag of the next test.
    bool completed = true;
    {
        platform::UnattendedScope scope([&](const platform::UnattendedPrompt& p) { reported.push_back(p); });
        completed = printing::RunOutput(false);
    }
    EXPECT_FALSE(completed);
    EXPECT_TRUE(prompts_->fileChoices().empty()) << "no save dialog waits for a person";
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].kind, platform::UnattendedPrompt::Chooser);
    EXPECT_EQ(reported[0].text, QStringLiteral("*.plt (*.plt)"));
    EXPECT_TRUE(QDir(folder_).isEmpty());
    EXPECT_EQ(CurrentJob->PrintedCounter, 5);
    EXPECT_EQ(OutputBusy, 0);
}

// The marker's job file is whole under its name or the name keeps what it
// held: a full disk or a hidden file removed while written is no print, said
// with its reason, and nothing is counted.
TEST_F(MarkerOutputTest, AMarkerFileThatIsNotWholeIsNoPrint) {
    fillTable({{"a", "4", "12"}, {"b", "6", "13"}});
    MarkerDevice->DiameterColumn = 2;
    ProgramOptions->Copies = 1;
    const QString path = QDir(folder_).filePath(QStringLiteral("print.plt"));
    enum Fault { FullDisk, HiddenRemoved };
    for (const Fault fault : {FullDisk, HiddenRemoved}) {
        SCOPED_TRACE(fault == FullDisk ? "full disk" : "hidden file removed");
        // Written again in each pass, because "old" is what the name must still hold after the
        // failure.
        testsupport::writeTestFile(folder_, QStringLiteral("print.plt"), "old");
        prompts_->clear();
        prompts_->answerFile(path);
        CurrentJob->PrintedCounter = 5;
        bool printed = true;
        {
            // Runs when the hidden file is written but does not yet have its final name. Removing
            // it here makes the last step fail although the writing itself went well.
            platform::setBeforeNamingHook([fault](const QString& hidden) {
                if (fault == HiddenRemoved) QFile::remove(hidden);
            });
            // Lives only in the inner block, so the size limit is lifted again before the checks
            // read the files.
            std::optional<testsupport::FileSizeLimit> full;
            // 20 bytes are fewer than the two labels need, so the writing breaks off partway.
            if (fault == FullDisk) full.emplace(20);
            printed = printing::RunOutput(true);
            // The hook is global and would otherwise act on later files as well.
            platform::setBeforeNamingHook({});
        }
        EXPECT_FALSE(printed);
        EXPECT_EQ(CurrentJob->PrintedCounter, 5);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("old"));
        // The hidden files start with a dot, so QDir::Hidden is needed to see them. None may be
        // left over after either fault.
        EXPECT_EQ(QDir(folder_).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden),
                  QStringList());
        ASSERT_GE(prompts_->messageCount(), 1);
        const QString said = prompts_->lastMessage();
        EXPECT_TRUE(said.startsWith(GetLanguageText(printing::kTextMarkerFileNotWritten)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(fault == FullDisk ? testsupport::FileSizeLimit::reasonAt(20)
                                                    : GetLanguageText(language::kTextRemovedWhileWritten)))
            << said.toStdString();
        EXPECT_NE(said, GetLanguageText(printing::kTextOutputComplete));
        EXPECT_EQ(OutputBusy, 0);
    }
}

} // namespace
