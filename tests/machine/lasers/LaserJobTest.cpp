// The laser job through the plate matrix and the renderer: one spool file of
// raster sections and vector pages, registered first in the spool list; the
// machine's protocol untouched; a "No" to the travel check leaves nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "machine/MachineFixture.h"
#include "machine/OutputChecks.h"
#include "machine/OutputState.h"
#include "machine/lasers/LaserJob.h"
#include "machine/lasers/LaserSpooler.h"
#include "machine/lasers/Lasercontrol.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/HangGuard.h"

using machinetest::readFile;

namespace {

// Puts objects on a small plate, runs machine::EngraveLaserJob and checks what it leaves behind.
// Most checks read the spool file back from disk: spool() fetches the first listed job, and
// readSection walks one raster section, so that the bytes after its end can be taken as the vector
// part. Other checks look at the spool list, the prompts shown and the global state, which has to
// be back at its resting values. ProgramOptions, CurrentJob and the window hook are shared by the
// process, so SetUp prepares them and TearDown releases the options and the hook. The literal
// below is split after \x03 because a hex escape would swallow the D and the 1 too.
const QByteArray kTrailer = "\x03"
                            "D1,1,0,P200,50,1500,0,1500,B0,300,50,1500,0,800,100,O1,F0,0,X0,1,0,0,0,0,0,"
                            "S1000,500,;;;;;;;;;;;;;";

// Stands in for a user who answers "No" to the travel check; the other checks keep the behaviour
// of the base class.
struct RefusingChecks : machine::OutputChecks {
    bool CheckMachineTravel() override { return false; }
};

// One raster section read back: rows with data, and where it ends.
struct Section {
    int dataRows = 0;
    // Stays -1 when the section header was not found, which callers have to rule out before they
    // cut the data there.
    qsizetype end = -1;
};

// Finds the header "r<width>,<height>,1,0,400," at or after from, then steps over the rows. A row
// is one flag byte, followed by its pixels when the flag is 1. At a width of 400 a row with data
// takes 1 + 50 bytes and an empty one a single byte. The 0 in the header is the colour mode, so a
// grey section is not found.
Section readSection(const QByteArray& spool, qsizetype from, int width, int height) {
    Section s;
    const QByteArray r = "r" + QByteArray::number(width) + ',' + QByteArray::number(height) + ",1,0,400,";
    qsizetype at = spool.indexOf(r, from);
    if (at < 0) return s;
    at += r.size();
    const int rowBytes = (width + 7) / 8;
    // The second condition ends the walk in a file that was cut short, instead of reading past its
    // data.
    for (int y = 0; y < height && at < spool.size(); ++y) {
        if (spool[at] == 1) {
            ++s.dataRows;
            at += rowBytes;
        }
        // Steps over the flag byte itself, which empty rows have too.
        ++at;
    }
    s.end = at;
    return s;
}

class LaserJobTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        machinetest::createTestOptions(folder_);
        ProgramOptions->DirSend = folder_ + QStringLiteral("/send");
        ProgramOptions->Protocol = 0; // a laser configured as an engraver still gets every object
        DefaultObject->EngravingParameters = TEngraveParameters();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 1000;
        plate->Height = 500;
        plate->EngravingParameters = TEngraveParameters();
        TLaserParamSet& set = CurrentJob->LaserSettings;
        // readSection looks for mode 0 in the section header and counts eight pixels to a byte, so
        // it depends on this setting.
        set.ColorMode = 0;
        set.DoRaster = true;
        set.DoVector = true;
        CurrentJob->FileName = QStringLiteral("/jobs/door.qv");
        // The hook captures this, so TearDown has to clear it before the fixture is destroyed.
        machine::setLaserSpoolWindowHook([this] { ++windowShown_; });
    }
    void TearDown() override {
        machine::setLaserSpoolWindowHook({});
        settings::destroyProgramOptions();
        MachineTest::TearDown();
    }
    // Adds a rectangle in hundredths of a millimetre: a side of 200 is 2 mm, or 80 pixels at 40
    // pixels a mm. In these tests type 1 goes to the raster and type 3 to the vector pass.
    static TQVObject* rectangle(int32_t l, int32_t t, int32_t r, int32_t b, uint8_t type) {
        TQVObject* o = addObject(qokRectangle);
        o->BoxLeft = l;
        o->BoxTop = t;
        o->BoxRight = r;
        o->BoxBottom = b;
        o->EngravingType = type;
        o->EngravingParameters = TEngraveParameters();
        return o;
    }
    // Opens the list anew from disk, so it shows what the job really wrote. Entry 1 is the latest
    // job; without entries the result is empty.
    QByteArray spool() {
        machine::TLaserSpooler list(ProgramOptions->DirSend);
        if (list.EntryCount() < 1) return {};
        return readFile(QDir(ProgramOptions->DirSend).filePath(list.Entry(1).fileName));
    }
    // Texts of the plain messages in the order they were shown; prompts of other kinds are left
    // out.
    QStringList messages() {
        QStringList out;
        for (const auto& a : prompts_->asked())
            if (a.kind == platform::ScriptedPromptService::Asked::Message) out << a.text;
        return out;
    }
    int windowShown_ = 0;
};

