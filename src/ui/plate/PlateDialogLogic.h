#pragma once
// The rules of the plate dialog ("Schild einstellen"): what it shows of the
// job, the plate and the options, the checks of its size and margin fields,
// the material lists, and what OK writes. The dialog only copies fields in
// and out.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "ui/common/MaterialCatalogue.h"

class TQVJob;
class TProgramOption;
class TMatrixObj;
namespace model {
class NumberEdit;
}

namespace ui {

enum PlateMarginMode { MarginAbsolute = 1, MarginEqual = 2, MarginPercent = 3 };

class PlateDialogLogic {
  public:
    // --- Of the job ---
    double unitFactor = 100.0;
    QString unitName = QStringLiteral("mm");
    QString unitFormat = QStringLiteral("0.00");
    int32_t plateWidth = 10000; // the plate's current size, restored by the exit checks
    int32_t plateHeight = 10000;
    int32_t machineWidth = 25000; // the active machine's working area, 1/100 mm
    int32_t machineHeight = 20000;

    // --- Page "Format" ---
    QString width, height;
    int marginMode = MarginEqual;
    QString left, right, top, bottom;
    QString equalMargin;
    QString widthPercent, heightPercent;

    // --- Page "Rahmen" ---
    bool ellipse = false;
    bool engraveBorder = false;
    uint32_t borderColor = 0;
    QString toolSize;            // mm
    bool toolCorrection = false; // not loaded: keeps its state between showings
    QString cornerRadius;        // mm
    QString allowance;
    bool useBackground = false;
    int opacity = 255;
    QString backgroundName;

    // --- Page "Kommentare" ---
    QString customer, date, material, price;
    QStringList memo;
    QStringList materialNames, colourNames;
    int MaterialIndex = 1;
    int ColorIndex = 1;
    QString materialComment, layoutCode, layoutCode2;
    bool showHint = false;

    // Loads every field but the tool correction from the job and the options.
    void show(const TQVJob& job, const TProgramOption& options, const MaterialCatalogue& catalogue);
    void LoadMaterialLists(const MaterialCatalogue& catalogue);
    // A choice in the material list (0-based): its first colour.
    void materialChosen(int position, const MaterialCatalogue& catalogue);
    void colourChosen(int position, const MaterialCatalogue& catalogue);
    // The first colour whose name contains text (exact case), else the first colour.
    void searchMaterialCode(const QString& text, const MaterialCatalogue& catalogue);

    // A picture chosen for the background is kept here and reaches the job on
    // OK only. The format is found from the file's content; a file that is no
    // picture gets a message and changes nothing.
    bool loadBackgroundPicture(const QString& path);
    bool backgroundPending() const { return pendingLoaded_; }
    // "<27901> (<name>) <27902>"
    QString backgroundCaption() const;

    // Exit checks of the size and margin fields (range message, default, focus).
    bool widthExit(model::NumberEdit& edit) const;
    bool heightExit(model::NumberEdit& edit) const;
    bool horizontalMarginExit(model::NumberEdit& edit) const;
    bool verticalMarginExit(model::NumberEdit& edit) const;

    struct MachineCheck {
        bool tooWide = false; // wider than the machine: only turned by 90 degrees
        bool tooTall = false; // taller (and not wider)
    };
    // Checks that every number field holds a number (message and false
    // otherwise, nothing applied), then writes plate, job, matrix and options.
    std::optional<MachineCheck> ok(TQVJob& job, TProgramOption& options, TMatrixObj* matrix,
                                   const MaterialCatalogue& catalogue);

  private:
    QString unitText(double stored) const;
    double typed(const QString& text) const;
    QImage pendingPicture_;
    QString pendingName_;
    bool pendingLoaded_ = false;
};

} // namespace ui
