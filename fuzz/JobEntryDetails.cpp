// The auto-job editor's entry reader on any file: loading it through the
// editor ends with entries or a refusal without a fault, never more entries
// than the editor's list holds, and the details past the file's entries are empty.
#include <QDir>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/JobEditorLogic.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QString root = fuzzsupport::sandboxFolder() + QStringLiteral("/jobeditor");
    QDir(root).removeRecursively();
    TOptionPaths paths;
    paths.ProgramFolder = fuzzsupport::programFolderCopy();
    paths.UserDataRoot = root + QStringLiteral("/user");
    paths.DocumentsFolder = root + QStringLiteral("/documents");
    settings::createProgramOptions(paths);
    ProgramOptions->DirAutoJob = root + QStringLiteral("/auto");
    QDir().mkpath(ProgramOptions->DirAutoJob);
    const QString path = fuzzsupport::writeInput(QStringLiteral("job.vpj"), fuzzsupport::bytesOf(data, size));

    TAutoJobProcess reader;
    reader.JobFileName = path;
    const int count = reader.CountJobEntries();
    for (int n = 1; n <= std::min(count, 3); ++n)
        (void)reader.ReadJobEntryDetails(n);
    const TAutoJobProcess::EntryDetails past = reader.ReadJobEntryDetails(count + 1);
    fuzzsupport::check(!past.hasSeparator && !past.badCopies && past.copiesText.isEmpty(),
                       "details of an entry the file does not have");

    labels::JobEditorLogic editor;
    if (editor.LoadJobEntries(path)) {
        fuzzsupport::check(!editor.jobList.empty() && int(editor.jobList.size()) <= editor.kMaxEntries,
                           "a job list beyond its rows");
    }
    settings::destroyProgramOptions();
    return 0;
}
