#pragma once
// The rules of the object defaults ("Objektvorgaben"): what new objects take
// (font, spacing, text fitting, engraving type, anchor, colours, drill holes,
// layout proportions) and the program switches without a dialog of their own.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TProgramOption;

namespace settings {

class StandardLogic {
  public:
    // The number fields, each with its display class.
    enum Number {
        FontSize,
        LineDist,
        CharDistance,
        FillLines,
        UpCharSize,
        UpCharPos,
        DownCharSize,
        DownCharPos,
        UnderlinePos,
        IdealWidth,
        TBMultiplier,
        TBOffset,
        LRMargin,
        TxtPerA,
        NumLines,
        NumCol,
        FLine,
        TLine,
        DrillDistance,
        DrillMeas,
        DrillCutter,
        MachinePrice,
        CutterPrice,
        MaterialPrice,
        HPGLFactor,
        HatchOverlap,
        HatchOptimize,
        WmfResolution,
        LaserStepRes,
        CABBorderXCorr,
        VarPageSizeCorr,
        ThinLineWidth,
        MiddleLineWidth,
        ThickLineWidth,
        kNumberCount
    };
    // The check boxes and toggle buttons.
    enum Switch {
        Bold,
        Italic,
        Underline,
        ManKerning,
        SelfKerning,
        Kerning,
        BarcodeStretchAlways,
        UseFillColor,
        UseBorderColor,
        LayoutMode,
        ShowPrice,
        OptimizeBmp,
        ImportWmfAsBmp,
        UseProtocolFile,
        UseCABBorderCorr,
        UsePrinterBorder,
        UsePrintPageSize,
        UseKT2PrinterSettings,
        UseAdvancedMachineCommands,
        BarcodeVersion2,
        SaveAs186,
        ClearSpacesFromBarcode,
        kSwitchCount
    };
    // The text-fitting buttons, in the order of their bits.
    static constexpr std::array<uint32_t, 11> kFittingBits = {4,   8,    16,   32,   64,   256,
                                                              512, 1024, 4096, 8192, 16384};

    // Of the current job.
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm");
    int32_t plateWidth = 10000;
    int32_t plateHeight = 10000;

    bool trueType = false;
    QString font;
    std::array<QString, kNumberCount> numbers;
    std::array<bool, kSwitchCount> switches{};
    std::array<bool, kFittingBits.size()> fitting{};
    int condensing = 0;   // 0 individual, 1 all equal, 2 size equal
    int engraveType = -1; // 0 none, 1 normal, 3 cut-out; -1 none checked (a stored 2)
    int anchor = 5;       // 1..9
    uint32_t fillColor = 0;
    uint32_t borderColor = 0;
    QString unicodeFont;
    int drillType = 1;   // 1..3
    int drillLayout = 1; // 1..5
    int curveResolution = 5;
    int scaleMode = 1; // 0 none, 1 proportional, 2 non-proportional

    // Every field from the options.
    void show(const TProgramOption& options);
    // The entry of a font list that a stored name selects: the first entry
    // equal in upper case, else the last one; -1 for an empty list.
    static int fontEntry(const QStringList& fonts, const QString& name);

    // The check of a number field on leaving it; fields without a check pass.
    // On failure the field holds its reset value and the message was shown.
    bool numberExit(const TProgramOption& options, int number);
    // Checks every field first and stores nothing while one is refused (its
    // number comes back in failed); a field left as shown needs only to be a
    // number. Then every value into the options.
    bool ok(TProgramOption& options, int* failed = nullptr);

  private:
    std::array<QString, kNumberCount> shown_;
    bool checkWhole(const TProgramOption& options, int number);
};

// After new defaults: every object of the current job but the plate is
// rebuilt, and every text block laid out again.
void relayoutAfterDefaults();

// The hatch command's line spacing and link limit, in percent of the tool
// width: the values the object defaults dialog shows or showed last, so an
// edit kept after Cancel counts; 75 and 200 before the first showing.
struct HatchSettings {
    QString overlap = QStringLiteral("75");
    QString optimize = QStringLiteral("200");
};
HatchSettings& hatchSettings();
// The shown value as a whole number; a text that is none gives the stored option.
int32_t hatchPercent(const QString& shown, int32_t stored);

} // namespace settings
