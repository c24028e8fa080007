// DML2 programs byte for byte, their pass plans and prompts, and whole DML2
// outputs queued for a stand-in spooler through the send folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <cerrno>
#include <csignal>

#include "MachineFixture.h"
#include "language/FileWriteTexts.h"
#include "machine/Dml2Writer.h"
#include "machine/EngraveJob.h"
#include "machine/SpoolHandOff.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

using machinetest::readFile;

// GoogleTest finds this overload through the argument's namespace, so it must stand outside the
// unnamed namespace below. A failed comparison then shows the program as text instead of a list of
// bytes.
inline void PrintTo(const QByteArray& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Runs the writer alone on the job's objects and reads back the command file. The C locale gives
// tool widths a decimal point, and LastParameters is reset because the writer compares an object's
// speeds and tool with it and writes just the differences.
class Dml2WriterTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        QLocale::setDefault(QLocale::c());
        LastParameters = TEngraveParameters();
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        MachineTest::TearDown();
    }
    // Deletes from the end down and keeps the object at index 0, which writeObjects skips as well.
    static void clearJob() {
        while (CurrentJob->Count() > 1)
            CurrentJob->DeleteObject(CurrentJob->Count() - 1);
    }
    // Every object of the job written by the DML2 writer, without page frame.
    QByteArray writeObjects() {
        // A test may call this several times, so create empties the file before it is opened for
        // appending, and the result holds the latest program alone. The checks are EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        machine::CommandWriter out;
        EXPECT_TRUE(out.create(CommandFile));
        EXPECT_TRUE(out.openForAppend(CommandFile));
        machine::Dml2Writer writer(out, dml2_);
        writer.startJob();
        for (int i = 1; i < CurrentJob->Count(); ++i)
            writer.DML2WriteObject(*CurrentJob, *CurrentJob->Items(i));
        EXPECT_TRUE(out.close());
        return readFile(CommandFile);
    }
    machine::Dml2Setup dml2_;
};

TEST_F(Dml2WriterTest, PageWithOneMultiPassLine) {
    TEngraveParameters plate;
    plate.Speed = plate.DownSpeed = 1500;
    plate.Height = 200;
    plate.Depth = 30;
    plate.Delay = 0;
    TQVObject* line = addPath({{0, 0, 0}, {1000, 0, 1}});
    line->EngravingParameters.edit().Depth = 30;
    line->EngravingParameters.edit().CutOutDepth = 20;
    line->MultiPass = 1;
    line->PauseMode = 1;
    // The line's own parameters count as already set, so no speed or tool command comes before its
    // passes.
    LastParameters = line->EngravingParameters;

    machine::CommandWriter out;
    ASSERT_TRUE(out.openForAppend(CommandFile));
    machine::Dml2Writer writer(out, dml2_);
    writer.startJob();
    writer.pageHeader(plate);
    writer.DML2WriteObject(*CurrentJob, *line);
    writer.pageEnd();
    ASSERT_TRUE(out.close());
    // The numbers fit 1000 steps per inch: the length of 1000 is 393.7 steps, written as 394. The
    // depth of 30 is 11.8 steps, which the page header writes as ZD12 and the pass as ZD11. The
    // first pass of 20 is 7.87 steps, written as ZD7. Pause mode 1 asks before the first pass as
    // well as before the next.
    EXPECT_EQ(readFile(CommandFile),
              "PA;VS6;ZS591;ZU79;ZD12;ZL0;SS0;DSStart Multipass?;PW;SS1;PU;ZD7;PA;PU0,0;PR;PD;"
              "PD394,0;SS0;DSNext Pass?;PW;SS1;PU;ZD11;PA;PU0,0;PR;PD;PD394,0;PU;PG;");
}

