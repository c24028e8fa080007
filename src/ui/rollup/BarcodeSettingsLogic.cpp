/*
 * Translates between the barcode dialog's symbology list and the zint settings, driven by one
 * table whose row index is the list's entry number. Searching the table turns a stored symbology
 * into an entry plus variant, which barcodeTypeView uses to fill the controls; indexing it with
 * the checked boxes goes the other way, which readBarcodeChoice uses to read them back. No state
 * is kept between calls, so both directions depend only on the table and the order of the size and
 * level lists. The remaining functions try an object's text lines against the settings and word
 * the refusal.
 */
#include "ui/rollup/BarcodeSettingsLogic.h"

#include <algorithm>
#include <array>

#include "language/LanguageText.h"
#include "model/QVObject.h"
#include "ui/rollup/RollUpPanels.h"

namespace ui {

namespace {

// Marks a variant the entry lacks. findEntry skips it, so looking up -1 cannot match an empty
// slot.
constexpr int kNone = -1;
// The one entry whose name is a German word rather than a symbology's proper name.
constexpr uint32_t kTextFlattermarken = 56457;

// Values left out at the end of a row stay kNone: {"Codabar", tBARCODE_CODABAR} offers no variant,
// and its three variant boxes come out disabled.
struct Entry {
    const char* caption;
    int base;
    int gs1 = kNone;
    int hibc = kNone;
    int subsetC = kNone;
};

// USPS Intelligent Mail is bound to its own symbology, so that the entry
// stores what it offers and such objects open with it selected.
const std::array<Entry, 61> kEntries{{
    {"Australia Post Redirect Code", tBARCODE_AUSREDIRECT},
    {"Australia Post Reply Paid", tBARCODE_AUSREPLY},
    {"Australia Post Routing Code", tBARCODE_AUSROUTE},
    {"Australia Post Standard Customer", tBARCODE_AUSPOST},
    {"Aztec Code (ISO 24778)", tBARCODE_AZTEC, kNone, tBARCODE_HIBC_AZTEC},
    {"Aztec Runes", tBARCODE_AZRUNE},
    {"Channel Code", tBARCODE_CHANNEL},
    {"Codabar", tBARCODE_CODABAR},
    {"Code 11", tBARCODE_CODE11},
    {"Code 128 (ISO 15471)", tBARCODE_CODE128, tBARCODE_EAN128, tBARCODE_HIBC_128, tBARCODE_CODE128B},
    {"Code 16 K", tBARCODE_CODE16K},
    {"Code 2 of 5 Data Logic", tBARCODE_C25LOGIC},
    {"Code 2 of 5 IATA", tBARCODE_C25IATA},
    {"Code 2 of 5 Industrial", tBARCODE_C25IND},
    {"Code 2 of 5 Interleaved", tBARCODE_C25INTER},
    {"Code 2 of 5 Matrix", tBARCODE_C25MATRIX},
    {"Code 32 (Italian Pharmacode)", tBARCODE_CODE32},
    {"Code 39 (ISO 16388)", tBARCODE_CODE39, kNone, tBARCODE_HIBC_39},
    {"Code 39 Extended", tBARCODE_EXCODE39},
    {"Code 49", tBARCODE_CODE49},
    {"Code 93", tBARCODE_CODE93},
    {"Code One", tBARCODE_CODEONE},
    {"Databar", tBARCODE_RSS14},
    {"Databar Expanded", tBARCODE_RSS_EXP},
    {"Databar Expanded Stacked", tBARCODE_RSS_EXPSTACK},
    {"Databar Limited", tBARCODE_RSS_LTD},
    {"Databar Stacked", tBARCODE_RSS14STACK},
    {"Databar Stacked Omnidirectional", tBARCODE_RSS14STACK_OMNI},
    {"Data Matrix (ISO 16022)", tBARCODE_DATAMATRIX, kNone, tBARCODE_HIBC_DM},
    {"Deutsche Post Identcode", tBARCODE_DPIDENT},
    {"Deutsche Post Leitcode", tBARCODE_DPLEIT},
    {"Dutch Post KIX", tBARCODE_KIX},
    {"EAN-14", tBARCODE_EAN14},
    {"European Article Number (EAN)", tBARCODE_EANX},
    {"Facing Identification Mark (FIM)", tBARCODE_FIM},
    {"Flattermarken", tBARCODE_FLAT},
    {"Grid Matrix", tBARCODE_GRIDMATRIX},
    {"ITF-14", tBARCODE_ITF14},
    {"International Standard Book Number (ISBN)", tBARCODE_ISBNX},
    {"Japanese Postal Barcode", tBARCODE_JAPANPOST},
    {"Korean Postal Barcode", tBARCODE_KOREAPOST},
    {"Logmars", tBARCODE_LOGMARS},
    {"Maxicode (ISO 16023)", tBARCODE_MAXICODE},
    {"MicroPDF417 (ISO 24728)", tBARCODE_MICROPDF417},
    {"Micro QR Code", tBARCODE_MICROQR},
    {"MSI Plessey", tBARCODE_MSI_PLESSEY},
    {"NVE-18", tBARCODE_NVE18},
    {"PDF417 (ISO 15438)", tBARCODE_PDF417},
    {"Pharmacode", tBARCODE_PHARMA},
    {"Pharmacode 2-track", tBARCODE_PHARMA_TWO},
    {"Pharma Zentralnummer (PZN)", tBARCODE_PZN},
    {"Planet", tBARCODE_PLANET},
    {"Postnet", tBARCODE_POSTNET},
    {"QR - Code", tBARCODE_QRCODE, kNone, tBARCODE_HIBC_QR},
    {"Royal Mail 4-state Barcode", tBARCODE_RM4SCC},
    {"Telepen", tBARCODE_TELEPEN},
    {"Telepen Numeric", tBARCODE_TELEPEN_NUM},
    {"UK Plessey", tBARCODE_PLESSEY},
    {"Universal Product Code (UPC-A)", tBARCODE_UPCA},
    {"Universal Product Code (UPC-E)", tBARCODE_UPCE},
    {"USPS Intelligent Mail", tBARCODE_ONECODE},
}};

// Tested before a caller's number indexes the table: 0 to 60 pass, while the -1 of a list without
// a selection fails.
bool validItem(int item) {
    return item >= 0 && item < int(kEntries.size());
}

// Which variant of its entry a symbology is.
enum Variant { Base, Gs1, Hibc, SubsetC };

// Rows are tried in list order and the base before its variants, and the first match wins.
// tBARCODE_EAN128, for example, gives row 9 (Code 128) with Gs1. variant is written only on a
// match, so callers give it a default first.
int findEntry(int symbology, Variant& variant) {
    for (size_t i = 0; i < kEntries.size(); ++i) {
        const Entry& e = kEntries[i];
        const std::array<std::pair<int, Variant>, 4> forms{
            {{e.base, Base}, {e.gs1, Gs1}, {e.hibc, Hibc}, {e.subsetC, SubsetC}}};
        for (const auto& [value, v] : forms)
            if (value != kNone && value == symbology) {
                variant = v;
                return int(i);
            }
    }
    return -1;
}

} // namespace

int barcodeTypeItemCount() {
    return int(kEntries.size());
}

QString barcodeTypeItem(int item) {
    if (!validItem(item)) return QString();
    // The row is recognised by its symbology instead of its position, so rows can be added or
    // moved. A language without this text falls back to the caption in the table.
    if (kEntries[size_t(item)].base == tBARCODE_FLAT) {
        const QString text = GetLanguageText(kTextFlattermarken);
        if (!text.isEmpty()) return text;
    }
    return QString::fromUtf8(kEntries[size_t(item)].caption);
}

int symbologyOfItem(int item, const BarcodeVariantBoxes& boxes) {
    if (!validItem(item)) return -1;
    const Entry& e = kEntries[size_t(item)];
    // Each applicable box overwrites the result before it, and a box without a variant in this row
    // is ignored. Aztec Code with GS1 and HIBC checked gives tBARCODE_HIBC_AZTEC; Code 128 with
    // GS1 and Subset C checked gives tBARCODE_CODE128B.
    int result = e.base;
    if (boxes.gs1 && e.gs1 != kNone) result = e.gs1;
    if (boxes.hibc && e.hibc != kNone) result = e.hibc;
    if (boxes.subsetC && e.subsetC != kNone) result = e.subsetC;
    return result;
}

int itemOfSymbology(int symbology) {
    Variant ignored = Base;
    return findEntry(symbology, ignored);
}

QStringList qrSizeItems() {
    QStringList items{QStringLiteral("Automatisch")};
    // This yields 40 sizes after the automatic entry, so index 1 is 21 x 21 and index 40 is 177 x
    // 177. The index itself is stored in Option2.
    for (int side = 21; side <= 177; side += 4)
        items << QStringLiteral("%1 x %1").arg(side);
    return items;
}

// The order matters: readBarcodeChoice stores the index plus 1 in Option1, so Level L becomes 1
// and Level H becomes 4.
QStringList qrLevelItems() {
    return {QStringLiteral("Level L - ca. 20 % - Standard"), QStringLiteral("Level M - ca. 37 %"),
            QStringLiteral("Level Q - ca. 55 %"), QStringLiteral("Level H - ca. 65 %")};
}

QStringList dataMatrixSizeItems() {
    // The index is libzint's size number: 29 is 16 x 36 and 30 is 16 x 48.
    QStringList items{QStringLiteral("Automatisch")};
    // The 24 squares take the indexes 1 to 24 and the six rectangles 25 to 30. A size inserted or
    // moved would shift the number stored in Option2.
    for (int side :
         {10, 12, 14, 16, 18, 20, 22, 24, 26, 32, 36, 40, 44, 48, 52, 64, 72, 80, 88, 96, 104, 120, 132, 144})
        items << QStringLiteral("%1 x %1").arg(side);
    for (const char* r : {"8 x 18", "8 x 32", "12 x 26", "12 x 36", "16 x 36", "16 x 48"})
        items << QString::fromLatin1(r);
    return items;
}

BarcodeTypeView barcodeTypeView(const model::ZintSettings& zint) {
    BarcodeTypeView v;
    Variant variant = Base;
    const int symbology = zint.BarcodeType;
    v.item = findEntry(symbology, variant);
    // A symbology the table lacks returns the default view, in which no variant box is enabled and
    // no extras panel is chosen.
    if (v.item < 0) return v;
    const Entry& e = kEntries[size_t(v.item)];
    v.standardChecked = variant == Base;
    v.gs1Enabled = e.gs1 != kNone;
    v.hibcEnabled = e.hibc != kNone;
    v.subsetCEnabled = e.subsetC != kNone;
    v.gs1Checked = variant == Gs1;
    v.hibcChecked = variant == Hibc;
    v.subsetCChecked = variant == SubsetC;
    // Decided by the row's base, not by the symbology itself, so a variant such as
    // tBARCODE_HIBC_QR gets the same panel as the plain QR code.
    switch (e.base) {
    case tBARCODE_C25INTER:
        v.extras = BarcodeExtras::Checksum;
        v.showCalcChecksum = true;
        break;
    case tBARCODE_CODE128:
        v.extras = BarcodeExtras::Checksum;
        v.showCalcChecksum = true;
        v.showViewChecksum = true;
        break;
    case tBARCODE_QRCODE:
        v.extras = BarcodeExtras::QRCode;
        v.moduleWidthEnabled = false;
        // A positive Option1 means a level was chosen: 3 shows level index 2. With -1 or 0 the
        // size in Option2 counts instead. Both are clamped to their lists, so an odd stored number
        // still selects an entry.
        v.qrBySize = zint.Option1 <= 0;
        if (v.qrBySize)
            v.qrSize = std::clamp(zint.Option2, 0, int(qrSizeItems().size()) - 1);
        else
            v.qrLevel = std::clamp(zint.Option1 - 1, 0, 3);
        break;
    case tBARCODE_DATAMATRIX:
        v.extras = BarcodeExtras::DataMatrix;
        v.moduleWidthEnabled = false;
        v.dataMatrixSize = std::clamp(zint.Option2, 0, int(dataMatrixSizeItems().size()) - 1);
        break;
    default:
        break;
    }
    return v;
}

bool readBarcodeChoice(BarcodeDialogValues& values, const BarcodeChoice& choice) {
    model::ZintSettings& z = values.zint;
    // Reset even when no entry is selected. Without it, an Option2 left from a QR size would be
    // read as a Data Matrix size after a change of symbology.
    z.Option1 = -1;
    z.Option2 = 0;
    z.Option3 = 928;
    const int symbology = symbologyOfItem(choice.item, choice.boxes);
    if (symbology < 0) return false;
    // The cast keeps eight bits, so symbologies in the table must not exceed 255.
    z.BarcodeType = uint8_t(symbology);
    const int base = kEntries[size_t(choice.item)].base;
    // For the other symbologies both checksum values stay as they were.
    if (base == tBARCODE_C25INTER || base == tBARCODE_CODE128) {
        values.calcChecksum = choice.calcChecksumBox;
        values.viewChecksum = choice.viewChecksumBox;
    }
    if (base == tBARCODE_DATAMATRIX) {
        z.Option2 = choice.dataMatrixSize;
        z.Option3 = 100;
        return true;
    }
    if (base == tBARCODE_QRCODE) {
        // Just one of the two is written. The other keeps its reset value, which is how
        // barcodeTypeView later tells the radio items apart: level index 2 is stored as Option1 =
        // 3, a size leaves Option1 at -1.
        if (choice.qrBySize)
            z.Option2 = choice.qrSize;
        else
            z.Option1 = choice.qrLevel + 1;
        return true;
    }
    return false;
}

model::ZintSettings zintSettingsToEdit(const TQVObject& object) {
    // Works on a copy; the object's own settings are not changed here.
    model::ZintSettings z = *object.Zint;
    if (object.Part->FontKind != FontKindBarcode) {
        z.BarcodeType = uint8_t(kTextBarcodeSymbology);
        z.Option1 = -1;
        z.Option2 = 0;
        z.Option3 = 928;
    }
    return z;
}

std::optional<BarcodeRefusal> refusedBarcodeData(const TQVObject& object, const model::ZintSettings& zint,
                                                 const render::BarcodeTarget& target) {
    // Lines count from 1. Trimming serves only the test for emptiness; the line is tried with its
    // blanks, and the first refusal ends the search.
    for (int i = 1; i <= object.LineCount(); ++i) {
        const QString line = object.GetLine(i);
        if (line.trimmed().isEmpty() || line.contains(QLatin1String("@#"))) continue;
        const QString reason = render::barcodeRefusal(zint, line, target);
        if (!reason.isEmpty()) return BarcodeRefusal{line, reason};
    }
    return std::nullopt;
}

QString barcodeRefusalMessage(int symbology, const BarcodeRefusal& refusal) {
    const int item = itemOfSymbology(symbology);
    const QString name = item >= 0 ? barcodeTypeItem(item) : QString::number(symbology);
    QString text = GetLanguageText(42720);
    if (text.isEmpty()) text = QStringLiteral("%1 cannot encode \"%2\" (%3). The object stays as it was.");
    // The three texts are filled in with one call, so a "%1" inside the barcode data is not taken
    // for a place marker.
    return text.arg(name, refusal.data, refusal.reason);
}

uint8_t borderOptionOfItem(int item) {
    return item == 1 ? 2 : item == 2 ? 4 : 0;
}

// Only the exact values 2 and 4 are recognised; anything else, a combined 6 for example, shows as
// none.
int borderItemOfOption(uint8_t option) {
    return option == 2 ? 1 : option == 4 ? 2 : 0;
}

} // namespace ui
