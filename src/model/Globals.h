#pragma once
// The program-wide instances the model owns. createModelGlobals() makes them
// fresh: a current and an undo job with a plate each, the defaults object, an
// empty clipboard, a screen transform without zoom, an empty selection and a
// plate matrix of zeros.
#include <QByteArray>
#include <QString>

#include "model/BarcodeSettings.h"

class TQVJob;
class TQVObject;
class TInternalClipboard;
class TScreenFactors;
class TMarkObj;
class TMatrixObj;

extern TQVJob* CurrentJob;
extern TQVJob* UndoJob;          // the job's objects before the last command that changed them
extern TQVObject* DefaultObject; // kind 1: the settings for new objects
extern TInternalClipboard* InternalClipboard;
extern TScreenFactors* ScreenFactors;
extern TMarkObj* CurrentSelection; // always works on CurrentJob
extern TMatrixObj* PlateMatrix; // the sheet the plate repeats over
// The default barcode settings that new objects take over.
extern model::BarcodeControlSettings DefaultBarcode;

// The plate-file format's program-wide state.
extern QString CurrentVersionTag; // the tag of the current layout
// The tag the next save writes: empty until the first Save As, else the current
// tag or "VANOR/QV3.0/BUILD-403" (the compatibility layout).
extern QString JobVersionTag;
extern QString JobFormatLevel;      // "17"; "16" while an export to the older format runs
extern bool WriteEmptyTextTable;    // while set, saves write the fixed 2 x 2 text table (backups)
extern bool ShowMissingFontsOnLoad; // show the fonts-missing window after a load that replaced fonts
extern QByteArray JobDevModeBlob;   // the job's wide-character printer settings, kept opaque

void SetCurrentVersionTag(const QString& tag);

namespace model {
void createModelGlobals();
void destroyModelGlobals();
} // namespace model
