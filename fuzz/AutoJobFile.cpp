// Auto-job files from a watched folder or a serial line: any input runs to an
// end without a fault, never reaches a file outside the layout folder by a
// bare name, and leaves single copies and no scanned text behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "production/autojobs/AutoJobProcess.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QString root = fuzzsupport::sandboxFolder() + QStringLiteral("/autojob");
    QDir(root).removeRecursively();
    TOptionPaths paths;
    paths.ProgramFolder = fuzzsupport::programFolderCopy();
    paths.UserDataRoot = root + QStringLiteral("/user");
    paths.DocumentsFolder = root + QStringLiteral("/documents");
    settings::createProgramOptions(paths);
    ProgramOptions->DirJobs = root + QStringLiteral("/jobs");
    ProgramOptions->DirAutoJob = root + QStringLiteral("/auto");
    QDir().mkpath(ProgramOptions->DirJobs);
    QDir().mkpath(ProgramOptions->DirAutoJob);
    TAutoJobProcess& p = labels::createAutoJobProcessor();
    int outputs = 0;
    p.hooks().runOutput = [&] { return ++outputs % 2 == 1; };
    {
        QFile f(ProgramOptions->DirAutoJob + QStringLiteral("/in.vpj"));
        f.open(QIODevice::WriteOnly);
        f.write(fuzzsupport::bytesOf(data, size));
    }
    p.ScannedText = QStringLiteral("scan");
    p.JobFileName = QStringLiteral("in.vpj");
    const TAutoJobProcess::Outcome outcome = p.RunJobFile(false);
    // A file not yet whole goes back under its name and waits for its writer.
    const bool waits = outcome == TAutoJobProcess::Outcome::Waits &&
                       QFileInfo(ProgramOptions->DirAutoJob + QStringLiteral("/in.vpj")).isFile();
    fuzzsupport::check(outcome == TAutoJobProcess::Outcome::Done ||
                           outcome == TAutoJobProcess::Outcome::Failed || waits,
                       "a file in the folder was neither run nor left waiting under its name");
    fuzzsupport::check(ProgramOptions->Copies == 1 && p.ScannedText.isEmpty(),
                       "the run left copies or a scan");
    p.JobFileName = ProgramOptions->DirAutoJob + QStringLiteral("/in.vpj");
    QStringList lines;
    QString layout;
    int32_t copies = 0, count = 0;
    for (int n = 1; n <= std::min<int>(p.CountJobEntries(), 3); ++n)
        p.ReadJobEntry(n, lines, layout, copies, count);
    labels::destroyAutoJobProcessor();
    settings::destroyProgramOptions();
    // What the run filed carries the minute in its name: nothing of one input may meet the next.
    QDir(root).removeRecursively();
    return 0;
}
