// Whole engraving outputs through the plate matrix and the renderer: the
// page frame, the pages of a matrix, delivery to a file or a serial port, and
// the refusals and failures that must not count as a delivered job.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cerrno>

#include "MachineFixture.h"
#include "language/FileWriteTexts.h"
#include "SocatPair.h"
#include "machine/EngraveJob.h"
#include "machine/Ggis.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/ShownJobKeeper.h"
#include "machine/SplitPlate.h"
#include "machine/Transport.h"
#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/TextBlockLayout.h"
#include "platform/SerialLine.h"
#include "render/EngineState.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingGlyph.h"
#include "settings/Globals.h"
#include "settings/MachineConfigBlock.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/OptionsGlobalCounters.h"
#include "model/ScopedFlag.h"

using machinetest::expectProgram;
using machinetest::readFile;

namespace {

// The text after "\x03" is a literal of its own because D is a hexadecimal digit: in one literal
// it would be read as part of the escape. The program ends with the plate's size, here 10000 x
// 5000, so tests with other plates need their own ending.
const QByteArray kEnd = "\x03"
                        "D1,1,0,P200,50,1500,0,1500,B0,300,50,1500,0,800,100,O1,F0,0,X0,1,0,0,0,0,0,"
                        "S10000,5000,;;;;;;;;;;;;;";

// Each test fills CurrentJob, sets the options, scripts the answer to the file dialog and calls
// machine::EngraveJob. The results are read from the delivered file, from CommandFile and from the
// prompts recorded on the way. Options, output window and serial paths are global, so TearDown
// puts them back.
class EngraveJobTest : public machinetest::MachineTest {
  protected:
    // The shipped engraving fonts of the program folder, "Norm West 1L" loaded.
    static bool loadShippedFont() {
        // The folder is found from the running binary and not from the working directory, so the
        // test can be started from anywhere on Linux. The cache is emptied afterwards, so that no
        // font loaded from an earlier folder is used.
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        render::setEngravingFontFolder(
            QFileInfo(exe).dir().absoluteFilePath(QStringLiteral("../Quorvel/GLYPHS")));
        render::resetEngravingFontCache();
        return render::loadEngravingFont(QStringLiteral("Norm West 1L (1451-3).EF2"))->IsValid();
    }
    void SetUp() override {
        MachineTest::SetUp();
        TOptionPaths paths;
        paths.ProgramFolder = folder_ + QStringLiteral("/program");
        paths.UserDataRoot = folder_ + QStringLiteral("/user");
        paths.DocumentsFolder = folder_ + QStringLiteral("/documents");
        QDir().mkpath(paths.ProgramFolder);
        settings::createProgramOptions(paths);
        ProgramOptions->DirSend = folder_ + QStringLiteral("/send");
        QDir().mkpath(ProgramOptions->DirSend);
        ProgramOptions->Protocol = 0;
        ProgramOptions->Port = 0;
        // Files are the usual destination here. The serial tests switch this off and set up a port
        // themselves.
        ProgramOptions->SendToFile = true;

        DefaultObject->EngravingParameters = TEngraveParameters();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 10000;
        plate->Height = 5000;
        plate->EngravingParameters = TEngraveParameters();

        auto ui = std::make_unique<machinetest::RecordingUi>();
        // The plain pointer is taken before ownership passes to the output code. It is valid until
        // TearDown puts the previous window back.
        ui_ = ui.get();
        previousUi_ = machine::setOutputUi(std::move(ui));
    }
    void TearDown() override {
        machine::setOutputUi(std::move(previousUi_));
        settings::destroyProgramOptions();
        platform::resetSerialDevicePaths();
        MachineTest::TearDown();
    }

  public:
    // A cleared job whose only object is its plate.
    static void newJobWithPlate(int32_t width, int32_t height) {
        CurrentJob->Clear();
        auto plate = std::make_unique<TQVObject>();
        plate->Kind = qokPlate;
        plate->Width = width;
        plate->Height = height;
        plate->EngravingParameters = TEngraveParameters();
        CurrentJob->AddObject(std::move(plate));
    }
    // Sets the box but no points: the output builds the outline from the box. Type 1 is a normal
    // engraving and type 3 a cut-out.
    static TQVObject* addRectangle(int32_t l, int32_t t, int32_t r, int32_t b, uint8_t type = 1) {
        TQVObject* o = addObject(qokRectangle);
        o->BoxLeft = l;
        o->BoxTop = t;
        o->BoxRight = r;
        o->BoxBottom = b;
        o->EngravingType = type;
        o->EngravingParameters = TEngraveParameters();
        return o;
    }
    // A variable text of the shipped engraving font across the plate, its lines
    // each on as many plates as copies says.
    static TQVObject* addPlateText(int32_t id, const QStringList& lines, int32_t copies, int32_t top) {
        TQVObject* b = addObject(qokTextBlock, id);
        b->TrueType = 0;
        b->Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
        b->Part.edit().FontHeight = 300;
        // The flags make this a variable text, whose content can differ from plate to plate. Tests
        // that need a fixed text replace the whole set.
        b->FlagSet = VariableTextFlag | TWHORLIMIT | TWXLEFT | TWYTOP;
        b->Part.edit().LineSpacing = 1.2;
        b->Part.edit().CharacterSpacing = 1.0;
        b->Part.edit().CondensingFactor = 0.9;
        b->EngravingType = 1;
        b->EngravingParameters = TEngraveParameters();
        b->BoxLeft = 100;
        b->BoxTop = top;
        b->Width = 2800;
        b->Height = 300;
        b->BoxRight = b->BoxLeft + b->Width;
        b->BoxBottom = b->BoxTop + b->Height;
        b->UpdateAnchor();
        for (const QString& line : lines) {
            // A line and its number of copies are kept in two lists, so each line needs its entry
            // in both, in the same order.
            b->AddLine(line);
            b->AddLineCopies(copies);
        }
        return b;
    }

  protected:
    // A short stroke of a plate of 1000 x 500 in a matrix of 2 x 2 per page.
    void smallPlatesInAMatrix(int32_t plates) {
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 1000;
        plate->Height = 500;
        // The material is just filled by 2 x 2 plates, so neighbours lie 1000 apart across and 500
        // apart down. The expected moves between plates are worked out from these distances.
        PlateMatrix->MaterialWidth = 2000;
        PlateMatrix->MaterialHeight = 1000;
        CurrentJob->PlateCount = plates;
        CurrentJob->Columns = 2;
        CurrentJob->Rows = 2;
        addPath({{100, 100, 0}, {200, 100, 1}});
    }
    QString send(const QString& name) const { return ProgramOptions->DirSend + u'/' + name; }
    // A text of the global counter "serial", kept in the test's folder.
    TGlobalCounterValues& addGlobalCounterText() {
        // The counter's value lives in a file serial.ini that the test writes into this folder.
        // The counter also has to be installed with installOptionsGlobalCounters and taken out
        // again at the end of the test.
        TQVObject* text = addObject(qokTextBlock);
        text->FlagSet = VariableTextFlag;
        text->AddLine(QStringLiteral("@#GLOBAL#@"));
        TGlobalCounterValues& slot = ProgramOptions->GlobalCounters[0];
        slot.Name = QStringLiteral("serial");
        slot.Folder = folder_;
        return slot;
    }
    // Leaves out the file dialogs, so a test can state which messages appeared without counting
    // the question for a file name.
    QStringList messages() {
        QStringList out;
        for (const auto& a : prompts_->asked())
            if (a.kind == platform::ScriptedPromptService::Asked::Message) out << a.text;
        return out;
    }