TEST_F(LaserJobTest, OnePageRasterThenVectors) {
    rectangle(200, 100, 400, 300, 1); // rastered
    rectangle(600, 100, 800, 300, 3); // cut by the vector pass
    const int objects = CurrentJob->Count();
    ASSERT_TRUE(machine::EngraveLaserJob());

    const QByteArray data = spool();
    const QByteArray header = machine::LaserSpoolHeader(CurrentJob->LaserSettings);
    ASSERT_TRUE(data.startsWith(header));
    EXPECT_EQ(data.mid(header.size(), 6), QByteArray("q8,80,"));
    const Section raster = readSection(data, header.size(), 400, 200); // 10 x 5 mm at 40 pixels a mm
    // Stops here if there is no section: with an end of -1 the mid() below would return the whole
    // file.
    ASSERT_GT(raster.end, 0);
    // The outline of an 80-pixel square: its rows from 40 to 120, whatever the pen width.
    EXPECT_GE(raster.dataRows, 79);
    // The upper limit leaves room for the pen width, but fails if rows well outside the square
    // carry data.
    EXPECT_LE(raster.dataRows, 85);
    const QByteArray afterRaster = data.mid(raster.end);
    ASSERT_TRUE(afterRaster.startsWith(":M")) << afterRaster.left(40).toStdString();
    // 11 is the length of "q8,40,a0,0,", the settings written between the raster and the vectors.
    const QByteArray vectors = afterRaster.mid(afterRaster.indexOf("q8,40,a0,0,") + 11);
    EXPECT_TRUE(vectors.startsWith("M600,100,")) << "only the cut-out: " << vectors.left(60).toStdString();
    EXPECT_FALSE(vectors.contains("M200,100,"));
    EXPECT_TRUE(vectors.endsWith(kTrailer)) << "a single page ends with the return and the trailer";
    // The closed outline ends where it began, at 600,100, so the way back to the origin is
    // -600,-100.
    EXPECT_TRUE(vectors.contains(",R-600,-100," + kTrailer) || vectors.contains("R-600,-100," + kTrailer))
        << vectors.right(120).toStdString();

    machine::TLaserSpooler list(ProgramOptions->DirSend);
    ASSERT_EQ(list.EntryCount(), 1);
    // The list shows the bare file name, without the folder of the job.
    EXPECT_EQ(list.Entry(1).name, QStringLiteral("door.qv"));
    EXPECT_EQ(windowShown_, 1);
    EXPECT_EQ(ProgramOptions->Protocol, 0) << "the machine's protocol is restored";
    EXPECT_FALSE(ProgramOptions->UseProtocolFile) << "the protocol file leaves the option as it was";
    EXPECT_EQ(CurrentJob->Count(), objects) << "copies removed";
    EXPECT_EQ(CurrentJob->PrintedCounter, 1);
    // These globals steer output and rendering for the whole process; a value left over would
    // change the next output.
    EXPECT_EQ(LaserJobActive, 0);
    EXPECT_EQ(LaserRenderMode, 0);
    EXPECT_EQ(LaserVectorPass, 0);
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(MachineOutputMode, 0);
}

