#pragma once
// What plate files read and write outside the job: program option values, the
// plate matrix and the drawing grid, the text table, the marker settings, the
// font lists and the main window's reactions to a load. The main window
// installs a subclass for its part; tests install one that records.
//
// Loads work on copies: settings() gives a snapshot, the reader changes the
// copy, and applySettings() hands it back only after the whole file was read.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/EngraveParameters.h"

namespace model {

// Program option values that plate files carry, named after their main-INI keys.
struct PlateFileOptions {
    // Header values.
    int32_t GridXSize = 500;
    int32_t GridYSize = 500;
    uint8_t UseGrid = 0;
    uint8_t NoFillMode = 0;
    uint8_t Resolution = 2;
    uint8_t Relativ = 1;
    uint8_t ToolSim = 0;
    uint8_t ShowTextFrames = 1;
    int32_t XOrigin = 0;
    int32_t YOrigin = 0;
    uint16_t MaterialType = 1;
    uint16_t MaterialColor = 1;
    uint32_t SurfaceColor = 0xFFFFFF;
    uint32_t SubstrateColor = 0;
    uint32_t BreachColor = 0x800000;
    uint32_t NoEngraveColor = 0xC0C0C0;
    uint32_t ProgramColor = 0x0000FF;
    uint8_t MSystem = 1; // 1 mm, 2 cm, 3 inch

    // Values every object record carries.
    int32_t DefaultIndex = 3; // current machine, from 1
    int32_t XSize = 25000;    // work area of the current machine
    int32_t YSize = 20000;
    int32_t SXPos = 0;
    int32_t SYPos = 0;
    uint8_t UseSt = 0;
    uint8_t UseAutoZ = 1;
    uint8_t ViceCorrection = 0;
    uint8_t RotaryUnit = 0;
    uint8_t InsideRingMode = 0;
    uint8_t MachineBufferedMultiple = 0;
    uint8_t VertCondensing = 0;
    int32_t RotaryRadius = 0;

    // Values a load copies from the job and its plate.
    uint8_t Kerning = 0;
    TEngraveParameters DefaultParams;
    int32_t PlateHeight = 10000;
    int32_t PlateWidth = 10000;
    uint8_t EngBor = 0;
    uint8_t PlateType = 0;
    int32_t DMLeft = 0;
    int32_t DMRight = 0;
    int32_t DMTop = 0;
    int32_t DMBottom = 0;
    double IdealWidth = 1.0;
    int32_t NumLines = 5;
    int32_t NumCol = 1;
    int32_t FLine = 0;
    int32_t TLine = 0;
};

// What a record needs to know of one machine of the machine list.
struct MachineLimits {
    bool Active = true;
    int32_t XSize = 25000;
    int32_t YSize = 20000;
};

// The plate matrix values of the header.
struct PlateFileMatrix {
    int32_t MaterialWidth = 0;
    int32_t MaterialHeight = 0;
    int32_t GapY = 0;
    int32_t GapX = 0;
    int32_t PlateCount = 1;
    int32_t Columns = 1;
    int32_t Rows = 1;
    int32_t MarginLeft = 0;
    int32_t MarginRight = 0;
    int32_t MarginTop = 0;
    int32_t MarginBottom = 0;
};

struct PlateFileGrid {
    int32_t StepX = 500;
    int32_t StepY = 500;
    uint8_t On = 0;
};

struct PlateFileSettings {
    PlateFileOptions Options;
    std::vector<MachineLimits> Machines; // read only: the machine list, numbered from 1
    PlateFileMatrix Matrix;
    PlateFileGrid Grid;
};

// Entries "old name => new name" of the fonts-missing window.
struct MissingFonts {
    QStringList TrueType;
    QStringList Engraving;
    bool empty() const { return TrueType.isEmpty() && Engraving.isEmpty(); }
};

// The marker settings block is 28 bytes.
constexpr int kMarkerBlockSize = 28;

// The default environment reaches the program options (ProgramOptions, when
// made; the drawing grid follows them), the plate matrix (PlateMatrix, when
// made), the text table (TextList, TLSaveList), the font resolver and the
// engraving-font folder; the marker block is kept here until its owner takes
// it over. What the main window does on a load is left to the subclass the
// main window installs.
class PlateFileEnvironment {
  public:
    virtual ~PlateFileEnvironment() = default;

    // --- Values ---
    virtual PlateFileSettings settings() const;
    // Takes the values of a completely read file (options, machine choice, matrix, grid).
    virtual void applySettings(const PlateFileSettings& s);

    // --- Text table, marker ---
    // The visible text table as a text-table block (row count, column count, cells).
    virtual QByteArray textTableBlock() const;
    // Fills the hidden copy of the text table from a block that was read.
    virtual void setSavedTextTable(const QByteArray& block);
    // The marker device settings as their 28-byte block, and the block read from a file.
    virtual QByteArray markerBlock() const { return marker_; }
    virtual void setMarkerBlock(const QByteArray& block) { marker_ = block; }
    // The printer side's second per-job device blob, emptied by every load.
    virtual void clearSecondDeviceBlob() {}

    // --- Fonts ---
    // The system's screen fonts (the default TrueType face is taken from here).
    virtual QStringList screenFonts() const;
    // Whether a TrueType name counts as installed (the name or its alias resolves).
    virtual bool trueTypeFontInstalled(const QString& name) const;
    // File names of the engraving fonts ("*.EF2") of the engraving-font folder.
    virtual QStringList engravingFonts() const;
    // The font replacement file "fntrep.ini" of the program folder.
    virtual QString fontReplacementFile() const;

    // --- The main window ---
    // The plate drawn small for the preview block (70 x 70 pixels).
    virtual QImage drawPreview() { return QImage(); }
    virtual void setBusy(bool) {}
    // Applies the program options to the job defaults and the defaults object.
    virtual void refreshOptions() {}
    virtual void fitView(int32_t /*width*/, int32_t /*height*/) {}
    // Tells the engraving-parameter dialog when the default set differs from the stored one.
    virtual void checkEngraveParamsChanged();
    // Makes the selection tool the current tool.
    virtual void selectTool() {}
    virtual void applyMaterial(int16_t /*color*/, int16_t /*type*/, uint8_t /*layoutDatabase*/) {}
    // The fonts-missing window: its lists are refilled by every load; show() only when wanted.
    virtual void setMissingFonts(const MissingFonts& fonts) { missing_ = fonts; }
    virtual void showMissingFonts() {}
    const MissingFonts& missingFonts() const { return missing_; }

  protected:
    PlateFileSettings settings_; // the options too, while the program has none
    QByteArray marker_ = QByteArray(kMarkerBlockSize, '\0');
    MissingFonts missing_;
};

PlateFileEnvironment& plateFileEnvironment();
// Installs an environment and returns the previous one; null restores the default.
std::unique_ptr<PlateFileEnvironment> setPlateFileEnvironment(std::unique_ptr<PlateFileEnvironment> env);

// Sets the busy flag for a scope.
class PlateFileBusyGuard {
  public:
    PlateFileBusyGuard() { plateFileEnvironment().setBusy(true); }
    ~PlateFileBusyGuard() { plateFileEnvironment().setBusy(false); }
    PlateFileBusyGuard(const PlateFileBusyGuard&) = delete;
    PlateFileBusyGuard& operator=(const PlateFileBusyGuard&) = delete;
};

} // namespace model
