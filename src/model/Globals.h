#pragma once
// The program-wide instances the model owns. createModelGlobals() makes them
// fresh: a current and an undo job with a plate each, the defaults object, an
// empty clipboard, a screen transform without zoom and an empty selection.
#include "model/BarcodeSettings.h"

class TQVJob;
class TQVObject;
class TInternalClipboard;
class TScreenFactors;
class TMarkObj;

extern TQVJob* CurrentJob;
extern TQVJob* UndoJob;          // copies of the objects selected at the last selection change
extern TQVObject* DefaultObject; // kind 1: the settings for new objects
extern TInternalClipboard* InternalClipboard;
extern TScreenFactors* ScreenFactors;
extern TMarkObj* CurrentSelection; // always works on CurrentJob
// The default barcode settings that new objects take over.
extern model::BarcodeControlSettings DefaultBarcode;

namespace model {
void createModelGlobals();
void destroyModelGlobals();
} // namespace model
