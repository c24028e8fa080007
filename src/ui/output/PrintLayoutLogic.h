#pragma once
// The rules of the print layout dialog: the sheet layout shown as the material
// runs through the printer (turned layouts swap width and length, margins and
// gaps), the multi-matrix page, the label shape, the material choice and the
// information texts. Every change is written into the job at once; there is
// no Cancel. The dialog only copies these fields in and out.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "model/SheetLayout.h"

class TQVJob;
class TProgramOption;

namespace ui {

class MaterialCatalogue;

// The ten length edits in the dialog's order.
enum LayoutEdit {
    leWidth,
    leLength,
    leLeft,
    leTop,
    leRight,
    leBottom,
    leRowGap,
    leColumnGap,
    leOffsetX,
    leOffsetY,
    leCount
};

// The record field an edit shows under an orientation.
int32_t& layoutField(TSheetLayout& sheet, uint8_t orientation, LayoutEdit edit);

struct LayoutPosition {
    QString x, y;
};

class PrintLayoutLogic {
  public:
    static constexpr int kMaxPositions = 100;

    // --- Of the job ---
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm"); // the caption beside every length shown in unitFactor

    // --- Controls ---
    std::array<QString, leCount> edits;
    uint8_t orientation = 0; // the pressed button
    bool sameSize = true;    // "Material- und Seitengröße identisch"
    QString multiWidth, multiLength;
    bool autoRaster = true;
    bool autoCalc = true; // kept between showings
    QString perPageX, perPageY, gapX, gapY;
    QString positionCount;
    std::vector<LayoutPosition> positions; // table rows 1 onward
    bool ellipse = false;
    QString cornerRadius;
    QStringList materialNames, colourNames;
    int MaterialIndex = 1;
    int ColorIndex = 1;

    // --- Information ---
    QString materialInXInY, matMax, pageInXInY, pageMax;
    QString printerName, printerBorder, pageSize;
    QString labelSize, labelShape, materialCode, materialComment;

    bool loading = false;

    void show(const TQVJob& job, const MaterialCatalogue& catalogue);
    void load(const TQVJob& job, const MaterialCatalogue& catalogue);
    // Reads every control into the job; a field that is no number gets a
    // message and leaves the job as it was. False then.
    bool apply(TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue);

    // The events that change more than the control itself; each ends in apply.
    bool orientationClicked(uint8_t pressed, TQVJob& job, TProgramOption& options,
                            const MaterialCatalogue& catalogue);
    bool sameSizeClicked(bool checked, TQVJob& job, TProgramOption& options,
                         const MaterialCatalogue& catalogue);
    bool materialChosen(int position, TQVJob& job, TProgramOption& options,
                        const MaterialCatalogue& catalogue);
    bool colourChosen(int position, TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue);
    bool shapeClicked(bool toEllipse, TQVJob& job, TProgramOption& options,
                      const MaterialCatalogue& catalogue);
    bool cornerRadiusExit(TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue);

    // The information texts again in the language now chosen: the counts of
    // the last apply and the job's printer, page and label.
    void recaption(const TQVJob& job);

  private:
    QString unitText(double stored) const;
    void loadInformation(const TQVJob& job);
    void captionCounts();
    // The figures of the last apply; the texts are made from them in the language of the day.
    struct Counts {
        bool known = false;
        int32_t across = 0, down = 0;
        bool pageRepeats = true; // the page texts repeat the material's
        int64_t pageLabels = 0;
    } counts_;
};

// Invented texts of the dialog.
constexpr uint32_t kTextNotANumber = 42059;

} // namespace ui
