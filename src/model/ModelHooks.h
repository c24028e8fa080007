#pragma once
// What the model reads of higher or neighbouring parts of the program. The
// program options and the main window install the real sources at start;
// until then (and in tests) the factory values answer.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace model {

struct MatrixOptions;
struct PlateFileOptions;
struct PlateFileSettings;
struct PlotFitOptions;
struct VariableGraphicOptions;
enum class MatrixTarget : uint8_t;

struct ModelHooks {
    std::function<QString()> divString;       // option DIVSTRING, the divider of new objects
    std::function<uint32_t()> noEngraveColor; // option [COLOR] NOENGRAVE
    std::function<uint32_t()> breachColor;    // option [COLOR] BREACH
    std::function<uint32_t()> substrateColor; // option [COLOR] SUBSTRATE
    std::function<QString()> unitFormat;      // number format of the unit system ("0.00", "0.000")
    std::function<bool()> zoomStackInUse;     // the drawing surface holds a zoomed view
};

// Replaces the installed sources; an empty member falls back to the factory value.
void installModelHooks(ModelHooks hooks);
const ModelHooks& modelHooks();

QString optionDivString();
uint32_t optionNoEngraveColor();
uint32_t optionBreachColor();
uint32_t optionSubstrateColor();
// Without a source: "0.000" for a current job in inches, else "0.00".
QString unitNumberFormat();
bool zoomStackInUse();

// What the model reads of the rooms above it for the whole run: option values
// (settings), the engine's target flags and the letter measures (render), the
// variable expansion, the plate counters and the text table (texttable). Each
// room installs its members once at start, beside the other links of the
// lower rooms; fixtures that reset ModelHooks leave these alone. An unset
// member answers as the program does without options, engine or table.
struct UpperRoomHooks {
    // --- settings ---
    std::function<void(PlotFitOptions&)> plotFitOptions;
    std::function<void(MatrixOptions&)> matrixOptions;
    std::function<void(VariableGraphicOptions&)> variableGraphicOptions; // the metafile import values
    std::function<QString()> programFolderOption;                        // [DIR] PROGRAM, empty for none
    std::function<double()> upCharSize;
    std::function<double()> downCharSize;
    // Fills the options, the grid and the machine list; false without options.
    std::function<bool(PlateFileSettings&)> readPlateFileOptions;
    std::function<void(const PlateFileOptions&)> writePlateFileOptions;
    std::function<void()> checkEngraveParamsChanged;

    // --- render ---
    std::function<bool()> machineOutputMode;
    std::function<MatrixTarget()> matrixTarget;
    std::function<bool()> matrixPreviewOnScreen;
    std::function<QString()> engravingFontFolder;
    std::function<int32_t(uint16_t code, const QString& fontName, int32_t height, double spacing)>
        engravingCharWidth;
    std::function<int32_t(const QString& fontName, int32_t size, uint8_t style, uint16_t code)>
        trueTypeCharWidth;

    // --- texttable ---
    std::function<QString(QString& text, int32_t plateNo)> expandTextVariables;
    std::function<bool()> tokenFreeTextStays;
    std::function<void()> clearPlateCounterRequests; // before a page is built
    std::function<void()> beginPlateCounters;        // before each plate: a rewind or step asked for
    std::function<bool()> plateCountersStopped;      // a global counter could not step
    std::function<QByteArray()> textTableBlock;
    std::function<void(const QByteArray& block)> setSavedTextTable;
};

// Replaces all members; a room adds its own to a copy of upperRoomHooks().
void installUpperRoomHooks(UpperRoomHooks hooks);
const UpperRoomHooks& upperRoomHooks();

} // namespace model