    machinetest::RecordingUi* ui_ = nullptr;
    std::unique_ptr<machine::OutputUi> previousUi_;
};

TEST_F(EngraveJobTest, RectangleToAFile) {
    addRectangle(1000, 1000, 3000, 2000);
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    const QByteArray program = readFile(send(QStringLiteral("job.plt")));
    // Coordinates are steps from the last position: the move to the corner 1000,1000, four sides
    // that end where they began, and a return by -1000,-1000 to the origin.
    expectProgram(program, {":P200,50,1500,0,1500,", "M1000,1000,", "2000,0,", "0,1000,", "-2000,0,",
                            "0,-1000,", "R-1000,-1000,", kEnd});
    EXPECT_EQ(readFile(CommandFile), program) << "the command file stays on disk";
    EXPECT_EQ(CurrentJob->Count(), 2) << "copies removed";
    EXPECT_EQ(MachineOutputMode, 0);
    EXPECT_EQ(OutputBusy, 0);
    // The one prompt is the file dialog, so a successful output to a file shows no message of its
    // own.
    ASSERT_EQ(prompts_->asked().size(), 1u);
    EXPECT_EQ(prompts_->asked()[0].kind, platform::ScriptedPromptService::Asked::SaveFile);
}

TEST_F(EngraveJobTest, StartPointShiftsTheOrigin) {
    addRectangle(1000, 1000, 3000, 2000);
    CurrentJob->PlateObject()->EngravingParameters.edit().StartPoint = 2; // centre of the 100 x 50 mm sheet
    CurrentJob->OriginX = 300;
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    // The centre of the 10000 x 5000 plate lies at 5000,2500. Taking it off the origin of 300,0
    // gives -4700,-2500, so the corner at 1000,1000 is reached at -3700,-1500 and the return is
    // 3700,1500.
    EXPECT_EQ(OutputOriginX, 300 - 5000);
    EXPECT_EQ(OutputOriginY, -2500);
    expectProgram(readFile(send(QStringLiteral("job.plt"))),
                  {":P200,50,1500,0,1500,", "M-3700,-1500,", "2000,0,", "0,1000,", "-2000,0,", "0,-1000,",
                   "R3700,1500,", kEnd});
}

TEST_F(EngraveJobTest, StartPointTable) {
    struct Case {
        int16_t start;
        // The start points 0 to 8 run row by row through a grid of three by three: 5 is the right
        // end of the middle row. The odd size shows the rounding, as half of 101 is cut to 50 and
        // half of 51 to 25. The unknown start point 9 shifts nothing.
        int32_t dx, dy;
    } cases[] = {{0, 0, 0},      {1, -50, 0}, {2, -50, -25}, {3, -101, 0},   {4, 0, -25},
                 {5, -101, -25}, {6, 0, -51}, {7, -50, -51}, {8, -101, -51}, {9, 0, 0}};
    for (const Case& c : cases) {
        // Starting from 1 shows that the function really writes a zero and does not just leave its
        // arguments alone.
        int32_t dx = 1, dy = 1;
        machine::StartPointShift(c.start, 101, 51, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.start;
        EXPECT_EQ(dy, c.dy) << c.start;
    }
    // Seven plates at four a page need two pages, the last one short. No plates or an empty grid
    // give 0 pages instead of a division by zero.
    EXPECT_EQ(machine::MatrixPageCount(7, 2, 2), 2);
    EXPECT_EQ(machine::MatrixPageCount(300, 1, 1), 300); // no longer kept in one byte
    EXPECT_EQ(machine::MatrixPageCount(0, 2, 2), 0);
    EXPECT_EQ(machine::MatrixPageCount(5, 0, 3), 0);
}

TEST_F(EngraveJobTest, MatrixPagesGoToNumberedFiles) {
    smallPlatesInAMatrix(7); // pages of plates 1-4 and 5-7
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    const QByteArray end = "\x03"
                           "D1,1,0,P200,50,1500,0,1500,B0,300,50,1500,0,800,100,O1,F0,0,X0,1,0,0,0,0,0,"
                           "S1000,500,;;;;;;;;;;;;;";
    // The stroke runs from 100 to 200, so the next plate's stroke at 1100 is 900 further. From
    // 1200,100 the second row starts at 100,600, a move of -1100,500. The last stroke ends at
    // 1200,600, or at 200,600 on the short second page, and the return to the origin follows from
    // that.
    expectProgram(readFile(send(QStringLiteral("job.plt"))),
                  {":P200,50,1500,0,1500,", "M100,100,", "100,0,", "M900,0,", "100,0,", "M-1100,500,",
                   "100,0,", "M900,0,", "100,0,", "R-1200,-600,", end});
    expectProgram(readFile(send(QStringLiteral("job1.plt"))),
                  {":P200,50,1500,0,1500,", "M100,100,", "100,0,", "M900,0,", "100,0,", "M-1100,500,",
                   "100,0,", "R-200,-600,", end});
    EXPECT_FALSE(QFile::exists(send(QStringLiteral("job2.plt"))));
    EXPECT_TRUE(messages().isEmpty()) << "no operator prompt between pages written to files";
}

TEST_F(EngraveJobTest, GgisMatrixPagesWorkedOutByHand) {
    ProgramOptions->Protocol = 4;
    smallPlatesInAMatrix(5); // pages of plates 1-4 and 5
    // The path was added last by the helper, so it is the last object of the job.
    TQVObject* path = CurrentJob->Items(CurrentJob->Count() - 1);
    path->EngravingParameters.edit().ToolWidth = 50;
    path->EngravingParameters.edit().Depth = 30;
    path->EngravingParameters.edit().CutOutDepth = 20;
    path->MultiPass = 1;
    prompts_->answerFile(send(QStringLiteral("g.plt")));
    EXPECT_TRUE(machine::EngraveJob());

    // No GGIS.INI: 40 steps per mm, Y measured down from the top of the 200 mm work area.
    const QByteArray label = "PU;!LR" + machine::GGISToolLabel(false).toLatin1() + "=(0.50 mm);!NR;!LR;\r\n";
    // Writes one plate as expected. 1 mm across is 40 steps; 1 mm down is 199 mm from the bottom,
    // so 199 x 40 = 7960 with a minus sign. The second row lies 5 mm lower at 7760, and the second
    // column at 11 mm starts at 440. The pass depths are 20 and then 30.
    const auto plate = [&](const char* x1, const char* x2, const char* y) {
        const QByteArray from = QByteArray("PA") + x1 + ',' + y + ";\r\n";
        const QByteArray to = QByteArray("PD;\r\nPA") + x2 + ',' + y + ";\r\n";
        // The label lifts the pen; the second pass lifts it itself.
        return label + " !PZ 20,200;\r\n" + from + to + " !PZ 30,200;\r\nPU;\r\n" + from + to;
    };
    const QByteArray head = "IN;PA;\r\n!MC 1;\r\nVS 15; !VZ 15;\r\n";
    const QByteArray tail = "PU;\r\n!MC 0; !OP; !JF;";
    EXPECT_EQ(readFile(send(QStringLiteral("g.plt"))),
              head + plate("40", "80", "-7960") + plate("440", "480", "-7960") + plate("40", "80", "-7760") +
                  plate("440", "480", "-7760") + tail);
    EXPECT_EQ(readFile(send(QStringLiteral("g1.plt"))), head + plate("40", "80", "-7960") + tail);
    // The command file is written anew for each page, so after the job it holds the last page
    // alone.
    EXPECT_EQ(readFile(CommandFile), readFile(send(QStringLiteral("g1.plt"))));
    // In this protocol the operator is asked to change the plate even when the pages go to files,
    // unlike the matrix in protocol 0.
    ASSERT_EQ(messages().size(), 1) << "the plate is changed before page 2";
    EXPECT_TRUE(messages()[0].contains(QStringLiteral(" 1 ")));
    EXPECT_EQ(CurrentJob->Count(), 2) << "copies removed";
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(MachineOutputMode, 0);
}

TEST_F(EngraveJobTest, GgisPictureIsWrittenAsAPathOfItsRows) {
    ProgramOptions->Protocol = 4;
    TQVObject* picture = addObject(qokBitmap);
    picture->EngravingType = 1;
    picture->EngravingParameters = TEngraveParameters();
    picture->BoxLeft = picture->BoxTop = 1000;
    picture->BoxRight = 1200;
    picture->BoxBottom = 1100;
    // Two pixels in one row fill a box of 200 x 100, so each covers 1 mm or 40 steps. The row runs
    // from 10 mm at 400 to 12 mm at 480; its height is (200 - 10) x 40 = 7600, and the next row
    // lies at 7560.
    picture->Part.edit().Picture = QImage(2, 1, QImage::Format_RGB32);
    picture->Part.edit().Picture.fill(Qt::black);
    prompts_->answerFile(send(QStringLiteral("g.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    // Two black pixels of 1 mm: a move to the corner, the row drawn, the step down to the next row.
    EXPECT_EQ(readFile(send(QStringLiteral("g.plt"))), QByteArray("IN;PA;\r\n!MC 1;\r\nVS 15; !VZ 15;\r\n"
                                                                  " !PZ 50,200;\r\nPA400,-7600;\r\nPD;\r\n"
                                                                  "PA480,-7600;\r\nPU;\r\nPA480,-7560;\r\n"
                                                                  "PU;\r\n!MC 0; !OP; !JF;"));
}

TEST_F(EngraveJobTest, BufferedMultipleMatrixIsOneProgram) {
    // Nine plates at four a page give pages of four, four and one.
    smallPlatesInAMatrix(9); // three pages
    ProgramOptions->MachineBufferedMultiple = true;
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    const QByteArray plates4 = "M100,100,100,0,M900,0,100,0,M-1100,500,100,0,M900,0,100,0,";
    // Between pages the tool goes up with a record of its own and returns from 1200,600 to the
    // origin, and the plate's record is set again. Because of this return the second page's
    // strokes have the same numbers as the first page's.
    const QByteArray lift = "P500,50,1500,0,1500,M-1200,-600,P200,50,1500,0,1500,";
    const QByteArray stop2 = "W0,S0,DPage 2/3 new material,t4,DPress start,S1,";
    const QByteArray stop3 = "W0,S0,DPage 3/3 new material,t4,DPress start,S1,";
    const QByteArray end = "\x03"
                           "D1,1,0,P200,50,1500,0,1500,B0,300,50,1500,0,800,100,O1,F0,0,X0,1,0,0,0,0,0,"
                           "S1000,500,;;;;;;;;;;;;;";
    expectProgram(readFile(send(QStringLiteral("job.plt"))),
                  {":P200,50,1500,0,1500,", plates4, lift, stop2, plates4, lift, stop3, "M100,100,100,0,",
                   "R-200,-100,", end});
    EXPECT_FALSE(QFile::exists(send(QStringLiteral("job1.plt")))) << "one transport at the end";
}

TEST_F(EngraveJobTest, OrderedProtocolWritesThePageByPassAndTool) {
    ProgramOptions->Protocol = 5;
    // The cut-out is added before the normal rectangle but must come after it in the program: this
    // protocol orders the page by kind of work and tool, not by the order in the job.
    TQVObject* cut = addRectangle(4000, 1000, 5000, 2000, 3);
    cut->EngravingParameters.edit().CutOutDepth = 50; // thickness 100: two passes
    addRectangle(1000, 1000, 3000, 2000);
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    // After the normal rectangle the tool moves 3000 across to the cut-out at 4000 and stops for
    // the tool change. The thickness of 100 in steps of 50 gives a pass at 50 and one at 100, and
    // the progress message before them counts the first as 01/02.
    expectProgram(readFile(send(QStringLiteral("job.plt"))),
                  {":P200,50,1500,0,1500,", "M1000,1000,", "DProgress 000%Pass 01/01,",
                   "P200,50,1500,0,1500,",
                   "2000,0,0,1000,-2000,0,0,-1000,",                         // normal
                   "M3000,0,", "W0,S0,DChange tool Cut-out/01.00 mm,t4,S1,", // cut-out
                   "DProgress 050%Pass 01/02,", "P300,50,1500,0,800,", "1000,0,0,1000,-1000,0,0,-1000,", //
                   "P300,100,1500,0,800,", "0,0,", "1000,0,0,1000,-1000,0,0,-1000,",                     //
                   "R-4000,-1000,", kEnd});
}

// Protocols 5 and 7 write a matrix page's plates as the page build makes
// them, protocol 5 placing the progress once the page's count is known: byte
// for byte the page written whole, whatever the page holds.
TEST_F(EngraveJobTest, OrderedPagesWrittenAsBuiltAreThePagesWrittenWhole) {
    ASSERT_TRUE(loadShippedFont());
    const texttable::ScopedFlag expansion(VarExpansionOn, true);
    ProgramOptions->MachineBufferedMultiple = true; // all pages in one program

    // The page build draws each plate it hands to the writer as it builds it.
    struct PlateCount : model::MatrixHost {
        int32_t drawn = 0;
        void drawJob() override { ++drawn; }
    };
    // The counter object is handed over to the model, so the reference is taken first. It may be
    // used until the old host is set again at the end.
    auto counting = std::make_unique<PlateCount>();
    PlateCount& plates = *counting;
    auto before = model::setMatrixHost(std::move(counting));
    struct Case {
        const char* what;
        std::function<void()> add;
        bool asBuilt;     // written as built where asked to
        int32_t progress; // at least these many progress messages
    };
    const auto names = [] {
        // Two names on five plates each cover 10 of the 14 plates, so the last four carry the
        // counter text alone. Plates with differing content are what a page written piece by piece
        // could get wrong.
        addPlateText(1, {QStringLiteral("Annegret Musterfrau"), QStringLiteral("Bernd Beispiel")}, 5, 200);
        addPlateText(2, {QStringLiteral("@#CNT0_0995_0_1#@ Haus B")}, 14, 800);
    };
    const Case cases[] = {
        {"names and a counter", names, true, 30},
        {"a text engraved in three passes with a pause",
         [&] {
             names();
             TQVObject* b = addPlateText(3, {QStringLiteral("Tiefe")}, 14, 1400);
             b->MultiPass = 1;
             b->PauseMode = 1;
             b->EngravingParameters.edit().Depth = 100;
             b->EngravingParameters.edit().CutOutDepth = 40;
         },
         true, 30},
        {"the page's first letter engraved in three passes, each with its progress",
         [&] {
             TQVObject* b = addPlateText(3, {QStringLiteral("Tiefe")}, 14, 1400);
             b->MultiPass = 1;
             b->EngravingParameters.edit().Depth = 100;
             b->EngravingParameters.edit().CutOutDepth = 40;
             names();
         },
         true, 32},
        {"a border around every plate, written after the page's plates",
         [&] {
             names();
             CurrentJob->PlateObject()->EngraveBorder = 1;
         },
         true, 30},
        {"a cut-out on every plate: the page is written whole",
         [&] {
             names();
             // A cut-out has to come after the normal work of the whole page, so the plates cannot
             // be written one by one as they are built.
             addRectangle(2500, 1500, 2800, 1800, 3)->EngravingParameters.edit().CutOutDepth = 50;
         },
         false, 30},
        {"a path per plate",
         [&] {
             addPath({{100, 100, 0}, {200, 100, 1}, {200, 300, 1}});
         },
         true, 6},
    };
    for (const uint8_t protocol : {5, 7})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", protocol " + std::to_string(protocol));
            ProgramOptions->Protocol = protocol;
            QByteArray programs[2];
            // The page written whole comes first and serves as the reference for the one written
            // as built. The job is set up anew for both, so neither run sees what the other left
            // behind.
            for (const bool asBuilt : {false, true}) {
                newJobWithPlate(3000, 2000);
                PlateMatrix->MaterialWidth = 9000;
                PlateMatrix->MaterialHeight = 4000;
                CurrentJob->PlateCount = 14; // three pages of 3 x 2, the last one short
                CurrentJob->Columns = 3;
                CurrentJob->Rows = 2;
                c.add();
                machine::writeOrderedPlatesAsBuilt() = asBuilt;
                const QString name = asBuilt ? QStringLiteral("built.plt") : QStringLiteral("whole.plt");
                prompts_->answerFile(send(name));
                plates.drawn = 0;
                EXPECT_TRUE(machine::EngraveJob());
                // The switch is global and outlives the test, so it goes back to true right after
                // the output, before any check.
                machine::writeOrderedPlatesAsBuilt() = true;
                programs[asBuilt] = readFile(send(name));
                // Shows which way was really taken: 14 draws mean plate by plate, none means the
                // whole page. Without this check a run that fell back to the whole page would pass
                // the comparison unnoticed.
                EXPECT_EQ(plates.drawn, asBuilt && c.asBuilt ? 14 : 0);
            }
            // Guards the comparison below, since two empty programs would be equal as well.
            EXPECT_GT(programs[0].size(), 200);
            EXPECT_TRUE(programs[1] == programs[0]);
            if (protocol == 5) EXPECT_GE(programs[1].count("DProgress"), c.progress);
        }
    model::setMatrixHost(std::move(before));
}

// Every page of a matrix is the program of the plate alone, in every protocol:
// its head gives the machine the plate's parameters, so what the page before
// wrote last (a frame text's record, a G-code line number) is not taken over.
TEST_F(EngraveJobTest, EveryPageOfAMatrixIsThePlatesOwnProgram) {
    ASSERT_TRUE(loadShippedFont());
    const texttable::ScopedFlag expansion(VarExpansionOn, true);
    ProgramOptions->Tools[0].Color = 0;

    // The same text on both plates, 1 mm deep (the plate's record: 0.5 mm).
    const auto text = [](int32_t id, uint8_t type, int32_t top) {
        TQVObject* b = addPlateText(id, {QStringLiteral("Raum 12")}, 2, top);
        // Type 2 makes the text a frame text and type 1 a normal one. Their depth of 100 differs
        // from the plate's 50, so a page that took over the last record instead of setting the
        // plate's would show it in its bytes.
        b->EngravingType = type;
        b->EngravingParameters.edit().Depth = 100;
        return b;
    };
    struct Shape {
        const char* what;
        std::function<void()> add;
    };
    const Shape shapes[] = {
        {"a frame text, then a normal one",
         [&] {
             text(1, 2, 200);
             text(2, 1, 800);
         }},
        {"a normal text, then a frame one",
         [&] {
             text(1, 1, 200);
             text(2, 2, 800);
         }},
        {"turned texts",
         [&] {
             text(1, 2, 200)->Rotation = 300;
             text(2, 1, 800)->Rotation = -450;
         }},
        {"a text engraved in passes after a frame text",
         [&] {
             text(1, 2, 200);
             TQVObject* b = text(2, 1, 800);
             b->MultiPass = 1;
             b->EngravingParameters.edit().CutOutDepth = 40;
         }},
    };
    for (const uint8_t protocol : {0, 1, 5, 7}) {
        ProgramOptions->Protocol = protocol;
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.what) + ", protocol " + std::to_string(protocol));
            QByteArray programs[3]; // the plate alone, then the two pages of the matrix of two
            // The same shapes are written for one plate and for two plates at one a page. The
            // second run gives the files pages.plt and pages1.plt, and both must equal the single
            // plate's program.
            for (const int32_t plates : {1, 2}) {
                newJobWithPlate(3000, 2000);
                PlateMatrix->MaterialWidth = PlateMatrix->MaterialHeight = 0;
                CurrentJob->PlateCount = plates;
                CurrentJob->Columns = CurrentJob->Rows = 1;
                shape.add();
                const QString name = plates == 1 ? QStringLiteral("alone.plt") : QStringLiteral("pages.plt");
                prompts_->answerFile(send(name));
                ASSERT_TRUE(machine::EngraveJob());
                if (plates == 1) {
                    programs[0] = readFile(send(name));
                } else {
                    programs[1] = readFile(send(name));
                    programs[2] = readFile(send(QStringLiteral("pages1.plt")));
                }
            }
            EXPECT_GT(programs[0].size(), 100);
            EXPECT_TRUE(programs[1] == programs[0]);
            // The second page is the one that could inherit a state. A difference prints the first
            // 300 bytes of both programs, where the heads are.
            EXPECT_TRUE(programs[2] == programs[0]) << programs[2].left(300).toStdString() << "\n"
                                                    << programs[0].left(300).toStdString();
            // The texts' record is written before their letters on every page, the frame announced.
            if (protocol == 0) {
                EXPECT_TRUE(programs[2].contains(",P200,100,1500,0,1500,"));
                EXPECT_TRUE(programs[2].contains(GetLanguageText(49).toLatin1()));
            }
            // In HPGL the texts' settings appear as speed commands and the depth of 100, again
            // looked for on the second page.
            if (protocol == 1) EXPECT_TRUE(programs[2].contains("AS1500;VS1500;ZO100;"));
        }
    }
}