TEST_F(LaserJobTest, PagesOfAMatrix) {
    TQVObject* plate = CurrentJob->PlateObject();
    (void)plate;
    // A sheet of 20 x 10 mm holds two by two plates of 10 x 5 mm and gives the 800 x 400 pixels
    // expected below.
    PlateMatrix->MaterialWidth = 2000;
    PlateMatrix->MaterialHeight = 1000;
    // At four plates a page, 9 plates make 4 + 4 + 1, so the last page is only partly filled.
    CurrentJob->PlateCount = 9; // three pages of 2 x 2
    CurrentJob->Columns = 2;
    CurrentJob->Rows = 2;
    rectangle(100, 100, 300, 300, 1);
    CurrentJob->LaserSettings.DoVector = false;

    // Unbuffered, the user is asked between pages, twice for three pages, and each page ends with
    // its own trailer. Buffered, nobody is asked: two separators join the three pages and one
    // trailer ends them.
    struct Case {
        bool buffered;
        int prompts, trailers, separators;
    } cases[] = {{false, 2, 3, 0}, {true, 0, 1, 2}};
    for (const Case& c : cases) {
        prompts_->clear();
        ProgramOptions->MachineBufferedMultiple = c.buffered;
        ASSERT_TRUE(machine::EngraveLaserJob());
        const QByteArray data = spool();
        EXPECT_EQ(data.count(QByteArray("r800,400,1,0,400,")), 3) << "a raster section a page";
        EXPECT_EQ(data.count(kTrailer), c.trailers);
        EXPECT_EQ(data.count(QByteArray("W0,S0,DPage ")), c.separators);
        const QStringList asked = messages();
        ASSERT_EQ(asked.size(), c.prompts);
        if (c.prompts == 2) {
            // The blanks around the number keep it from matching inside a longer one.
            EXPECT_TRUE(asked[0].contains(QStringLiteral(" 1 "))) << asked[0].toStdString();
            EXPECT_TRUE(asked[1].contains(QStringLiteral(" 2 "))) << asked[1].toStdString();
        }
        // The first page's raster holds its four plates.
        const Section first = readSection(data, 0, 800, 400);
        // Plates side by side share their pixel rows, so four squares fill two bands of about 80
        // rows, not four.
        EXPECT_GE(first.dataRows, 2 * 79);
    }
    EXPECT_EQ(machine::TLaserSpooler(ProgramOptions->DirSend).EntryCount(), 2);
    // The counter goes by plates, not pages or jobs: two runs of 9.
    EXPECT_EQ(CurrentJob->PrintedCounter, 18);
}

