// Every output route that writes a file, in each world where its write must
// fail: a read-only file as a user who is not root, a FIFO nobody reads, a full
// file system, a file-size limit. Each says why in the program's language,
// keeps the old file with its mode, leaves no hidden file beside it, and
// leaves the plate's name, state and title as they were.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "devices/PrinterScript.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "language/SystemErrorText.h"
#include "machine/OutputState.h"
#include "machine/SpoolHandOff.h"
#include "machine/Transport.h"
#include "machine/lasers/LaserJob.h"
#include "machine/lasers/LaserSpooler.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Printers.h"
#include "printing/JobPrinter.h"
#include "printing/OrderSheet.h"
#include "printing/OutputDispatch.h"
#include "printing/RasterHpgl.h"
#include "production/ProjectExport.h"
#include "production/ProjectSheet.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "settings/machines/LaserParameterLogic.h"
#include "support/HangGuard.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "texttable/Globals.h"
#include "texttable/RawPrinterSink.h"
#include "texttable/TextTable.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/output/PrintPanel.h"
#include "ui/text/TextTablePanel.h"
#include "support/PlateChange.h"

namespace {

enum class World { ReadOnly, Fifo, NoRoom, SizeLimit };
constexpr World kWorlds[] = {World::ReadOnly, World::Fifo, World::NoRoom, World::SizeLimit};

const char* nameOf(World world) {
    switch (world) {
    case World::ReadOnly:
        return "a 0444 file as a user who is not root";
    case World::Fifo:
        return "a FIFO without a reader";
    case World::NoRoom:
        return "no room";
    case World::SizeLimit:
        return "a size limit";
    }
    return "";
}

// The reason each world's failure is said with.
int reasonOf(World world) {
    switch (world) {
    case World::ReadOnly:
        return EACCES;
    case World::Fifo:
        return ENXIO;
    case World::NoRoom:
        return ENOSPC;
    case World::SizeLimit:
        return EFBIG;
    }
    return 0;
}

struct Route {
    const char* name;
    const char* file; // the name it writes in the case's folder
    // Runs the route onto target; what the user was told is read from the prompts.
    std::function<void(const QString& target)> run;
    // Readies the plate for the route before its state is noted (a Save needs its name).
    std::function<void(const QString& target)> prepare = {};
    // A route that writes only new names (a printout, a spool pair) meets no old file under
    // its name: a read-only file or a FIFO does not stop it, room and a size limit do.
    bool newNamesOnly = false;
    // Where it writes when the route chooses the folder itself; empty: a folder of the case.
    std::function<QString()> ownFolder = {};
    // A world the route refuses before it writes, with its own reason (the project file reads
    // what it keeps of the old file first, and a FIFO is no file to read).
    std::optional<std::pair<World, uint32_t>> ownReason = {};
    // The program's own scratch file, written in place as the machine's program of the last
    // page: a write that fails part-way may leave part of that page in it, but the file stays
    // the same file with its mode.
    bool scratch = false;
};

using Cell = std::pair<std::string, World>;

const QByteArray kOldBytes = "the old file, whole\n";

// A small file system of its own, filled up: every new byte finds no room.
class FullFileSystem {
  public:
    explicit FullFileSystem(const QString& at) : at_(QFile::encodeName(at)) {
        mounted_ = ::mount("tmpfs", at_.constData(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~FullFileSystem() {
        if (mounted_) ::umount2(at_.constData(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Takes what room is left (after the old file was put there).
    void fill() const {
        const int fd = ::open((at_ + "/filler").constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        const QByteArray block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        const char one = 'f';
        while (fd >= 0 && ::write(fd, &one, 1) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }

  private:
    QByteArray at_;
    bool mounted_ = false;
    std::string why_;
};

std::optional<struct stat> statOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OutputRoutesTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // Beside /tmp, so that another user reaches what the routes read.
        ASSERT_TRUE(dataFolder_.isValid());
        data_ = dataFolder_.path();
        ::chmod(QFile::encodeName(data_).constData(), 0755);
        uitest::addDefaultRectangle(2000, 2000, 4000, 3000)->Selected = 1;
        TextList->setSize(2, 3);
        TextList->setCell(1, 1, QStringLiteral("Tür 1"));
        TextList->setCell(1, 2, QStringLiteral("Tür 2"));
        testsupport::writeTestFile(data_, QStringLiteral("Print_Layout.ini"), "\n#DN,100,100,\n");
        source_ = testsupport::writeTestFile(data_, QStringLiteral("program.plt"), QByteArray(5000, 'P'));
        CurrentJob->FileName = data_ + QStringLiteral("/plate.bxf");
        ASSERT_TRUE(CurrentJob->SaveJob());
    }

    // A laser job into the send folder send, its command file under commandFile: a failure
    // leaves the printed counter as it was.
    void runLaserJob(const QString& send, const QString& commandFile) {
        const QString sendBefore = ProgramOptions->DirSend, commandBefore = CommandFile;
        ProgramOptions->DirSend = send;
        CommandFile = commandFile;
        TLaserParamSet& set = CurrentJob->LaserSettings;
        set.DoRaster = set.DoVector = true;
        machine::setLaserSpoolWindowHook({}); // a job listed shows no window here
        const int32_t counter = CurrentJob->PrintedCounter;
        EXPECT_FALSE(machine::EngraveLaserJob());
        EXPECT_EQ(CurrentJob->PrintedCounter, counter);
        ProgramOptions->DirSend = sendBefore;
        CommandFile = commandBefore;
    }
    // The command file beside the case's folder, where another user may make it too.
    static QString besideCase(const QString& target, const char* name) {
        return QFileInfo(QFileInfo(target).path()).path() + u'/' + QLatin1String(name);
    }
    // A folder beside the case's folder that the user of the case may write.
    static void makeFolderBeside(const QString& target, const char* name) {
        const QString folder = besideCase(target, name);
        QDir().mkpath(folder);
        if (::geteuid() == 0)
            ::chown(QFile::encodeName(folder).constData(), testsupport::kNobody, testsupport::kNobody);
    }

    std::vector<Route> routes() {
        auto saveNamed = [this](const QString& target) {
            CurrentJob->FileName = target;
            ProgramOptions->SaveBackup = false;
            window->UpdatePlateInfo();
        };
        auto answer = [this](const QString& target) { prompts->answerFile(target); };
        return {
            {"Save", "plate.bxf", [this](const QString&) { window->Speichern2->trigger(); }, saveNamed},
            {"Save As", "other.bxf",
             [this, answer](const QString& target) {
                 answer(target);
                 window->SaveAsJob->trigger();
             }},
            {"backup", "plate.bak", [this](const QString&) { window->Speichern2->trigger(); },
             [this](const QString& target) {
                 CurrentJob->FileName = QFileInfo(target).path() + QStringLiteral("/plate.bxf");
                 ProgramOptions->SaveBackup = true;
                 window->UpdatePlateInfo();
             }},
            {"Save as > Text", "texts.txt",
             [this, answer](const QString& target) {
                 answer(target);
                 window->SaveAsText->trigger();
             },
             // Texts to write: a plate without any writes an empty file, which finds room anywhere.
             [](const QString&) {
                 uitest::addTwoLetterBlock(TextFlag)->AddLine(QStringLiteral("Raum 1.07, Treppenhaus Nord"));
             }},
            {"layout", "plate.blf",
             [this, answer](const QString& target) {
                 answer(target);
                 window->SaveAsLayout->trigger();
             }},
            {"symbol", "sign.qvs",
             [this, answer](const QString& target) {
                 answer(target);
                 window->SaveSymbolFileMenuItem->trigger();
             }},
            {"template", "Matrix.vtp",
             [answer](const QString& target) {
                 answer(target);
                 printing::OrderRunOptions order;
                 order.buildSheet = false;
                 printing::runOrder(order, {});
             }},
            {"order sheet", "Sheet.pdf",
             [this, answer](const QString& target) {
                 answer(target);
                 printing::OrderRunOptions order;
                 order.saveFiles = false;
                 order.preview = false;
                 // The sheet's description is read from the program folder.
                 const QString program = ProgramOptions->DirProgram;
                 ProgramOptions->DirProgram = QFileInfo(source_).path();
                 printing::runOrder(order, {});
                 ProgramOptions->DirProgram = program;
             }},
            {"Send to file", "job.plt",
             [this](const QString& target) { machine::CopyFileToTarget(source_, target, false); }},
            {"table export", "table.txt",
             [this, answer](const QString& target) {
                 answer(target);
                 window->TabPanel->exportText();
             }},
            {"project file",
             "Muster.prj",
             [](const QString& target) {
                 labels::ProjectSheet sheet;
                 sheet.setValue(QStringLiteral("SNoEdit"), QStringLiteral("S-42"));
                 QString error;
                 if (!sheet.save(target, error)) platform::showMessage(error, QString());
             },
             {},
             false,
             {},
             std::pair{World::Fifo, language::kTextNamedFileNotRegular}},
            {"project workbook", "Muster.xls",
             [](const QString& target) {
                 const platform::FileWriteResult written =
                     labels::writeProjectWorkbook(target, {{0, QStringLiteral("S-42")}});
                 if (!written) platform::showMessage(language::fileWriteMessage(written), QString());
             }},
            {"label-printer job", "job.txt",
             [](const QString& target) {
                 TPrinterScript script;
                 script.ScriptLines = QList<QByteArray>(40, "BM[1]Label text of the job");
                 script.Convert(1);
                 QString error;
                 if (!script.SaveToFile(target, &error)) platform::showMessage(error, QString());
             }},
            {"raster file", "page.plt",
             [answer](const QString& target) {
                 answer(target);
                 printing::RasterHpglOutput(0.01);
             }},
            {"marker job", "print.plt",
             [answer](const QString& target) {
                 answer(target);
                 const uint8_t device = CurrentJob->OutputDevice;
                 CurrentJob->OutputDevice = uint8_t(printing::OutputDevice::Marker);
                 ProgramOptions->Copies = 1;
                 printing::RunOutput(true);
                 CurrentJob->OutputDevice = device;
             }},
            {"spool files",
             "old.txt",
             [this](const QString& target) {
                 machine::SpoolHandOff spool(QFileInfo(target).path(), data_);
                 spool.SpoolName = QStringLiteral("PAGE");
                 if (spool.CopyPlotToSpool(source_)) spool.WriteSpoolControlFile(1, 1);
             },
             {},
             true},
            {"PDF printer",
             "old.txt",
             [this](const QString&) {
                 CurrentJob->OutputDevice = 2;
                 CurrentJob->PrinterName = platform::pdfPrinterName();
                 ProgramOptions->ShowPrinterSettings = false;
                 window->PrintPanel->PrintOutputButton->click();
             },
             {},
             true,
             [] { return platform::printoutFolder(); }},
            {"laser spool file",
             "old.txt",
             [this](const QString& target) {
                 runLaserJob(QFileInfo(target).path(), besideCase(target, "Daten.pro"));
             },
             {},
             true},
            {"laser spool list",
             "spool.ini",
             [this](const QString& target) {
                 runLaserJob(QFileInfo(target).path(), besideCase(target, "Daten.pro"));
             },
             {},
             false,
             {},
             std::pair{World::Fifo, language::kTextNamedFileNotRegular}},
            {"laser command file",
             "Daten.pro",
             [this](const QString& target) { runLaserJob(besideCase(target, "send"), target); },
             [](const QString& target) {
                 makeFolderBeside(target, "send");
                 // A program past the page the old file holds, which a full disk has room for.
                 for (int i = 0; i < 300; ++i)
                     uitest::addDefaultRectangle(1000 + i, 1000, 1500 + i, 1400)->EngravingType = 3;
             },
             false,
             {},
             std::pair{World::Fifo, language::kTextNotRegularNotWritten},
             true},
            {"laser parameter sets",
             "laserpara.ini",
             [](const QString& target) {
                 const QString program = ProgramOptions->DirProgram;
                 ProgramOptions->DirProgram = QFileInfo(target).path();
                 settings::LaserParameterLogic logic;
                 logic.DisplayMatSet();
                 logic.name = QStringLiteral("Acryl 3 mm");
                 logic.SaveButtonClick(*ProgramOptions, settings::LaserParameterTexts{});
                 ProgramOptions->DirProgram = program;
             },
             {},
             false,
             {},
             std::pair{World::Fifo, language::kTextNamedFileNotRegular}},
            {"global counter",
             "Serie.ini",
             [](const QString& target) {
                 TGlobalCounterValues& slot = ProgramOptions->GlobalCounters[0];
                 const TGlobalCounterValues before = slot;
                 slot.Name = QStringLiteral("Serie");
                 slot.Folder = QFileInfo(target).path();
                 ProgramOptions->GlobalCounterIndex = 0;
                 if (ProgramOptions->LoadGlobalCounter(true)) {
                     ++slot.StoredValue;
                     ProgramOptions->SaveGlobalCounter();
                 }
                 ProgramOptions->ReleaseGlobalCounterClaims();
                 slot = before;
             },
             {},
             false,
             {},
             std::pair{World::Fifo, language::kTextNamedFileNotRegular}},
            {"raw sink",
             "old.txt",
             [](const QString&) {
                 texttable::sendRawPrinterLines(QList<QByteArray>(40, "^FDLabel text^FS"),
                                                QStringLiteral("doc"));
             },
             {},
             true,
             [] { return texttable::rawPrinterFolder(); }},
        };
    }

    // Runs route in world; the failures of its checks, or nothing when all hold.
    std::vector<std::string> runCell(const Route& route, World world) {
        std::vector<std::string> failed;
        QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qv-routes-XXXXXX"));
        const QString folder = route.ownFolder ? route.ownFolder() : root.path() + QStringLiteral("/case");
        QDir().mkpath(folder);
        std::optional<FullFileSystem> full;
        if (world == World::NoRoom) {
            full.emplace(folder);
            if (!full->mounted()) {
                notBuilt_.push_back(std::string(route.name) + " x no room: no tmpfs (" + full->why() + ")");
                return failed;
            }
        }
        const QString target = folder + u'/' + QString::fromUtf8(route.file);
        const QByteArray name = QFile::encodeName(target);
        if (world == World::Fifo) {
            ::mkfifo(name.constData(), 0640);
        } else {
            testsupport::writeTestFile(folder, QString::fromUtf8(route.file), kOldBytes);
            ::chmod(name.constData(), world == World::ReadOnly ? 0444 : 0640);
        }
        if (full) full->fill();
        if (world == World::ReadOnly && ::geteuid() == 0)
            for (const QString& path : {root.path(), folder, target})
                ::chown(QFile::encodeName(path).constData(), testsupport::kNobody, testsupport::kNobody);
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System;
        const QStringList held = QDir(folder).entryList(all, QDir::Name);
        const std::optional<struct stat> before = statOf(target);
        if (route.prepare) route.prepare(target);
        testsupport::changePlate(*CurrentJob);
        window->UpdatePlateInfo();
        const QString plateName = CurrentJob->FileName;
        const QString title = window->windowTitle();
        prompts->clear();
        {
            const testsupport::HangGuard watchdog(route.name);
            std::optional<testsupport::FileSizeLimit> limit;
            std::optional<testsupport::ThreadAsOtherUser> user;
            if (world == World::SizeLimit) limit.emplace(16);
            if (world == World::ReadOnly) user.emplace();
            if (user && !user->ok()) failed.push_back("could not act as another user");
            route.run(target);
        }
        QStringList told;
        for (const auto& asked : prompts->asked())
            if (asked.kind == platform::ScriptedPromptService::Asked::Message) told << asked.text;
        // A size limit is said as the limit it is.
        std::optional<testsupport::FileSizeLimit> limit;
        if (world == World::SizeLimit) limit.emplace(16);
        const QString why = route.ownReason && route.ownReason->first == world
                                ? GetLanguageText(route.ownReason->second)
                                : language::systemErrorText(reasonOf(world));
        limit.reset();
        if (!told.join(u'\n').contains(why))
            failed.push_back("not said with \"" + why.toStdString() + "\"; told: \"" +
                             told.join(QStringLiteral(" | ")).toStdString() + '"');
        const std::optional<struct stat> after = statOf(target);
        if (!before || !after || before->st_mode != after->st_mode || before->st_ino != after->st_ino)
            failed.push_back("the old file was not kept with its mode");
        else if (S_ISREG(after->st_mode) && !route.scratch && bytesOf(target) != kOldBytes)
            failed.push_back("the old file's bytes changed");
        // Nothing hidden, nothing new: the plate's own file of a backup is the one the Save made.
        QStringList now = QDir(folder).entryList(all, QDir::Name);
        if (const QString plateFile = QFileInfo(CurrentJob->FileName).fileName();
            route.prepare && !held.contains(plateFile))
            now.removeAll(plateFile);
        if (now != held)
            failed.push_back("the folder held " + held.join(u' ').toStdString() + ", now " +
                             now.join(u' ').toStdString());
        if (CurrentJob->FileName != plateName)
            failed.push_back("the plate's name became " + CurrentJob->FileName.toStdString());
        if (CurrentJob->Saved()) failed.push_back("the plate counts as saved");
        if (window->windowTitle() != title)
            failed.push_back("the title became " + window->windowTitle().toStdString());
        full.reset();
        if (route.ownFolder) QDir(folder).removeRecursively();
        return failed;
    }

    QTemporaryDir dataFolder_{QDir::tempPath() + QStringLiteral("/qv-routes-data-XXXXXX")};
    QString data_;
    QString source_;
    std::vector<std::string> notBuilt_;
};

TEST_F(OutputRoutesTest, EveryRouteSaysItsFailureAndChangesNothing) {
    for (const Route& route : routes()) {
        for (const World world : kWorlds) {
            if (route.newNamesOnly && (world == World::ReadOnly || world == World::Fifo)) continue;
            const std::string cell = std::string(route.name) + " x " + nameOf(world);
            SCOPED_TRACE(cell);
            const std::vector<std::string> failed = runCell(route, world);
            for (const std::string& failure : failed)
                ADD_FAILURE() << failure;
        }
    }
    for (const std::string& cell : notBuilt_)
        std::printf("cell not built here: %s\n", cell.c_str());
}

} // namespace

namespace {

// Every INI file the program reads, with a FIFO without a writer under its name: the read comes
// back (the watchdog ends the run otherwise), takes nothing from it and leaves it there.
TEST_F(OutputRoutesTest, EveryIniTheProgramReadsWaitsAtNoFifo) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("fifo-ini"));
    ProgramOptions->DirProgram = folder; // never a FIFO in the program folder other tests read
    ProgramOptions->GlobalCounters[0].Name = QStringLiteral("Serie");
    ProgramOptions->GlobalCounters[0].Folder = folder;
    ProgramOptions->GlobalCounterIndex = 0;
    struct Reader {
        const char* name;
        QString path;
        std::function<void()> read;
    };
    const Reader readers[] = {
        {"machines", ProgramOptions->MachinesIniPath(), [] { ProgramOptions->LoadMachines(); }},
        {"parameter sets", ProgramOptions->LaserParaIniPath(),
         [] {
             QStringList names;
             ProgramOptions->ListLaserParamSets(names);
         }},
        {"global counter", folder + QStringLiteral("/Serie.ini"),
         [] { ProgramOptions->LoadGlobalCounter(false); }},
        {"users", TUserData::FileName(),
         [] { TUserData().ReadString(QStringLiteral("U"), QStringLiteral("K")); }},
        {"job printer's settings", printing::registryFilePath(), [] { ReadKTSettingsFromRegistry(); }},
        {"laser spool list", folder + QStringLiteral("/spool.ini"),
         [folder] { EXPECT_EQ(machine::TLaserSpooler(folder).EntryCount(), 0); }},
        {"settings", ProgramOptions->MainIniPath(), [] { ProgramOptions->LoadOptions(); }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const QByteArray name = QFile::encodeName(reader.path);
        const QByteArray kept = name + ".kept";
        const bool held = ::rename(name.constData(), kept.constData()) == 0;
        ASSERT_EQ(::mkfifo(name.constData(), 0644), 0) << reader.path.toStdString();
        {
            const testsupport::HangGuard watchdog(reader.name);
            reader.read();
        }
        const std::optional<struct stat> after = statOf(reader.path);
        EXPECT_TRUE(after && S_ISFIFO(after->st_mode));
        ::unlink(name.constData());
        if (held) ::rename(kept.constData(), name.constData());
    }
}

} // namespace