TEST_F(Dml2WriterTest, PassDepthsAndPrompts) {
    // With 2540 Z steps per inch a depth is written in 1/100 mm.
    dml2_.zspi = 2540;
    struct Case {
        uint8_t type;
        int32_t depthOrThickness, step;
        bool multi, cleaning;
        int32_t extra;
        uint8_t pause;
        QByteArray passes;
    };
    const QByteArray start = "SS0;DSStart Multipass?;PW;SS1;", next = "SS0;DSNext Pass?;PW;SS1;",
                     clean = "SS0;DSCleaning Pass?;PW;SS1;";
    // Depth 30 in steps of 20 gives passes at 20 and 30, and the cleaning pass goes 5 deeper to
    // 35. Mode 1 asks before every pass, mode 2 before the cleaning pass, mode 0 not at all.
    // Without the multipass flag a normal object gets one pass at full depth and no cleaning. A
    // cut-out is stepped without the flag, with no prompts and no cleaning: 50 gives 20, 40 and
    // 50.
    const Case cases[] = {
        {1, 30, 20, true, true, 5, 1, start + "PU;ZD20;" + next + "PU;ZD30;" + clean + "PU;ZD35;"},
        {1, 30, 20, true, true, 5, 2, "PU;ZD20;PU;ZD30;" + clean + "PU;ZD35;"},
        {1, 30, 20, true, false, 0, 2, "PU;ZD20;PU;ZD30;"},
        {1, 40, 20, true, false, 0, 0, "PU;ZD20;PU;ZD40;"},
        {1, 10, 20, true, false, 0, 1, start + "PU;ZD10;"},
        {1, 30, 20, false, true, 5, 1, "PU;ZD30;"},
        {3, 50, 20, false, true, 5, 1, "PU;ZD20;PU;ZD40;PU;ZD50;"},
        {3, 40, 20, true, false, 0, 1, "PU;ZD20;PU;ZD40;"},
    };
    for (const Case& c : cases) {
        clearJob();
        LastParameters = TEngraveParameters();
        TQVObject* o = addPath({{0, 0, 0}}, c.type);
        o->EngravingParameters.edit().Depth = c.depthOrThickness;
        // A normal object takes its total from Depth and a cut-out from MaterialThickness, so both
        // get the row's value.
        o->EngravingParameters.edit().MaterialThickness = c.depthOrThickness;
        o->EngravingParameters.edit().CutOutDepth = c.step;
        // With cut-out speeds equal to the normal ones, the type 3 rows write no speed commands
        // that would disturb the comparison.
        o->EngravingParameters.edit().CutOutSpeed = o->EngravingParameters->Speed;
        o->EngravingParameters.edit().CutOutDownSpeed = o->EngravingParameters->DownSpeed;
        o->MultiPass = c.multi;
        o->CleaningPass = c.cleaning;
        o->CleaningDepth = c.extra;
        o->PauseMode = c.pause;
        QByteArray written = writeObjects();
        // Each pass repeats the move to the object's single point. Without these moves just the
        // lifts, depths and prompts are left to compare.
        written.replace("PA;PU0,0;", "");
        EXPECT_EQ(written, c.passes) << "type " << int(c.type) << " depth " << c.depthOrThickness << " pause "
                                     << int(c.pause) << " cleaning " << c.cleaning;
    }
}

TEST_F(Dml2WriterTest, SpeedsAndToolWrittenWhenTheyChange) {
    TQVObject* o = addPath({{0, 0, 0}});
    o->EngravingParameters.edit().Speed = 2540;
    o->EngravingParameters.edit().DownSpeed = 1000;
    o->EngravingParameters.edit().ToolWidth = 80;
    TQVObject* cut = addPath({{0, 0, 0}}, 3);
    cut->EngravingParameters.edit().CutOutSpeed = 800;
    cut->EngravingParameters.edit().CutOutDownSpeed = 1000;
    cut->EngravingParameters.edit().ToolWidth = 80;
    cut->EngravingParameters.edit().MaterialThickness = 20;
    cut->EngravingParameters.edit().CutOutDepth = 20;
    // A speed of 2540 gives VS10 and 800 gives VS3, in tenths of an inch per second. The second
    // object shares the down speed of 1000 and the tool of 80 with the first, so its cutting speed
    // is the one setting written again.
    EXPECT_EQ(writeObjects(), "VS10;ZS393;SS0;DSChange Tool 0.80mm;PW;SS1;PU;ZD19;PA;PU0,0;"
                              "VS3;PU;ZD7;PA;PU0,0;");

    // The locale's decimal separator; inches when the measuring system is inch.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    clearJob();
    LastParameters = TEngraveParameters();
    addPath({{0, 0, 0}})->EngravingParameters.edit().ToolWidth = 80;
    EXPECT_TRUE(writeObjects().startsWith("SS0;DSChange Tool 0,80mm;PW;SS1;"));
    dml2_.inch = true;
    // The write before made 80 the current tool. Without this reset the same object would ask for
    // no tool change, and there would be no text in inches to check: 0.80 mm is 0.0315 inch, shown
    // as 0,031.
    LastParameters = TEngraveParameters();
    EXPECT_TRUE(writeObjects().startsWith("SS0;DSChange Tool 0,031in;PW;SS1;"));
}