// A job that does not run whole is no job: a "No" to the travel check, a command file that
// cannot be made (every page would be skipped) or a list that cannot be read (a FIFO under it
// would wait for good) leaves no spool file, no entry and the counter as it was, and says why.
TEST_F(LaserJobTest, AJobThatDoesNotRunWholeLeavesNothing) {
    rectangle(200, 100, 400, 300, 1);
    const QString send = ProgramOptions->DirSend;
    struct Case {
        const char* name;
        // Run inside the loop, not while the table is built, so one case's obstacle is not there
        // yet for the cases before it.
        std::function<void()> make;
        QString said; // empty: nothing beyond the user's own answer
    };
    std::unique_ptr<machine::OutputChecks> checks; // the checks the travel case replaced
    // The result of an open in a missing folder, used to build the very text the user should see.
    platform::FileWriteResult noFolder;
    noFolder.failed = platform::FileWriteResult::Step::Open;
    noFolder.error = ENOENT;
    const Case cases[] = {
        {"a No to the travel check",
         [&checks] { checks = machine::setOutputChecks(std::make_unique<RefusingChecks>()); },
         {}},
        {"a command file that cannot be made",
         [this] { CommandFile = folder_ + QStringLiteral("/missing/Daten.pro"); },
         language::withFileWriteReason(GetLanguageText(221), noFolder)},
        {"a FIFO under the list",
         [send] {
             // mkfifo does not create parent folders, so the send folder has to exist first.
             QDir().mkpath(send);
             ::mkfifo(QFile::encodeName(send + QStringLiteral("/spool.ini")).constData(), 0644);
         },
         GetLanguageText(42761).arg(send + QStringLiteral("/spool.ini")) + u'\n' +
             GetLanguageText(language::kTextNamedFileNotRegular)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString commandFile = CommandFile;
        prompts_->clear();
        c.make();
        {
            // Opening a FIFO can wait for its other end without limit, so the guard covers just
            // this call.
            const testsupport::HangGuard watchdog(c.name);
            EXPECT_FALSE(machine::EngraveLaserJob());
        }
        // Set by the travel case alone. Moving it back restores the real checks and leaves the
        // pointer null, so later cases skip this.
        if (checks) machine::setOutputChecks(std::move(checks));
        CommandFile = commandFile;
        // QDir::Files does not list a FIFO, so the list of the third case does not count as a file
        // left behind.
        EXPECT_TRUE(QDir(send).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(machine::TLaserSpooler(send).EntryCount(), 0);
        // Joining the texts makes a second message fail the comparison as well.
        if (!c.said.isEmpty()) EXPECT_EQ(messages().join(u'|'), c.said);
        EXPECT_EQ(windowShown_, 0);
        EXPECT_EQ(LaserJobActive, 0);
        EXPECT_EQ(ProgramOptions->Protocol, 0);
        EXPECT_EQ(CurrentJob->PrintedCounter, 0);
        QFile::remove(send + QStringLiteral("/spool.ini"));
    }
}

// Root writes the list through its modes: a list made read-only keeps its mode.
TEST_F(LaserJobTest, AReadOnlyListKeepsItsModeWhenRootWritesIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root writes a read-only file";
    rectangle(200, 100, 400, 300, 1);
    const QString list = ProgramOptions->DirSend + QStringLiteral("/spool.ini");
    QDir().mkpath(ProgramOptions->DirSend);
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid list without entries, so that there is a file whose mode can be set before the job
    // runs.
    f.write("[GENERAL]\r\nfilenumber=0\r\n");
    f.close();
    ::chmod(QFile::encodeName(list).constData(), 0444);
    ASSERT_TRUE(machine::EngraveLaserJob());
    EXPECT_EQ(machine::TLaserSpooler(ProgramOptions->DirSend).EntryCount(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &st), 0);
    // The mask drops the file type bits. A list replaced by a newly made file would show here by a
    // different mode.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(LaserJobTest, MachineHb4GetsTheHeaderOnly) {
    rectangle(200, 100, 400, 300, 1);
    ProgramOptions->MachineName = QStringLiteral("\tHb4");
    ASSERT_TRUE(machine::EngraveLaserJob());
    // Equality, not startsWith: neither raster, vectors nor trailer may follow, though the job
    // succeeds and is listed.
    EXPECT_EQ(spool(), machine::LaserSpoolHeader(CurrentJob->LaserSettings));
}

TEST_F(LaserJobTest, CopiesAndAutoFeeder) {
    rectangle(600, 100, 800, 300, 3);
    CurrentJob->LaserSettings.Copies = 3;
    ASSERT_TRUE(machine::EngraveLaserJob());
    // The three copies appear as w3 in the closing commands, directly ahead of the trailer.
    EXPECT_TRUE(spool().endsWith(",w3,AF,1000," + kTrailer)) << spool().right(120).toStdString();
}

} // namespace

namespace {

TEST_F(LaserJobTest, RasterOffWritesHeaderAndVectorsOnly) {
    rectangle(200, 100, 400, 300, 1);
    rectangle(600, 100, 800, 300, 3);
    CurrentJob->LaserSettings.DoRaster = false;
    ASSERT_TRUE(machine::EngraveLaserJob());
    // The command file still holds the vector pass after the job, so it can be compared byte for
    // byte.
    EXPECT_EQ(spool(), machine::LaserSpoolHeader(CurrentJob->LaserSettings) + readFile(CommandFile));
    // Makes sure the comparison above did not match on an empty command file, and that the type 1
    // rectangle does not come first.
    EXPECT_TRUE(readFile(CommandFile).startsWith("M600,100,"));
}

} // namespace