// A page stopped in its build sends nothing of its plates, as the page written whole does not.
TEST_F(EngraveJobTest, OrderedPageStoppedInItsBuildWritesNoneOfItsPlates) {
    smallPlatesInAMatrix(4);
    addGlobalCounterText();
    texttable::installOptionsGlobalCounters();
    const texttable::ScopedFlag expansion(VarExpansionOn, true);
    // The counter advances just in a real output, so the flag is needed for the job to run out of
    // numbers.
    const texttable::ScopedFlag real(RealOutputRunning, true);
    for (const uint8_t protocol : {5, 7}) {
        SCOPED_TRACE(int(protocol));
        ProgramOptions->Protocol = protocol;
        QByteArray programs[2];
        for (const bool asBuilt : {false, true}) {
            // The counter file is written again before each run, so both start from the same
            // number and stop at the same plate.
            QFile file(folder_ + QStringLiteral("/serial.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[COUNTER]\nCOUNTER=2147483645\n"); // the third plate has no number left
            file.close();
            machine::writeOrderedPlatesAsBuilt() = asBuilt;
            prompts_->answerFile(send(QStringLiteral("job.plt")));
            EXPECT_FALSE(machine::EngraveJob());
            machine::writeOrderedPlatesAsBuilt() = true;
            // Nothing is delivered, so the comparison uses the command file that the stopped
            // output left behind.
            programs[asBuilt] = readFile(CommandFile);
        }
        if (protocol == 5) {
            // The page header was written before the build stopped, but no progress message and so
            // no plate follows it.
            EXPECT_TRUE(programs[0].startsWith(":P200,50,1500,0,1500,"));
            EXPECT_FALSE(programs[0].contains("DProgress"));
        }
        EXPECT_GT(programs[0].size(), 0);
        EXPECT_TRUE(programs[1] == programs[0]);
    }
    // The installed counters are global and would otherwise still serve the next test.
    texttable::installGlobalCounters(nullptr);
}

TEST_F(EngraveJobTest, RefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::function<void(EngraveJobTest&)> set;
        uint32_t message;
    } cases[] = {
        {"no columns", [](EngraveJobTest&) { CurrentJob->Columns = 0; }, 27700},
        {"no rows", [](EngraveJobTest&) { CurrentJob->Rows = 0; }, 27700},
        {"pass depth 0",
         [](EngraveJobTest&) {
             TQVObject* c = addRectangle(0, 0, 100, 100, 3);
             c->EngravingParameters.edit().CutOutDepth = 0;
         },
         39100},
        {"VBI", [](EngraveJobTest&) { ProgramOptions->Protocol = 3; }, 244},
        {"a protocol this program does not write", [](EngraveJobTest&) { ProgramOptions->Protocol = 9; },
         39104},
        // Steps to such places would wrap into 32-bit numbers that lead elsewhere.
        {"a point beyond the machine's numbers",
         [](EngraveJobTest&) { addRectangle(2000000000, 0, 2000000100, 100); }, 41050},
        {"an origin beyond the machine's numbers", [](EngraveJobTest&) { CurrentJob->OriginY = -2100000000; },
         41050},
        {"a matrix reaching beyond the machine's numbers",
         [](EngraveJobTest&) {
             CurrentJob->Columns = 200000;
             CurrentJob->PlateCount = 200000;
         },
         41050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Renews the model between the cases, so that a zero column count or a far-off object does
        // not reach the next one. The base fixture is called directly and not this class's own
        // functions, so the options and the prompts stay in place.
        testsupport::ModelFixture::TearDown();
        testsupport::ModelFixture::SetUp();
        CurrentJob->PlateObject()->Width = 10000;
        CurrentJob->PlateObject()->Height = 5000;
        ProgramOptions->Protocol = 0;
        prompts_->clear();
        // An earlier command file must not be taken for one written by this case, as its absence
        // is the proof below that nothing was written.
        QFile::remove(CommandFile);
        addRectangle(1000, 1000, 3000, 2000);
        c.set(*this);
        EXPECT_FALSE(machine::EngraveJob());
        ASSERT_EQ(messages().size(), 1);
        QString expected = GetLanguageText(c.message);
        // This message names the protocol, so its text needs the argument filled in.
        if (c.message == 39104) expected = expected.arg(settings::protocolText(ProgramOptions->Protocol));
        EXPECT_EQ(messages()[0], expected);
        EXPECT_FALSE(QFile::exists(CommandFile));
        // The one prompt is the refusal itself, so the checks come before the file dialog.
        EXPECT_EQ(prompts_->asked().size(), 1u) << "no file is asked for";
        EXPECT_EQ(OutputBusy, 0);
    }
}

TEST_F(EngraveJobTest, CancelInTheFileDialogCancelsTheOutput) {
    addRectangle(1000, 1000, 3000, 2000);
    // An empty answer stands for a cancelled dialog. The file name is asked before the program is
    // written, so there is no command file either.
    prompts_->answerFile(QString()); // Cancel
    EXPECT_FALSE(machine::EngraveJob());
    EXPECT_FALSE(QFile::exists(CommandFile));
    EXPECT_TRUE(QDir(ProgramOptions->DirSend).isEmpty());
    EXPECT_EQ(CurrentJob->Count(), 2);
}

TEST_F(EngraveJobTest, FailedCopyIsNoSuccess) {
    smallPlatesInAMatrix(7);
    const QString target = folder_ + QStringLiteral("/missing/job.plt");
    prompts_->answerFile(target);
    EXPECT_FALSE(machine::EngraveJob());
    platform::FileWriteResult noFolder;
    // The copy to the destination fails when the file is created, whereas a missing command file
    // fails when it is opened. The step is part of the reason shown to the user, so the two differ
    // in their text.
    noFolder.failed = platform::FileWriteResult::Step::Create;
    noFolder.error = ENOENT;
    // Seven plates make two pages, but there is just one message: the second page is not tried
    // after the first one failed.
    EXPECT_EQ(messages(),
              QStringList({language::withFileWriteReason(GetLanguageText(39101).arg(target), noFolder)}))
        << "the job stops at the first failed page";
    EXPECT_FALSE(OutputContinue);
}

// A command file that cannot be made stops the job with the writer's reason, on every protocol.
TEST_F(EngraveJobTest, CommandFileThatCannotBeMadeSaysWhy) {
    const struct {
        const char* name;
        uint8_t protocol;
    } cases[] = {{"engraver", 0}, {"GGIS", 4}};
    platform::FileWriteResult noFolder;
    noFolder.failed = platform::FileWriteResult::Step::Open;
    noFolder.error = ENOENT;
    smallPlatesInAMatrix(2);
    // The folder does not exist, so the command file cannot be opened. This happens after the file
    // dialog, which is why an answer is scripted although no file may appear there.
    CommandFile = folder_ + QStringLiteral("/missing/Daten.pro");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_->clear();
        ProgramOptions->Protocol = c.protocol;
        prompts_->answerFile(send(QStringLiteral("job.plt")));
        EXPECT_FALSE(machine::EngraveJob());
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().front(), language::withFileWriteReason(GetLanguageText(221), noFolder));
        EXPECT_FALSE(QFile::exists(send(QStringLiteral("job.plt"))));
        EXPECT_EQ(OutputBusy, 0);
        EXPECT_EQ(MachineOutputMode, 0);
    }
}