// Both objects need a tool other than the current one, so this also shows that a skipped object
// asks for no tool change.
TEST_F(Dml2WriterTest, FramesAndUnengravedObjectsWriteNothing) {
    addPath({{0, 0, 0}, {1000, 0, 1}}, 2)->EngravingParameters.edit().ToolWidth = 80;
    addPath({{0, 0, 0}, {1000, 0, 1}}, 0)->EngravingParameters.edit().ToolWidth = 80;
    EXPECT_EQ(writeObjects(), "");
}

TEST_F(Dml2WriterTest, StepsOfFourOrLessAreLeftOutUntilTheyAddUp) {
    dml2_.spi = 2540; // one step per 1/100 mm
    // The distance is taken from the last point written, not from the last point of the path. The
    // step to 3 is left out, and at 6 the whole 6 is written; then 4 is left out and 9 written.
    // The pen-up move to 106 is written, and the last step of 1 is dropped although the pen was
    // already put down for it.
    addPath({{0, 0, 0}, {3, 0, 1}, {6, 0, 1}, {6, 4, 1}, {6, 9, 1}, {106, 9, 0}, {107, 9, 1}});
    EXPECT_EQ(writeObjects(), "PU;ZD19;PA;PU0,0;PR;PD;PD6,0;PD0,9;PA;PU106,9;PR;PD;");
}

TEST_F(Dml2WriterTest, OrientationAndOrigin) {
    dml2_.spi = 2540;
    dml2_.sheetWidth = 1000;
    dml2_.sheetHeight = 600;
    OutputOriginX = 5;
    OutputOriginY = 7;
    // The point 100,200 is mirrored or turned within the 1000 x 600 sheet first, and the origin
    // 5,7 is added afterwards. Layout 1 gives 1000 - 100 + 5 = 905. Layout 3 swaps the axes: 200 +
    // 5 = 205 and 1000 - 100 + 7 = 907. Layout 4 gives the same as layout 0.
    const std::pair<uint8_t, QByteArray> cases[] = {
        {0, "PU105,207;"}, {1, "PU905,207;"}, {2, "PU105,407;"},
        {3, "PU205,907;"}, {4, "PU105,207;"}, {5, "PU405,107;"},
    };
    addPath({{100, 200, 0}});
    for (const auto& [layout, expected] : cases) {
        dml2_.layoutType = layout;
        EXPECT_EQ(writeObjects(), "PU;ZD19;PA;" + expected) << "layout " << int(layout);
    }
}

// The block itself is not engraved but lends its pause mode to the character of the same id, for
// which the test sets none. The prompt appears before the second pass at 30 and not before the
// first at 20.
TEST_F(Dml2WriterTest, CharactersFollowTheirTextBlockAfterTheFirstPass) {
    dml2_.zspi = 2540;
    TQVObject* text = addObject(qokTextBlock, 5);
    text->FlagSet = TextFlag;
    text->EngravingType = 0;
    text->MultiPass = 1;
    text->PauseMode = 1;
    TQVObject* c = addObject(qokCharacter, 5);
    c->EngravingType = 1;
    c->EngravingParameters = TEngraveParameters();
    c->EngravingParameters.edit().Depth = 30;
    c->EngravingParameters.edit().CutOutDepth = 20;
    c->MultiPass = 1;
    c->AddPoint(0, 0, 0);
    EXPECT_EQ(writeObjects(), "PU;ZD20;PA;PU0,0;SS0;DSNext Pass?;PW;SS1;PU;ZD30;PA;PU0,0;");
}

