#pragma once
// Symbol files (".qvs"): a header, a 70 x 70 preview and the object records
// of a selection. Layout files and templates are written by TQVJob (QVJob.h).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "model/PlateFileEnvironment.h"

class TQVObject;

// The selected objects drawn into a white 70 x 70 image: the selection box
// scaled to fit, every point list as lines and moves. An axis of the box
// without extent takes the scale 1.
QImage DrawSelectionPreview();

namespace model {

extern const QString kSymbolHeader;    // current symbol files
extern const QString kOldSymbolHeader; // older files, whose records have the layout of tag 9
constexpr int kSymbolHeaderSize = 256;

// What a symbol file holds, read without any effect on the program.
struct SymbolContents {
    QImage Preview;
    std::vector<std::unique_ptr<TQVObject>> Objects;
    PlateFileSettings Settings; // the caller's snapshot with the records' option values
    uint8_t AutoZ = 0;          // the records' auto-Z copy
    MissingFonts ReplacedFonts;
};

enum class SymbolReadResult { Read, NotASymbolFile, Damaged };

// Reads symbol file bytes; previewOnly stops after the preview. Objects are
// made only when the whole file has been read. contents.Settings must hold
// the program's current values on entry.
SymbolReadResult readSymbolData(const QByteArray& bytes, bool previewOnly, SymbolContents& contents);

} // namespace model
