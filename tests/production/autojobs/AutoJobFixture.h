#pragma once
// A fresh processor over a private watched folder and layout folder, with a
// layout "plate.bxf" in the layout folder and an output that records the text
// table it would print.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "production/autojobs/AutoJobManualLogic.h"
#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "machine/SocatPair.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PrinterObject.h"
#include "platform/SerialLine.h"
#include "printing/JobPrinter.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/CallRecording.h"
#include "support/HangGuard.h"
#include "support/PlantedBypasses.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"

namespace autojobtest {

// The bytes of a job that prints one label of this text on the fixture's layout.
inline QByteArray jobBytes(const QString& label) {
    return ":#layoutfile plate.bxf;\r\n:#separator|;\r\n:#copies1;\r\n:#textdata;\r\n" + label.toLatin1() +
           "\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n";
}

using testsupport::HangGuard;

// The window's step timer, its state in a flag the test reads.
class FakeTimer : public labels::AutoJobStepTimer {
  public:
    explicit FakeTimer(bool* active) : active_(active) {}
    void setActive(bool active) override { *active_ = active; }
    bool isActive() const override { return *active_; }

  private:
    bool* active_;
};

// What one output saw.
struct Printed {
    QStringList rows; // cells of columns 1.. joined by "|", trailing empty cells left out
    int32_t columns = 0;
    int32_t copies = 0;
    bool saveOnPrinting = false;
};

class AutoJobFixture : public testsupport::RenderFixture {
  protected:
    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The files that lie in a filing folder of the watched folder, by name.
    QStringList namesIn(const char* sub) const {
        return QDir(ProgramOptions->DirAutoJob + u'/' + QLatin1String(sub))
            .entryList(QDir::Files, QDir::Name);
    }
    void SetUp() override {
        RenderFixture::SetUp();
        texttable::createTextTableGlobals();
        folder = testsupport::makeTempFolder(QStringLiteral("autojob"));
        TOptionPaths paths;
        paths.ProgramFolder = folder;
        paths.UserDataRoot = folder + QStringLiteral("/user");
        paths.DocumentsFolder = folder + QStringLiteral("/documents");
        settings::createProgramOptions(paths);
        ProgramOptions->DirJobs = folder + QStringLiteral("/jobs");
        ProgramOptions->DirAutoJob = folder + QStringLiteral("/auto");
        QDir().mkpath(ProgramOptions->DirJobs);
        QDir().mkpath(ProgramOptions->DirAutoJob);
        // Under the call check, what the program does from here is judged by the folder's rules;
        // a run that plants a bypass puts it into the routes that look for a job file.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QString scenario = QString::fromLatin1(test->test_suite_name()) + u'.' + QLatin1String(test->name());
        if (const testsupport::PlantedBypass* planted = testsupport::nextPlantedBypass()) {
            scenario += QStringLiteral(" / ") + QLatin1String(planted->name);
            labels::jobFileLookHook = planted->make;
            labels::serialJobWriteHook = planted->make;
        }
        testsupport::callScenario(scenario, ProgramOptions->DirAutoJob);
        platform::resetPrinterObject();
        platform::printerObject().setPrinters({QStringLiteral("Buero")}, 0);
        TAutoJobProcess& p = labels::createAutoJobProcessor();
        p.hooks().runOutput = [this] { return record(); };
        p.hooks().now = [this] { return now; };
        saveLayout(ProgramOptions->DirJobs + QStringLiteral("/plate.bxf"));
    }
    void TearDown() override {
        labels::destroyAutoJobProcessor();
        labels::jobFileLookHook = nullptr;
        labels::serialJobWriteHook = nullptr;
        testsupport::callScenario(QString(), QString());
        platform::resetPrinterObject();
        settings::destroyProgramOptions();
        RenderFixture::TearDown();
    }

    static void saveLayout(const QString& path) {
        const testsupport::ProducerCalls producer;
        QDir().mkpath(QFileInfo(path).absolutePath());
        CurrentJob->FileName = path;
        ASSERT_TRUE(CurrentJob->SaveJob());
    }

    bool record() {
        Printed p;
        const texttable::TextGrid& t = *TextList;
        for (int32_t r = 1; r < t.rowCount(); ++r) {
            QStringList cells;
            for (int32_t c = 1; c < t.columnCount(); ++c)
                cells << t.cell(c, r);
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            p.rows << cells.join(u'|');
        }
        p.columns = t.columnCount();
        p.copies = ProgramOptions->Copies;
        p.saveOnPrinting = ProgramOptions->SaveJobOnPrinting;
        printed.push_back(p);
        if (duringOutput) duringOutput();
        if (!outputCompletes) return false;
        ++CurrentJob->PrintedCounter;
        return true;
    }

