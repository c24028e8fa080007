// Symbol files, as the open dialog previews them and as they are added to the
// job: a preview changes nothing, a refused file changes nothing, and what a
// file adds saves as a symbol file that adds the same again (with the user
// group a load makes around selected objects).
#include <QImage>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "model/MarkObj.h"

namespace {

// What a refused load must leave as it was.
struct JobState {
    int count = 0;
    int32_t plateWidth = 0, plateHeight = 0;
    bool saved = false;
    bool operator==(const JobState&) const = default;
};

JobState stateOf(const TQVJob& job) {
    return {job.Count(), job.PlateObject()->Width, job.PlateObject()->Height, job.Saved()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QString path =
        fuzzsupport::writeInput(QStringLiteral("symbol.sym"), fuzzsupport::bytesOf(data, size));

    const JobState before = stateOf(*CurrentJob);
    QImage preview;
    if (CurrentJob->LoadSymbolFile(path, true, &preview) && !preview.isNull())
        fuzzsupport::check(preview.width() > 0 && preview.height() > 0, "a preview without pixels");
    fuzzsupport::check(stateOf(*CurrentJob) == before, "a preview changes the job");

    if (!CurrentJob->LoadSymbolFile(path, false)) {
        fuzzsupport::check(stateOf(*CurrentJob) == before, "a refused symbol file changes the job");
        return 0;
    }
    const int added = CurrentJob->Count() - before.count;
    if (added == 0) return 0;
    CurrentSelection->DeselectAll();
    for (int i = before.count; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->Selected = 1;
    const QString saved = fuzzsupport::sandboxFolder() + QStringLiteral("/input/saved.sym");
    // Objects whose lists are too long for the file are refused with a message.
    if (!CurrentJob->SaveSymbolFile(saved)) return 0;
    for (int i = CurrentJob->Count() - 1; i >= before.count; --i)
        CurrentJob->DeleteObject(i);
    fuzzsupport::check(CurrentJob->LoadSymbolFile(saved, false), "a saved symbol file does not load");
    const int again = CurrentJob->Count() - before.count;
    fuzzsupport::check(again == added || again == added + 1, "a saved symbol file adds other objects");
    return 0;
}