TEST_F(Dml2WriterTest, OnlyTextsKeepTheirOwnTurnInAGroup) {
    dml2_.spi = 2540;
    struct Case {
        int32_t groupId;
        uint32_t flags;
        QByteArray move;
    };
    // Rotation is in tenths of a degree, so 900 turns the point 100,0 to 0,-100. In a group the
    // object's own turn is ignored unless the text flag is set.
    const Case cases[] = {{0, 0, "PU0,-100;"}, {7, 0, "PU100,0;"}, {7, TextFlag, "PU0,-100;"}};
    for (const Case& c : cases) {
        clearJob();
        TQVObject* o = addPath({{100, 0, 0}});
        o->Rotation = 900;
        o->GroupId = c.groupId;
        o->FlagSet = c.flags;
        EXPECT_EQ(writeObjects(), "PU;ZD19;PA;" + c.move) << c.groupId << " " << c.flags;
    }
}

// The name is stored as a length byte and its characters, padded with zeros to 256 bytes. Seven
// 32-bit numbers follow, low byte first: the port 3, the copies 2, two zeros, the plot file's size
// 5000 (hexadecimal 1388) and two more zeros.
TEST(SpoolControlRecord, Layout) {
    const QByteArray r = machine::SpoolControlRecord(QStringLiteral("Plate.PLT"), 3, 2, 5000);
    ASSERT_EQ(r.size(), 284);
    EXPECT_EQ(r.left(10), QByteArray("\x09Plate.PLT"));
    EXPECT_EQ(r.mid(10, 246), QByteArray(246, '\0'));
    EXPECT_EQ(r.mid(256, 28), QByteArray::fromHex("03000000"
                                                  "02000000"
                                                  "00000000"
                                                  "00000000"
                                                  "88130000"
                                                  "00000000"
                                                  "00000000"));
}

