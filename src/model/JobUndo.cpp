/*
 * Keeps one earlier state of the job by copying its objects when the outermost command opens and
 * comparing them when it closes. The copies wait in a single static record that nested commands
 * share; on a difference they move into UndoJob and replace the step before. Going back copies
 * from UndoJob into the job and marks the open command, so that the undo is not itself kept as a
 * step. Each constructor must be paired with its destructor, since the depth counter alone tells
 * which command is outermost.
 */
#include "model/JobUndo.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "core/BinaryStream.h"
#include "model/Globals.h"
#include "model/MarkObjScan.h"
#include "model/ObjectRecord.h"
#include "model/QVJob.h"
#include "model/SelectionServices.h"

namespace model {

namespace {

struct OpenCommand {
    int depth = 0;
    const TQVJob* job = nullptr;
    QString fileName;
    std::vector<std::unique_ptr<TQVObject>> objects; // 0 is the plate
    bool undone = false;                             // Undo ran inside: nothing new to keep
};

OpenCommand& open() {
    static OpenCommand command;
    return command;
}

// A fresh or forgotten undo job (Clear) holds no step.
bool stepHeld() {
    return UndoJob && UndoJob->UndoStepHeld;
}

// The object as a plate file stores it, without its selected mark.
QByteArray recordOf(TQVObject& o) {
    const uint8_t selected = o.Selected;
    o.Selected = 0;
    core::BinaryWriter w(512);
    o.WriteObjectRecord(w, RecordWriteContext{});
    o.Selected = selected;
    return w.take();
}

bool jobDiffers(const std::vector<std::unique_ptr<TQVObject>>& before) {
    // The count check keeps index i valid in both lists. Objects are compared by position, so a
    // mere reordering counts as a change too.
    if (int(before.size()) != CurrentJob->Count()) return true;
    for (int i = 0; i < CurrentJob->Count(); ++i)
        if (recordOf(*before[size_t(i)]) != recordOf(*CurrentJob->Items(i))) return true;
    return false;
}

void keepAsStep(std::vector<std::unique_ptr<TQVObject>>& objects) {
    if (!UndoJob || objects.empty()) return;
    UndoJob->Clear();
    // UndoJob may or may not still have its plate after Clear, so object 0 is either added or
    // assigned in place.
    if (UndoJob->Count() == 0)
        UndoJob->AddObject(std::move(objects.front()));
    else
        *UndoJob->Items(0) = *objects.front();
    UndoJob->ReserveObjects(int(objects.size()));
    for (size_t i = 1; i < objects.size(); ++i)
        UndoJob->AddObject(std::move(objects[i]));
    UndoJob->UndoStepHeld = true;
    selectionServices().setUndoEnabled(true);
}

} // namespace

JobCommand::JobCommand() {
    OpenCommand& c = open();
    // The depth rises even without a job, so that the destructor can count it down again; objects
    // then stays empty and nothing is kept.
    if (c.depth++ > 0 || !CurrentJob) return;
    c.job = CurrentJob;
    c.fileName = CurrentJob->FileName;
    c.undone = false;
    c.objects.clear();
    c.objects.reserve(size_t(CurrentJob->Count()));
    // Whole copies, outer boxes and group histories included; generated points
    // (outlines of letters and shapes) are drawn again from the restored object.
    for (int i = 0; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (selection::keepsItsPoints(o)) {
            c.objects.push_back(std::make_unique<TQVObject>(o));
            continue;
        }
        // The points are set aside during the copy and swapped back, so the copy never duplicates
        // them and the live object ends as it began.
        std::vector<TPolyPoint> generated;
        generated.swap(o.Points);
        c.objects.push_back(std::make_unique<TQVObject>(o));
        o.Points.swap(generated);
        c.objects.back()->ClearPoints();
    }
}

JobCommand::~JobCommand() {
    OpenCommand& c = open();
    if (--c.depth > 0) return;
    std::vector<std::unique_ptr<TQVObject>> before;
    // Taking the copies out first leaves the static record empty whichever return follows.
    before.swap(c.objects);
    if (!c.job || c.job != CurrentJob || c.undone || before.empty()) return;
    if (!jobDiffers(before)) return;
    if (CurrentJob->FileName != c.fileName)
        forgetUndoStep(); // another job now: the old one's objects do not belong in it
    else
        keepAsStep(before);
}

void JobCommand::dismiss() {
    OpenCommand& c = open();
    // With job null the destructor returns before comparing. Inside a nested command this does
    // nothing.
    if (c.depth == 1) c.job = nullptr;
}

bool jobCommandOpen() {
    return open().depth > 0;
}

bool hasUndoStep() {
    return stepHeld();
}

bool restoreUndoStep() {
    if (!stepHeld() || !CurrentJob || UndoJob->Count() == 0) return false;
    // Deleting from the end keeps the remaining indices valid, and stopping at 1 leaves the plate
    // in place.
    for (int i = CurrentJob->Count() - 1; i >= 1; --i)
        CurrentJob->DeleteObject(i);
    if (CurrentJob->Count() == 0)
        CurrentJob->AddObject(std::make_unique<TQVObject>(*UndoJob->Items(0)));
    else
        *CurrentJob->Items(0) = *UndoJob->Items(0);
    CurrentJob->ReserveObjects(UndoJob->Count());
    for (int i = 1; i < UndoJob->Count(); ++i)
        CurrentJob->AddObject(std::make_unique<TQVObject>(*UndoJob->Items(i)));
    CurrentJob->GroupKeysChanged();
    // Without this mark the closing command would see a difference and overwrite UndoJob with the
    // state just undone.
    open().undone = true;
    return true;
}

void forgetUndoStep() {
    if (UndoJob) UndoJob->Clear();
    selectionServices().setUndoEnabled(false);
}

} // namespace model