TEST_F(EngraveJobTest, GlobalCounterThatCannotAdvanceStopsARealOutput) {
    smallPlatesInAMatrix(2);
    TGlobalCounterValues& slot = addGlobalCounterText();
    QFile file(folder_ + QStringLiteral("/serial.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is the largest 32-bit number, so the counter cannot go on to a next value for the
    // following output.
    file.write("[COUNTER]\nCOUNTER=2147483647\n");
    file.close();
    texttable::installOptionsGlobalCounters();
    const texttable::ScopedFlag expansion(VarExpansionOn, true);
    const texttable::ScopedFlag real(RealOutputRunning, true);

    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_FALSE(machine::EngraveJob());
    EXPECT_FALSE(QFile::exists(send(QStringLiteral("job.plt")))) << "the number would be printed twice";
    EXPECT_EQ(messages(), QStringList({GetLanguageText(41022).arg(QStringLiteral("GLOBAL")).arg(INT32_MAX)}));
    // The counter keeps its value and does not wrap round to a negative number.
    EXPECT_EQ(slot.CurrentValue, INT32_MAX);
    EXPECT_FALSE(OutputContinue);
    texttable::installGlobalCounters(nullptr);
}

TEST_F(EngraveJobTest, FileNameWithoutExtensionTakesTheOneTheDialogOffered) {
    struct Case {
        uint8_t protocol;
        const char* typed;
        const char* written;
        const char* filter;
    };
    const Case cases[] = {
        {0, "job", "job.plt", "PlotFile (*.plt)"},
        {1, "hp", "hp.plt", "PlotFile (*.plt)"},
        {7, "cnc", "cnc.nc", "CNC Program (*.nc)"},
        {7, "own.txt", "own.txt", "CNC Program (*.nc)"}, // a typed extension stays
    };
    ProgramOptions->Tools[0].Color = 0;
    addRectangle(1000, 1000, 3000, 2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProgramOptions->Protocol = c.protocol;
        prompts_->answerFile(send(QString::fromLatin1(c.typed)));
        EXPECT_TRUE(machine::EngraveJob());
        EXPECT_TRUE(QFile::exists(send(QString::fromLatin1(c.written))));
        // The extension comes from the filter the dialog offered; a general ".dat" is not added
        // instead.
        EXPECT_FALSE(QFile::exists(send(QString::fromLatin1(c.typed) + QStringLiteral(".dat"))));
        ASSERT_FALSE(prompts_->fileChoices().empty());
        EXPECT_EQ(prompts_->fileChoices().back().filters, QStringList{QString::fromLatin1(c.filter)});
    }
}

TEST_F(EngraveJobTest, ModelHb4WritesNothing) {
    addRectangle(1000, 1000, 3000, 2000);
    ProgramOptions->MachineName = QStringLiteral("\tHb4");
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_FALSE(machine::EngraveJob()) << "nothing reached the machine";
    // The command file is created but gets no content. An empty program is not delivered, and the
    // output counts as failed.
    EXPECT_TRUE(QFile::exists(CommandFile));
    EXPECT_TRUE(readFile(CommandFile).isEmpty());
    EXPECT_FALSE(QFile::exists(send(QStringLiteral("job.plt"))));
}

TEST_F(EngraveJobTest, SerialPagesWithOperatorPromptBetween) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    // The index counts from 0, so 1 is COM2 and matches the Port option below.
    platform::setSerialDevicePath(1, pair.portPath());
    ProgramOptions->SendToFile = false;
    ProgramOptions->Port = 1; // COM2
    ProgramOptions->Protocol = 5;
    smallPlatesInAMatrix(5); // two pages
    // The reader has to run before the output starts, since both pages are sent within the one
    // call.
    pair.startReading();
    EXPECT_TRUE(machine::EngraveJob());
    const QByteArray page2 = readFile(CommandFile);
    // The first page is longer than the second, so wait for the second's end rather than a byte count.
    const QByteArray received = pair.waitUntil([&](const QByteArray& r) { return r.endsWith(page2); });
    EXPECT_TRUE(received.endsWith(page2));
    EXPECT_TRUE(received.startsWith(":P200,50,1500,0,1500,"));
    // The row of semicolons closes a page. The count includes overlapping matches, so two means
    // exactly one full row for each of the two pages.
    EXPECT_EQ(received.count(";;;;;;;;;;;;;"), 2);
    EXPECT_EQ(messages(), QStringList({GetLanguageText(217) + QStringLiteral(" 1 ") + GetLanguageText(218) +
                                       QStringLiteral("\r\r") + GetLanguageText(219)}));
    // The note gives the bytes of the whole job. A count begun anew for the second page would be
    // smaller than what was received.
    EXPECT_EQ(machine::deliveryNote(), GetLanguageText(machine::kTextBytesSent)
                                           .arg(received.size())
                                           .arg(QStringLiteral("COM2"), pair.portPath()))
        << "both pages counted";
}

TEST_F(EngraveJobTest, CancelledSendStopsTheJob) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(0, pair.portPath());
    ProgramOptions->SendToFile = false;
    ProgramOptions->Protocol = 5;
    smallPlatesInAMatrix(5);
    // The recording window cancels once 30 bytes have been reported as sent.
    ui_->cancelAt = 30;
    pair.startReading();
    EXPECT_FALSE(machine::EngraveJob());
    const QByteArray received = pair.waitFor(31);
    // After the cancel the machine gets the 30 bytes and one closing semicolon, which makes the 31
    // bytes waited for. Nothing else of the page follows.
    EXPECT_EQ(received, readFile(CommandFile).left(30) + ';');
    EXPECT_TRUE(messages().isEmpty()) << "no second page, so no prompt for it";
}