    // Writes an auto-job file of these lines (CR LF) into the watched folder.
    QString writeJob(const QString& name, const QStringList& lines, bool finalLineEnd = true) const {
        const testsupport::ProducerCalls producer;
        const QString path = watched(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        QByteArray bytes = lines.join(QStringLiteral("\r\n")).toLatin1();
        if (finalLineEnd) bytes += "\r\n";
        f.write(bytes);
        return path;
    }
    QString watched(const QString& name) const { return ProgramOptions->DirAutoJob + u'/' + name; }
    // The rows of every output so far, in order.
    QStringList printedRows() const {
        QStringList rows;
        for (const Printed& p : printed)
            rows += p.rows;
        return rows;
    }
    // The jobs that lie under their names in the watched folder.
    QStringList jobsLeft() const {
        return QDir(ProgramOptions->DirAutoJob).entryList({QStringLiteral("*.vpj")}, QDir::Files);
    }
    // The one running mark that programs before marks of their own wrote for all.
    static QString olderMarkPath() {
        return labels::AutoJobFolder::sharedMarkPath(ProgramOptions->DirAutoJob);
    }
    // The hidden names that taken jobs lie under in the watched folder, sorted.
    static QStringList takenNames() {
        QStringList names;
        for (const platform::FolderEntry& e : platform::listFolder(ProgramOptions->DirAutoJob))
            if (platform::hiddenNameKind(e.name) == platform::kTakenKind) names << QFile::decodeName(e.name);
        names.sort();
        return names;
    }
    QString archived(const QString& name) const {
        return ProgramOptions->DirAutoJob + QStringLiteral("/Printed/") + name;
    }
    // What a writer of the folder may put under a job's name instead of a job
    // (links lead to "../outside"), with the type it keeps and why it is refused.
    struct PlantedName {
        const char* what;
        std::function<bool()> make;
        mode_t type;
        QString reason;
    };
    static std::vector<PlantedName> plantedNames(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        const QString isLink = labels::folderFileReason({platform::FolderFileError::Link, 0});
        const QString notRegular = labels::folderFileReason({platform::FolderFileError::NotRegular, 0});
        return {
            {"a link to a file outside the folder",
             [name] { return ::symlink("../outside/other.vpj", name.constData()) == 0; }, S_IFLNK, isLink},
            {"a dangling link", [name] { return ::symlink("../outside/none.vpj", name.constData()) == 0; }, S_IFLNK,
             isLink},
            {"a FIFO", [name] { return ::mkfifo(name.constData(), 0666) == 0; }, S_IFIFO, notRegular},
            {"a socket", [path] { return testsupport::makeSocketFile(path); }, S_IFSOCK, notRegular},
        };
    }

    // The program stopped and started again: a fresh processor.
    void restart() {
        labels::destroyAutoJobProcessor();
        TAutoJobProcess& p = labels::createAutoJobProcessor();
        p.hooks().runOutput = [this] { return record(); };
        p.hooks().now = [this] { return now; };
    }
    std::unique_ptr<labels::AutoJobStepTimer> fakeTimer() {
        return std::make_unique<FakeTimer>(&timerActive);
    }
    // A call hook under which the first move into "Error" after a job is taken (there, "Error" is a
    // file) is followed by no room for the running mark's next copy, once: a job taken that failed
    // cannot be named as moved at a later look, and is kept as unfiled.
    static std::function<int(const char* call, int fd, const char* name)> noRoomAfterErrorRefused() {
        // 0: nothing taken yet, 1: a mark made, 2: "Error" looked at, 3: the mark found no room
        auto state = std::make_shared<int>(0);
        return [state](const char* call, int, const char* name) {
            const QByteArray named = name ? QByteArray(name) : QByteArray();
            const bool made = std::strcmp(call, "create") == 0 && named.startsWith(".autojob-");
            if (*state == 0 && made) *state = 1;
            else if (*state == 1 && (std::strcmp(call, "openat") == 0 || std::strcmp(call, "mkdir") == 0) &&
                     named == "Error")
                *state = 2;
            else if (*state == 2 && made) {
                *state = 3;
                return ENOSPC;
            }
            return 0;
        };
    }
    // Steps of a folder watch started afresh.
    void watchSteps(int steps) {
        labels::AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        for (int i = 0; i < steps; ++i)
            logic.TimerStep();
    }

    // The window's serial source started on a socat pair as COM1.
    static ::testing::AssertionResult serveSerialPair(machinetest::SocatPair& pair,
                                                      labels::AutoJobWindowLogic& logic) {
        if (!pair.started()) return ::testing::AssertionFailure() << "socat did not start";
        platform::setSerialDevicePath(0, pair.portPath());
        ProgramOptions->AutoJobSource = 2;
        logic.ProcessStartStopButtonClick();
        if (!logic.SerialOpen()) return ::testing::AssertionFailure() << "the port did not open";
        return ::testing::AssertionSuccess();
    }

    TAutoJobProcess::Outcome run(const QString& name, bool noArchive = true) {
        AutoJobProcessor->JobFileName = name;
        return AutoJobProcessor->RunJobFile(noArchive);
    }

    QString folder;
    std::vector<Printed> printed;
    bool outputCompletes = true;
    std::function<void()> duringOutput;
    QDateTime now{QDate(2026, 3, 5), QTime(14, 7, 31)};
    testsupport::ScriptedPrompts prompts;
    bool timerActive = false;
};

} // namespace autojobtest