TEST(SpoolBaseName, FolderAndExtensionRemoved) {
    // Slashes, backslashes and a drive letter all end the folder part, and just the last extension
    // is cut off, so "Sign.v2" keeps its point. A name with nothing left becomes "Spool", and the
    // letter ő becomes an underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/jobs/Plate.bxf", "Plate"},
        {"C:\\Jobs\\Sign.v2.bxf", "Sign.v2"},
        {"D:Tag", "Tag"},
        {"NoExtension", "NoExtension"},
        {"/a/b\\..\\x.bxf", "x"},
        {".bxf", "Spool"},
        {"Schild\u0151.bxf", "Schild_"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(machine::SpoolBaseName(QString::fromUtf8(name)), QString::fromUtf8(base)) << name;
}

// Whole DML2 outputs with a stand-in spooler in the program folder.
class Dml2JobTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        QLocale::setDefault(QLocale::c());
        machinetest::createTestOptions(folder_);
        ProgramOptions->DirProgram = folder_ + QStringLiteral("/program");
        ProgramOptions->DirSend = folder_ + QStringLiteral("/send");
        QDir().mkpath(ProgramOptions->DirSend);
        ProgramOptions->Protocol = 2;
        ProgramOptions->Port = 2; // COM3
        ProgramOptions->SendToFile = true;
        // With notices off, the last message recorded is a failure's own text and not the notice
        // that a file was sent.
        ProgramOptions->Notify = false;
        DefaultObject->EngravingParameters = TEngraveParameters();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 10000;
        plate->Height = 5000;
        plate->EngravingParameters = TEngraveParameters();
        CurrentJob->FileName = folder_ + QStringLiteral("/jobs/Plate.bxf");
        machine::setSendDialog(nullptr);
    }
    void TearDown() override {
        machine::setSendDialog(nullptr);
        // Has to come before the base class's tear-down, because the process ids are read from a
        // log in the test's folder.
        stopSpooler();
        settings::destroyProgramOptions();
        QLocale::setDefault(QLocale::system());
        MachineTest::TearDown();
    }

    // A spooler that notes its process id at start and stays until killed. The
    // shell itself waits, so that the process keeps the spooler's path as its
    // command line (an exec would replace it and the spooler would look gone).
    void installSpooler() {
        const QString path = ProgramOptions->DirProgram + QStringLiteral("/Spooler.EXE");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The note is appended, so every start leaves a line that can be counted. The trap ends
        // the sleeping child along with the shell; otherwise it would outlive the test by up to a
        // minute.
        f.write("#!/bin/sh\necho $$ >> \"" + startLog().toUtf8() +
                "\"\ntrap 'kill $child; exit 0' TERM\nsleep 60 &\nchild=$!\nwait $child\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QString startLog() const { return folder_ + QStringLiteral("/spooler-starts.log"); }
    QStringList spoolerStarts() {
        // The stand-in writes its note right after it was started.
        QElapsedTimer t;
        t.start();
        QByteArray log;
        // The spooler runs on its own, so its note may come after the output has returned. The
        // wait ends at the first note or after three seconds, and then gives an empty list.
        while ((log = readFile(startLog())).isEmpty() && t.elapsed() < 3000)
            QThread::msleep(20);
        return QString::fromLatin1(log).split(u'\n', Qt::SkipEmptyParts);
    }
    void stopSpooler() {
        for (const QString& pid : QString::fromLatin1(readFile(startLog())).split(u'\n', Qt::SkipEmptyParts))
            ::kill(pid.toInt(), SIGTERM);
    }
    QString send(const QString& name) const { return ProgramOptions->DirSend + u'/' + name; }
    QStringList sendFolder() const {
        return QDir(ProgramOptions->DirSend).entryList(QDir::Files, QDir::Name);
    }

    // With one column and one row a page holds a single plate, so two plates make two pages.
    void twoPagesOfOnePlate() {
        CurrentJob->PlateCount = 2;
        CurrentJob->Columns = 1;
        CurrentJob->Rows = 1;
        addPath({{0, 0, 0}, {1000, 0, 1}});
    }
};

TEST_F(Dml2JobTest, PagesQueuedAsPairsAndTheSpoolerStartedOnce) {
    installSpooler();
    twoPagesOfOnePlate();
    ProgramOptions->SpoolerCopies = 2;
    ProgramOptions->Notify = true;

    EXPECT_TRUE(machine::EngraveJob());
    EXPECT_EQ(sendFolder(), QStringList({"Plate.CTL", "Plate.PLT", "Plate_1.CTL", "Plate_1.PLT"}));
    // The depth of 50 is 19.7 steps, written as ZD20 in the page header and as ZD19 before the
    // stroke. Both pages carry the same plate, so their programs are equal and just the names in
    // the queue differ.
    const QByteArray page = "PA;VS6;ZS591;ZU79;ZD20;ZL0;PU;ZD19;PA;PU0,0;PR;PD;PD394,0;PU;PG;";
    EXPECT_EQ(readFile(send(QStringLiteral("Plate.PLT"))), page);
    EXPECT_EQ(readFile(send(QStringLiteral("Plate_1.PLT"))), page);
    EXPECT_EQ(readFile(send(QStringLiteral("Plate_1.CTL"))),
              machine::SpoolControlRecord(QStringLiteral("Plate_1.PLT"), 3, 2, int32_t(page.size())));
    EXPECT_EQ(spoolerStarts().size(), 1) << "started once, then found running";
    EXPECT_TRUE(QFileInfo::exists(ProgramOptions->DirProgram + QStringLiteral("/Spooler.EXE")));

    QStringList asked;
    for (const auto& a : prompts_->asked())
        asked << a.text;
    EXPECT_EQ(asked, QStringList({"Plate sent to spooler OK.", "Plate_1 sent to spooler OK."}))
        << "no file name is asked";
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(MachineOutputMode, 0);
    // The plate and the one path are left.
    EXPECT_EQ(CurrentJob->Count(), 2) << "copies removed";
}

TEST_F(Dml2JobTest, QueuedPairsAreNeverOverwritten) {
    installSpooler();
    twoPagesOfOnePlate();
    CurrentJob->PlateCount = 1;
    // A plot file whose control file is not there yet is as taken as a whole pair.
    for (const char* name : {"Plate.CTL", "Plate.PLT", "Plate_1.PLT"}) {
        QFile f(send(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("queued");
    }
    EXPECT_TRUE(machine::EngraveJob());
    EXPECT_EQ(readFile(send(QStringLiteral("Plate.PLT"))), "queued");
    EXPECT_EQ(readFile(send(QStringLiteral("Plate_1.PLT"))), "queued");
    // The name is raised until neither file of the pair exists: "Plate" is taken whole, "Plate_1"
    // by its plot file alone, so the new pair becomes "Plate_2".
    EXPECT_TRUE(QFileInfo::exists(send(QStringLiteral("Plate_2.CTL"))));
    EXPECT_TRUE(QFileInfo::exists(send(QStringLiteral("Plate_2.PLT"))));
}

TEST_F(Dml2JobTest, NoFreeSpoolNameQueuesNothing) {
    installSpooler();
    twoPagesOfOnePlate();
    CurrentJob->PlateCount = 1;
    CurrentJob->FileName = QStringLiteral("Tag");
    // Fills every name the search can try, from "Tag" to "Tag_999". The control files alone are
    // enough to block them.
    for (int n = 0; n <= 999; ++n) {
        QFile f(send(n == 0 ? QStringLiteral("Tag.CTL") : QStringLiteral("Tag_%1.CTL").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(machine::EngraveJob());
    EXPECT_EQ(prompts_->lastMessage(), "Cannot create unique name in spool directory, it may be full?");
    EXPECT_EQ(sendFolder().size(), 1000) << "no plot file left behind";
    EXPECT_EQ(OutputBusy, 0);
}

TEST_F(Dml2JobTest, MissingSpoolerReportedAfterThePairWasQueued) {
    twoPagesOfOnePlate();
    CurrentJob->PlateCount = 1;
    // A queued pair counts as delivered even if the spooler cannot be started. The message tells
    // the operator, and the files stay in the folder.
    EXPECT_TRUE(machine::EngraveJob());
    EXPECT_EQ(prompts_->lastMessage(),
              "Spooler.exe not found, check that it exists in Tarvenix Program Directory.");
    EXPECT_EQ(sendFolder(), QStringList({"Plate.CTL", "Plate.PLT"}));
}

TEST_F(Dml2JobTest, RefusalsWriteNothing) {
    installSpooler();
    twoPagesOfOnePlate();
    bool dialogShown = false;
    machine::setSendDialog([&] {
        dialogShown = true;
        return false; // Cancel
    });
    EXPECT_FALSE(machine::EngraveJob());
    EXPECT_TRUE(dialogShown);
    // Port counts from 0 and SpoolerCom from 1, so 2 becomes 3. The preset is made before the
    // dialog opens and stays after a cancel.
    EXPECT_EQ(ProgramOptions->SpoolerCom, 3) << "preset from the machine port";

    // A machine the machine list does not know: refused before the dialog.
    dialogShown = false;
    ProgramOptions->MachineName = QStringLiteral("\tUnknown");
    EXPECT_FALSE(machine::EngraveJob());
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("Unknown")));

    EXPECT_TRUE(sendFolder().isEmpty());
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_TRUE(readFile(startLog()).isEmpty()) << "the spooler was not started";
}

TEST_F(Dml2JobTest, CommandFileFailureEndsTheOutputCleanly) {
    installSpooler();
    twoPagesOfOnePlate();
    CommandFile = folder_ + QStringLiteral("/missing/Daten.pro");
    EXPECT_FALSE(machine::EngraveJob());
    // The expected text is built by the same function the program uses, from a failed open with
    // ENOENT, so the test does not depend on the wording.
    platform::FileWriteResult missing;
    missing.failed = platform::FileWriteResult::Step::Open;
    missing.error = ENOENT;
    EXPECT_EQ(prompts_->lastMessage(), language::withFileWriteReason(GetLanguageText(221), missing));
    EXPECT_TRUE(sendFolder().isEmpty());
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(MachineOutputMode, 0);
    EXPECT_EQ(CurrentJob->Count(), 2);
}

} // namespace
