#pragma once
// The rules of the barcode settings dialog apart from its widgets: which
// list entry stands for which symbology (with its GS1, HIBC and Subset C
// variants), what the dialog shows for a symbology, and how the controls'
// choices become the zint settings of a barcode object.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/BarcodeSettings.h"
#include "render/steps/BarcodeRendering.h"
#include "render/steps/ZintBarcode.h"

class TQVObject;

namespace ui {

// The entries of the symbology list, in list order.
int barcodeTypeItemCount();
QString barcodeTypeItem(int item);

// The checked variant boxes; of GS1, HIBC and Subset C the last in this order wins.
struct BarcodeVariantBoxes {
    bool gs1 = false;
    bool hibc = false;
    bool subsetC = false;
};
// The symbology of a list entry with the variant boxes that apply to it.
// Out-of-range entries give -1.
int symbologyOfItem(int item, const BarcodeVariantBoxes& boxes);
// The list entry of a symbology (a variant gives its base entry); -1 for one the list lacks.
int itemOfSymbology(int symbology);

QStringList qrSizeItems();
QStringList qrLevelItems();
QStringList dataMatrixSizeItems();

// Which of the four panels stands in the extras place.
enum class BarcodeExtras { None, QRCode, DataMatrix, Checksum };

// What the controls show for a symbology.
struct BarcodeTypeView {
    int item = -1; // -1: the list keeps its selection
    bool standardChecked = true;
    bool gs1Enabled = false, gs1Checked = false;
    bool hibcEnabled = false, hibcChecked = false;
    bool subsetCEnabled = false, subsetCChecked = false;
    bool moduleWidthEnabled = true;
    BarcodeExtras extras = BarcodeExtras::None;
    bool showCalcChecksum = false; // its check box takes calcChecksum
    bool showViewChecksum = false; // its check box takes viewChecksum
    // QR: the size entry with the "size" radio item, else the level entry; -1 leaves a list as it is.
    bool qrBySize = true;
    int qrSize = -1;
    int qrLevel = -1;
    int dataMatrixSize = -1;
    bool operator==(const BarcodeTypeView&) const = default;
};
BarcodeTypeView barcodeTypeView(const model::ZintSettings& zint);

// The controls' choices that decide symbology and options.
struct BarcodeChoice {
    int item = -1;
    BarcodeVariantBoxes boxes;
    bool calcChecksumBox = false;
    bool viewChecksumBox = false;
    bool qrBySize = true;
    int qrSize = 0;
    int qrLevel = 0;
    int dataMatrixSize = 0;
};

// The dialog's working copy of what it edits.
struct BarcodeDialogValues {
    model::ZintSettings zint;
    bool calcChecksum = false;
    bool viewChecksum = false;
};

// Options reset, then symbology and options from the choice. An entry
// without a symbology keeps the one there was. True when the module width
// must follow the dot height (square modules).
bool readBarcodeChoice(BarcodeDialogValues& values, const BarcodeChoice& choice);

// The symbology a text takes when it becomes a barcode: Code 128 encodes any
// printable ASCII text, where the first entry of the type list (Code 11)
// takes digits and dashes only.
constexpr int kTextBarcodeSymbology = tBARCODE_CODE128;
// The zint settings the dialog opens with: the object's own, or for a text
// that is no barcode yet kTextBarcodeSymbology with the options reset.
model::ZintSettings zintSettingsToEdit(const TQVObject& object);

// A line of an object's data that the symbology refuses, and libzint's reason.
struct BarcodeRefusal {
    QString data;
    QString reason;
};
// The first text line of the object that the zint settings cannot encode;
// empty lines and lines with tokens (filled in at output) are not judged.
std::optional<BarcodeRefusal> refusedBarcodeData(const TQVObject& object, const model::ZintSettings& zint,
                                                 const render::BarcodeTarget& target);
// The message for a refusal, naming the symbology as the type list does.
QString barcodeRefusalMessage(int symbology, const BarcodeRefusal& refusal);

// Border option of the zint settings for the radio items none, "bind", "box".
uint8_t borderOptionOfItem(int item);
int borderItemOfOption(uint8_t option);

} // namespace ui