TEST_F(EngraveJobTest, MissingPortStopsBeforeTheNextPage) {
    platform::setSerialDevicePath(0, folder_ + QStringLiteral("/no-such-port"));
    ProgramOptions->SendToFile = false;
    smallPlatesInAMatrix(5);
    EXPECT_FALSE(machine::EngraveJob());
    ASSERT_EQ(messages().size(), 1) << "one message and no operator prompt: the job stops before its second page";
    EXPECT_TRUE(messages().first().contains(QStringLiteral("COM1")));
    EXPECT_EQ(CurrentJob->Count(), 2);
}

// --- The industry languages and the split plate ---

TEST_F(EngraveJobTest, HpglRectangle) {
    ProgramOptions->Protocol = 1;
    ProgramOptions->Tools[0].Color = 0;
    addRectangle(1000, 1000, 3000, 2000);
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    // 1/100 mm to 1/1000 inch, truncated, Y up.
    expectProgram(
        readFile(send(QStringLiteral("job.plt"))),
        {"IN;SP1;PA;", "PU393 -393;", "PD1181 -393;", "PD1181 -787;", "PD393 -787;", "PD393 -393;", "SP1;"});
}

TEST_F(EngraveJobTest, EveryPlateCopyStartsWithTheToolItsFirstObjectNeeds) {
    // Two plates of a 1 mm stroke and then a 3 mm one: the second plate's
    // 1 mm stroke follows the first plate's 3 mm tool.
    struct Case {
        uint8_t protocol;
        const char* pattern; // the tool changes in the program
        QStringList changes;
    } cases[] = {
        {1, "SP(\\d+);", {"1", "2", "1", "2", "1"}}, // header, plate 1, plate 2, trailer
        {0, "\\(([0-9.]+) mm\\)", {"3.00", "1.00", "3.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.protocol));
        newJobWithPlate(10000, 5000);
        ProgramOptions->Protocol = c.protocol;
        ProgramOptions->Tools[0].Color = 0;
        // The tool sizes 100 and 300 match the two strokes, so pen 1 stands for 1.00 mm and pen 2
        // for 3.00 mm in the HPGL program.
        ProgramOptions->Tools[0].Size = 100;
        ProgramOptions->Tools[1].Size = 300;
        smallPlatesInAMatrix(2);
        // The helper's stroke comes first in the job and this wider one second. On each plate the
        // tool therefore has to change on the way.
        addPath({{100, 300, 0}, {200, 300, 1}})->EngravingParameters.edit().ToolWidth = 300;
        QFile::remove(send(QStringLiteral("job.plt")));
        prompts_->answerFile(send(QStringLiteral("job.plt")));
        ASSERT_TRUE(machine::EngraveJob());
        const QString program = QString::fromLatin1(readFile(send(QStringLiteral("job.plt"))));
        QStringList changes;
        for (const QRegularExpressionMatch& m : QRegularExpression(QLatin1String(c.pattern)).globalMatch(program))
            changes << m.captured(1);
        // In protocol 0 the first change named is to 3.00, because the job begins with the 1.00 mm
        // tool already in place. The second plate has to ask for 1.00 again; without it, its first
        // stroke would be cut with the 3 mm tool.
        EXPECT_EQ(changes, c.changes) << program.toStdString();
    }
}

TEST_F(EngraveJobTest, EveryPageOfABufferedProgramStartsWithTheToolItsFirstObjectNeeds) {
    // Two plates, one a page, each a 1 mm stroke and then a 3 mm one: page 2's
    // 1 mm stroke follows page 1's 3 mm tool. "|" stands for a page break.
    struct Case {
        uint8_t protocol;
        bool buffered;       // unbuffered: each page a program (a file) of its own
        const char* pattern; // a tool change, its text captured, or a page break
        QStringList changes;
    } cases[] = {
        {0, true, "\\(([0-9.]+) mm\\)| 2/2 ", {"3.00", "|", "1.00", "3.00"}},
        {5, true, "/([0-9.]+) mm,t4| 2/2 ", {"03.00", "|", "01.00", "03.00"}},
        // Page 1 ends and page 2 starts with a stop.
        {7, true, "(T\\d D[0-9.]+)| M00", {"T2 D3.00", "|", "|", "T1 D1.00", "T2 D3.00"}},
        // The trailer of every page takes pen 1 again.
        {1, true, "SP(\\d+);", {"1", "2", "1", "2", "1"}},
        // A page of its own starts as the plate alone: in the default tool.
        {0, false, "\\(([0-9.]+) mm\\)", {"3.00", "|", "3.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.protocol) + (c.buffered ? " buffered" : " unbuffered"));
        newJobWithPlate(10000, 5000);
        ProgramOptions->Protocol = c.protocol;
        ProgramOptions->MachineBufferedMultiple = c.buffered;
        ProgramOptions->GCodeCoor = 0;
        ProgramOptions->GCodeToolChangeMode = 1;
        ProgramOptions->ToolChanger = false;
        ProgramOptions->Tools[0].Color = 0;
        ProgramOptions->Tools[0].Size = 100;
        ProgramOptions->Tools[1].Size = 300;
        smallPlatesInAMatrix(2);
        // Replaces the helper's 2 x 2 grid, so the two plates lie on two pages.
        CurrentJob->Columns = 1;
        CurrentJob->Rows = 1;
        addPath({{100, 300, 0}, {200, 300, 1}})->EngravingParameters.edit().ToolWidth = 300;
        const QString files[] = {send(QStringLiteral("job.plt")), send(QStringLiteral("job1.plt"))};
        // Both files are removed before each case, because a buffered program writes just the
        // first one and an old job1.plt would be read as its second page.
        for (const QString& file : files)
            QFile::remove(file);
        prompts_->answerFile(files[0]);
        ASSERT_TRUE(machine::EngraveJob());
        QStringList changes;
        QString programs;
        for (const QString& file : files) {
            if (!QFile::exists(file)) continue;
            // A new file is a page break in itself, so unbuffered pages get the same mark as the
            // stops found inside a buffered program.
            if (!changes.isEmpty()) changes << QStringLiteral("|");
            const QString program = QString::fromLatin1(readFile(file));
            for (const QRegularExpressionMatch& m :
                 QRegularExpression(QLatin1String(c.pattern)).globalMatch(program))
                changes << (m.captured(1).isEmpty() ? QStringLiteral("|") : m.captured(1));
            programs += program + u'\n';
        }
        EXPECT_EQ(changes, c.changes) << programs.toStdString();
    }
}

TEST_F(EngraveJobTest, GCodeRectangleEndsWithTheToolLifted) {
    ProgramOptions->Protocol = 7;
    ProgramOptions->GCodeCoor = 0;
    ProgramOptions->GCodeSwarfRemoval = true;
    ProgramOptions->Tools[0].Color = 0;
    addRectangle(1000, 1000, 3000, 2000);
    prompts_->answerFile(send(QStringLiteral("job.nc")));
    EXPECT_TRUE(machine::EngraveJob());
    const QByteArray program = readFile(send(QStringLiteral("job.nc")));
    // Checks the program by its general rules first; the exact lines follow below.
    machinetest::checkGCode(program);
    // The axes are exchanged in this coordinate setting: the side from 1000 to 3000 across runs
    // from Y10.00 to Y30.00. The depth of 50 becomes Z-0.50, and the speed of 1500, or 15 mm per
    // second, becomes F900.00 per minute. The tool goes back up to Z2.00 before the line that ends
    // the program.
    expectProgram(program,
                  {"N1 G21\r\nN2 G90\r\nN3 M03\r\nN4 S20000\r\nN5 M82\r\n", // header
                   "N6 G00 X10.00 Y10.00\r\n",                              // to the corner
                   "N7 G00 Z2.00\r\nN8 G01 Z-0.50 F900.00\r\nN9 G04 H0.00\r\nN10 F900.00\r\n",
                   "N11 G01 X10.00 Y30.00\r\n", "N12 G01 X20.00 Y30.00\r\n", "N13 G01 X20.00 Y10.00\r\n",
                   "N14 G01 X10.00 Y10.00\r\n", "N15 G00 Z2.00\r\n", "N16 M05 M09 M30\r\n"});
}

TEST_F(EngraveJobTest, GCodeBufferedMatrixStopsWithTheToolLiftedBetweenPages) {
    ProgramOptions->Protocol = 7;
    ProgramOptions->GCodeCoor = 0;
    ProgramOptions->MachineBufferedMultiple = true;
    ProgramOptions->Tools[0].Color = 0;
    smallPlatesInAMatrix(5); // two pages
    prompts_->answerFile(send(QStringLiteral("job.nc")));
    EXPECT_TRUE(machine::EngraveJob());
    const QByteArray program = readFile(send(QStringLiteral("job.nc")));
    machinetest::checkGCode(program);
    EXPECT_EQ(program.count("G21"), 1) << "one header for the whole program";
    const qsizetype stop = program.indexOf(" M00\r\n");
    ASSERT_GT(stop, 0);
    // The text before the stop ends with the stop's own line number, which is the count of
    // finished lines plus one. Right before it must be the lift; without it the operator would
    // change the plate with the tool still in the material.
    EXPECT_TRUE(program.left(stop).endsWith(" G00 Z2.00\r\nN" +
                                            QByteArray::number(program.left(stop).count('\n') + 1)))
        << "lifted right before the page stop";
    EXPECT_EQ(program.count(" M00\r\n"), 2) << "the trailer of page 1 and the separator of page 2";
    // Every line ends with a line break, so their count is also the number of the last line. This
    // shows that the numbering runs on through both pages.
    EXPECT_TRUE(
        program.endsWith(" G00 Z2.00\r\nN" + QByteArray::number(program.count('\n')) + " M05 M09 M30\r\n"));
}

// A fake split-plate window: counts its showings and answers as told.
struct SplitWindow {
    int shown = 0;
    bool ok = true;
    machine::SplitPlateChoice choice;
    void install() {
        // The dialog keeps a pointer to this object, so the object must stay in place while it is
        // installed. The destructor takes the dialog out again, also when a test ends early at a
        // failed assertion.
        machine::setSplitPlateDialog([this](machine::SplitPlateChoice& c) {
            ++shown;
            c = choice;
            return ok;
        });
    }
    ~SplitWindow() { machine::setSplitPlateDialog(nullptr); }
};

TEST_F(EngraveJobTest, SplitPlateWritesEachStepsObjectsOnItsPage) {
    SplitWindow window;
    window.install();
    // The machine reaches 10000 of the plate's 15000, so two steps are needed. The plate is 10000
    // wide.
    ProgramOptions->YSize = 10000;
    CurrentJob->PlateObject()->Height = 15000; // taller than the machine, and not fitting when turned
    TQVObject* a = addPath({{1000, 1000, 0}, {2000, 1000, 1}});
    TQVObject* b = addPath({{1000, 12000, 0}, {2000, 12000, 1}});
    // The extents are set by hand. They place the first stroke in the first step and the second
    // stroke, at 12000, in the second.
    a->OuterTop = a->OuterBottom = 1000;
    b->OuterTop = b->OuterBottom = 12000;
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    EXPECT_EQ(window.shown, 1);
    // Both pages state the size of the whole plate and not of their step. The constant is copied
    // first, since replace changes the array it is called on.
    const QByteArray end = QByteArray(kEnd).replace("S10000,5000,", "S10000,15000,");
    expectProgram(readFile(send(QStringLiteral("job.plt"))),
                  {":P200,50,1500,0,1500,", "M1000,1000,", "1000,0,", "R-2000,-1000,", end});
    // The second step begins at 10000, so the stroke at 12000 is written at 2000.
    expectProgram(readFile(send(QStringLiteral("job1.plt"))),
                  {":P200,50,1500,0,1500,", "M1000,2000,", "1000,0,", "R-2000,-2000,", end});
    EXPECT_EQ(JobTurnedForSplit, 0);

    // A later output of a plate that fits is not moved by the old steps.
    CurrentJob->PlateObject()->Height = 5000;
    b->Points = {{1000, 2000, 0}, {2000, 2000, 1}};
    b->OuterTop = b->OuterBottom = 2000;
    prompts_->answerFile(send(QStringLiteral("later.plt")));
    EXPECT_TRUE(machine::EngraveJob());
    EXPECT_EQ(window.shown, 1);
    // Both strokes are on one page now: from the end of the first at 2000,1000 to 1000,2000 is a
    // move of -1000,1000. A step left over from the output before would have shifted the second
    // stroke or left it out.
    EXPECT_TRUE(readFile(send(QStringLiteral("later.plt"))).contains("M-1000,1000,1000,0,"));
}

TEST_F(EngraveJobTest, CancelledSplitWindowWritesNothingAndTurnsTheJobBack) {
    SplitWindow window;
    window.ok = false;
    window.install();
    ProgramOptions->XSize = 8000; // narrower than the plate: turned first
    // The slanting stroke has different lengths across and down, so a job that was not turned back
    // would show in its points.
    TQVObject* a = addPath({{1000, 1000, 0}, {2000, 1500, 1}});
    const std::vector<TPolyPoint> before = a->Points;
    prompts_->answerFile(send(QStringLiteral("job.plt")));
    EXPECT_FALSE(machine::EngraveJob());
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(messages(),
              QStringList({GetLanguageText(241), GetLanguageText(15) + u'\r' + GetLanguageText(16)}))
        << "the travel question (answered Yes), then the turn";
    EXPECT_EQ(JobTurnedForSplit, 0);
    // The points are compared exactly: turning there and back must not lose anything by rounding.
    EXPECT_EQ(a->Points, before);
    EXPECT_FALSE(QFile::exists(send(QStringLiteral("job.plt"))));
}

// Vertical condensing fits the parts of a divided text into the text's height
// and leaves every other text as it is, whatever the output format.
TEST_F(EngraveJobTest, VerticalCondensingShrinksOnlyDividedTexts) {
    ASSERT_TRUE(loadShippedFont());
    const QString divider = ProgramOptions->DivString;
    ASSERT_FALSE(divider.isEmpty());
    struct Format {
        int32_t protocol;
        const char* file;
    };
    for (const Format f : {Format{0, "job.plt"}, Format{1, "job.hpg"}, Format{7, "job.nc"}}) {
        SCOPED_TRACE(f.file);
        ProgramOptions->Protocol = f.protocol;
        ProgramOptions->Tools[0].Color = 0;
        // Writes the current job with condensing on or off and switches it off again, so that the
        // programs below differ in this one setting.
        const auto program = [&](bool condensing) {
            ProgramOptions->VertCondensing = condensing;
            prompts_->answerFile(send(QString::fromLatin1(f.file)));
            EXPECT_TRUE(machine::EngraveJob());
            ProgramOptions->VertCondensing = false;
            return readFile(send(QString::fromLatin1(f.file)));
        };

        // A fixed text laid out with its letters, and a plate text in a frame lower than its font.
        CurrentJob->Clear();
        TQVObject* fixed = addPlateText(1, {QStringLiteral("Tiefe")}, 1, 200);
        fixed->FlagSet = TextFlag | TWHORLIMIT | TWXLEFT | TWYTOP;
        int32_t index = 0;
        for (const QChar c : fixed->Part->Lines[0]) {
            TQVObject* letter = addObject(qokCharacter);
            // The copy brings the block's font and parameters to the letter, but also its kind and
            // its lines. So the kind is set again and the lines are cleared before the letter gets
            // its single character.
            TQVJob::CopyObject(fixed, letter);
            letter->Kind = qokCharacter;
            letter->GroupId = 1;
            letter->ClearLines();
            letter->ClearLineCopies();
            letter->AddLine(QString(c));
            letter->GroupIndex = ++index;
        }
        // The layout comes after the loop because it places the letters by their group and index,
        // and so needs them complete.
        LayoutTextBlock(1);
        // The frame of 200 is lower than the font of 300. Even so the text must not shrink, as it
        // has no divider.
        addPlateText(2, {QStringLiteral("Annegret Musterfrau")}, 1, 800)->Height = 200;
        const QByteArray plain = program(false);
        EXPECT_GT(plain.size(), 400) << "the letters' strokes are written";
        EXPECT_EQ(program(true), plain) << "no divider, nothing condensed";

        // Two parts of 1.2 line spacing in a frame 300 high: a font 300 / 2.2 high, so that both fit.
        CurrentJob->Clear();
        TQVObject* parted =
            addPlateText(1, {QStringLiteral("Haus B") + divider + QStringLiteral("Tiefe")}, 1, 200);
        parted->Part.edit().LineBreakString = divider;
        const QByteArray full = program(false);
        const QByteArray condensed = program(true);
        EXPECT_NE(condensed, full);
        // The two parts need 1 + 1.2 = 2.2 font heights, and 300 / 2.2 = 136.4, cut to 136.
        // Setting this height by hand without condensing must give the same bytes as condensing
        // did.
        parted->Part.edit().FontHeight = 136;
        EXPECT_EQ(condensed, program(false));
    }
}

} // namespace

namespace {

// An output builds its own points for the machine; the points the screen
// built before it are the job's again afterwards, and the window is told
// whether what it shows is as it was: a global counter read by the output
// changes the number the screen shows.
TEST_F(EngraveJobTest, TheShownJobIsGivenBackAsTheOutputFoundIt) {
    struct Case {
        const char* what;
        bool globalCounter;
        bool unchanged;
    };
    const Case cases[] = {{"shapes only", false, true}, {"a global counter's text", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newJobWithPlate(10000, 5000);
        TQVObject* shape = addRectangle(1000, 1000, 3000, 2000);
        // As the screen left it: its own, coarser outline and extent.
        const std::vector<TPolyPoint> shown = {{1000, 1000, 0}, {3000, 1000, 1}, {3000, 2000, 1}, {1000, 1000, 1}};
        shape->Points = shown;
        shape->OuterLeft = shape->OuterTop = 990;
        shape->OuterRight = 3010;
        shape->OuterBottom = 2010;
        TQVObject* path = addPath({{100, 100, 0}, {200, 100, 1}});
        path->OuterRight = 7; // the screen's extent, however it came
        if (c.globalCounter) {
            addGlobalCounterText();
            QFile file(folder_ + QStringLiteral("/serial.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[COUNTER]\nCOUNTER=41\n");
            file.close();
            texttable::installOptionsGlobalCounters();
        }
        const texttable::ScopedFlag expansion(VarExpansionOn, true);
        // The recording window keeps its count over both cases, so each case compares with the
        // count before its own output.
        const int repaintsBefore = ui_->repaints;

        prompts_->answerFile(send(QStringLiteral("job.plt")));
        EXPECT_TRUE(machine::EngraveJob());
        // The output has to use its own points and not the ones found in the object; after that
        // the object must have the old ones again.
        EXPECT_TRUE(readFile(send(QStringLiteral("job.plt"))).contains("M1000,1000,2000,0,0,1000,-2000,0,0,-1000,"))
            << "the machine's own outline is written";
        EXPECT_EQ(shape->Points, shown);
        EXPECT_EQ(shape->OuterLeft, 990);
        EXPECT_EQ(shape->OuterBottom, 2010);
        EXPECT_EQ(path->OuterRight, 7);
        EXPECT_EQ(machine::takeShownJobUnchanged(), c.unchanged);
        EXPECT_FALSE(machine::takeShownJobUnchanged()) << "reading it clears it";
        // A job that is shown as before needs no repaint. With the counter's text the number on
        // the screen is out of date, so the window is repainted once.
        EXPECT_EQ(ui_->repaints - repaintsBefore, c.unchanged ? 0 : 1);
        texttable::installGlobalCounters(nullptr);
    }
}

} // namespace
