#pragma once
// The program-wide instances the model owns. createModelGlobals() makes them
// fresh: a current and an undo job with a plate each, the defaults object, an
// empty clipboard and a screen transform without zoom.
#include "model/BarcodeSettings.h"

class TQVJob;
class TQVObject;
class TInternalClipboard;
class TScreenFactors;

extern TQVJob* CurrentJob;
extern TQVJob* UndoJob;          // copies of the objects selected at the last selection change
extern TQVObject* DefaultObject; // kind 1: the settings for new objects
extern TInternalClipboard* InternalClipboard;
extern TScreenFactors* ScreenFactors;
// The default barcode settings that new objects take over.
extern model::BarcodeControlSettings DefaultBarcode;

namespace model {
void createModelGlobals();
void destroyModelGlobals();
} // namespace model
