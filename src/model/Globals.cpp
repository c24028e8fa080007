#include "model/Globals.h"

#include <memory>

#include "language/LanguageText.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"

TQVJob* CurrentJob = nullptr;
TQVJob* UndoJob = nullptr;
TQVObject* DefaultObject = nullptr;
TInternalClipboard* InternalClipboard = nullptr;
TScreenFactors* ScreenFactors = nullptr;
TMarkObj* CurrentSelection = nullptr;
model::BarcodeControlSettings DefaultBarcode;

namespace model {
namespace {

struct Instances {
    std::unique_ptr<TQVJob> currentJob;
    std::unique_ptr<TQVJob> undoJob;
    std::unique_ptr<TQVObject> defaultObject;
    std::unique_ptr<TInternalClipboard> clipboard;
    std::unique_ptr<TScreenFactors> screenFactors;
    std::unique_ptr<TMarkObj> selection;
};
Instances instances;

std::unique_ptr<TQVJob> jobWithPlate() {
    auto job = std::make_unique<TQVJob>();
    auto plate = std::make_unique<TQVObject>();
    plate->Kind = qokPlate;
    job->AddObject(std::move(plate));
    job->Saved = 1;
    return job;
}

} // namespace

void createModelGlobals() {
    destroyModelGlobals();
    DefaultBarcode = BarcodeControlSettings();
    resetGroupTransformCache();

    instances.currentJob = jobWithPlate();
    QString untitled = GetLanguageText(90);
    instances.currentJob->FileName = untitled.isEmpty() ? QStringLiteral("Unbenannt.bxf") : untitled;
    instances.undoJob = jobWithPlate();
    instances.defaultObject = std::make_unique<TQVObject>();
    instances.defaultObject->Kind = qokDefaults;
    instances.clipboard = std::make_unique<TInternalClipboard>();
    instances.screenFactors = std::make_unique<TScreenFactors>();
    instances.selection = std::make_unique<TMarkObj>();

    CurrentJob = instances.currentJob.get();
    UndoJob = instances.undoJob.get();
    DefaultObject = instances.defaultObject.get();
    InternalClipboard = instances.clipboard.get();
    ScreenFactors = instances.screenFactors.get();
    CurrentSelection = instances.selection.get();
}

void destroyModelGlobals() {
    CurrentJob = nullptr;
    UndoJob = nullptr;
    DefaultObject = nullptr;
    InternalClipboard = nullptr;
    ScreenFactors = nullptr;
    CurrentSelection = nullptr;
    instances = Instances();
    resetGroupTransformCache();
}

} // namespace model
