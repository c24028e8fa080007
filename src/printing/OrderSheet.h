#pragma once
// The order sheet: a one-page A4 PDF built from the text template
// "Print_Layout.ini" in the program folder. Its first line names a
// background (a metafile or a PDF page in the program folder); every further
// line places a fixed text, a value of the job or the sheet layout, or the
// picture of the sheet layout, at positions in tenths of a millimetre from the
// top-left corner of the page.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TQVJob;

namespace printing {

constexpr uint32_t kTextOrderTemplateMissing = 42482;
constexpr uint32_t kTextOrderFieldNotWhole = 42483;
constexpr uint32_t kTextOrderPictureMissing = 42484;
constexpr uint32_t kTextOrderFileExists = 42485;
constexpr uint32_t kTextOrderNotWritten = 42486;
constexpr uint32_t kTextOrderCaption = 42487;
constexpr uint32_t kTextOrderPdfFilter = 42488;
constexpr uint32_t kTextTemplateFilter = 51010; // "Vorlage (*.vtp)"
constexpr uint32_t kTextOrderTemplateUnreadable = 42489;

// The print-layout dialog's edit texts as the user sees them.
struct OrderLayoutTexts {
    QString materialWidth, materialLength;  // "#MB", "#ML"
    QString multiWidth, multiLength;        // "#MMB", "#MML"
    QString borderLeft, borderRight;        // "#RL", "#RR"
    QString borderTop, borderBottom;        // "#RO", "#RU"
    QString matrixPerPageX, matrixPerPageY; // "#ANZMH", "#ANZMV"
    QString rowDistance, columnDistance;    // "#AZ", "#AS"
    QString gapX, gapY;                     // "#MMAS", "#MMAZ"
};

struct OrderSheetInput {
    OrderLayoutTexts edits;
    QString documentName;   // "#DN"
    QString folder;         // "#PATH": with its closing separator, empty when nothing was saved
    bool preview = true;    // draw the sheet-layout picture where the template asks for it
    QString programFolder;  // where the template and its background files are
    QString previewPicture; // the sheet-layout picture the print-layout preview saved
};

// The PDF, or the message that says why there is none.
struct OrderSheetResult {
    QByteArray pdf;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// A position field in whole millimetres: the whole number / 10, halves to
// the even millimetre; empty when the field is no whole number.
std::optional<int32_t> orderFieldMillimetres(const QString& field);

// Reads the template and draws the page; nothing is written.
OrderSheetResult buildOrderSheet(const TQVJob& job, const OrderSheetInput& input);

// The "Auftrag erstellen" run for the current job: saves the matrix template
// and the job when asked, then writes the order sheet. False when it stopped
// with a message and the dialog is to stay open.
struct OrderRunOptions {
    bool buildSheet = true;
    bool preview = true;
    bool saveFiles = true;
};
bool runOrder(const OrderRunOptions& options, const OrderLayoutTexts& edits);

} // namespace printing
