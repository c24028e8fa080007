/*
 * Owns the model's program-wide objects and publishes them as raw pointers. Ownership lies in the
 * unique_ptrs of one Instances struct; the global pointers are mere views, null until
 * createModelGlobals() has run and again after destroyModelGlobals(), and must not be deleted by
 * their users. Creating again first drops the earlier set, so pointers kept from before become
 * invalid.
 */
#include "model/Globals.h"

#include <memory>

#include "language/LanguageText.h"
#include "model/DrawnHeights.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/VersionTags.h"

TQVJob* CurrentJob = nullptr;
TQVJob* UndoJob = nullptr;
TQVObject* DefaultObject = nullptr;
TInternalClipboard* InternalClipboard = nullptr;
TScreenFactors* ScreenFactors = nullptr;
TMarkObj* CurrentSelection = nullptr;
TMatrixObj* PlateMatrix = nullptr;
model::BarcodeControlSettings DefaultBarcode;
QString CurrentVersionTag = model::kCurrentVersionTagText;
QString JobVersionTag;
QString JobFormatLevel = QStringLiteral("17");
bool WriteEmptyTextTable = false;
bool ShowMissingFontsOnLoad = true;
QByteArray JobDevModeBlob;

void SetCurrentVersionTag(const QString& tag) {
    CurrentVersionTag = tag;
}

namespace model {
namespace {

struct Instances {
    std::unique_ptr<TQVJob> currentJob;
    std::unique_ptr<TQVJob> undoJob;
    std::unique_ptr<TQVObject> defaultObject;
    std::unique_ptr<TInternalClipboard> clipboard;
    std::unique_ptr<TScreenFactors> screenFactors;
    std::unique_ptr<TMarkObj> selection;
    std::unique_ptr<TMatrixObj> plateMatrix;
};
Instances instances;

// The plate goes in first, because scans over a job's objects begin at index 1 to pass over it.
// MarkSaved() follows the insertion, so that adding the plate does not leave the new job marked as
// changed.
std::unique_ptr<TQVJob> jobWithPlate() {
    auto job = std::make_unique<TQVJob>();
    auto plate = std::make_unique<TQVObject>();
    plate->Kind = qokPlate;
    job->AddObject(std::move(plate));
    job->MarkSaved();
    return job;
}

} // namespace

void createModelGlobals() {
    destroyModelGlobals();
    // destroyModelGlobals() leaves these plain values alone, so they are put back to their initial
    // state here.
    DefaultBarcode = BarcodeControlSettings();
    CurrentVersionTag = kCurrentVersionTagText;
    JobVersionTag.clear();
    JobFormatLevel = QStringLiteral("17");
    WriteEmptyTextTable = false;
    ShowMissingFontsOnLoad = true;
    JobDevModeBlob.clear();

    instances.currentJob = jobWithPlate();
    // An empty language text falls back to the built-in file name; the undo job gets no name here.
    QString untitled = GetLanguageText(90);
    instances.currentJob->FileName = untitled.isEmpty() ? QStringLiteral("Unbenannt.bxf") : untitled;
    instances.undoJob = jobWithPlate();
    instances.defaultObject = std::make_unique<TQVObject>();
    instances.defaultObject->Kind = qokDefaults;
    instances.clipboard = std::make_unique<TInternalClipboard>();
    instances.screenFactors = std::make_unique<TScreenFactors>();
    instances.selection = std::make_unique<TMarkObj>();
    instances.plateMatrix = std::make_unique<TMatrixObj>();

    // Published only once every instance exists, so code running during construction sees null
    // pointers rather than a partly built set.
    CurrentJob = instances.currentJob.get();
    UndoJob = instances.undoJob.get();
    DefaultObject = instances.defaultObject.get();
    InternalClipboard = instances.clipboard.get();
    ScreenFactors = instances.screenFactors.get();
    CurrentSelection = instances.selection.get();
    PlateMatrix = instances.plateMatrix.get();
}

void destroyModelGlobals() {
    // Drawn heights are keyed by object address, so they are dropped before the objects whose
    // addresses they hold.
    forgetDrawnHeights();
    CurrentJob = nullptr;
    UndoJob = nullptr;
    DefaultObject = nullptr;
    InternalClipboard = nullptr;
    ScreenFactors = nullptr;
    CurrentSelection = nullptr;
    PlateMatrix = nullptr;
    // The pointers are already null when this deletes the objects. Member-wise assignment deletes
    // them in the order the struct declares them, the current job first.
    instances = Instances();
}

} // namespace model
