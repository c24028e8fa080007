/*
 * Turns the pages of the plate matrix into one printer job and sends the printer's short commands.
 * For each page BuildImageJob has renderPage draw it, encodes the bitmap as PCX and appends it
 * with its commands to the shared spooler buffer; PrintImageJob then prints that buffer, and
 * sendDocument does the same for a command document. Both refuse while a serial spool runs, since
 * they replace the bytes it is reading. Rendering starts at the plate range found in PlateMatrix
 * and moves it on, so pages can only be built in order.
 */
#include "devices/ValentinConvert.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <memory>

#include "core/Rounding.h"
#include "devices/Globals.h"
#include "devices/PCXImage.h"
#include "devices/Spooler.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/ByProductFiles.h"
#include "platform/Folders.h"
#include "platform/PrinterObject.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/MatrixPreview.h"

namespace labels {

namespace {

ValentinHooks gHooks;

QString programFolder() {
    // The platform's folder stands in when there are no program options yet or they name no
    // folder.
    const QString folder = ProgramOptions ? ProgramOptions->ProgramFolder() : QString();
    return folder.isEmpty() ? platform::programFolder() : folder;
}

QByteArray bmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

QImage toPrinterBitmap(const QImage& page) {
    // A plain loop: Qt's own conversion hands a page this small to its thread pool.
    const QImage colour = page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32
                              ? page
                              : page.convertToFormat(QImage::Format_RGB32);
    QImage bits(colour.size(), QImage::Format_Mono);
    // Index 0 is black and 1 is white, which is why a set bit means white below.
    bits.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int w = colour.width();
    // A width of 10 takes 2 bytes. The last one then has 6 spare low bits, which 0xFF >> 2 = 0x3F
    // sets to white.
    const int lineBytes = (w + 7) / 8;
    for (int y = 0; y < colour.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        uchar* out = bits.scanLine(y);
        // A new QImage holds undefined bits, and the loop below only sets bits, so the line must
        // start at zero.
        std::fill_n(out, lineBytes, uchar(0));
        // The leftmost pixel is the highest bit: x = 10 goes to byte 1 as 0x20. Grey 128 becomes
        // white, 127 stays black.
        for (int x = 0; x < w; ++x)
            if (qGray(in[x]) >= 128) out[x >> 3] |= uchar(0x80 >> (x & 7));
        // The spare bits at the end of the line are white.
        if (w % 8) out[lineBytes - 1] |= uchar(0xFF >> (w % 8));
    }
    return bits;
}

QByteArray frameCommand(const QByteArray& text) {
    QByteArray frame;
    frame.reserve(text.size() + 2);
    frame.append('\x01').append(text).append('\x17');
    return frame;
}

QByteArray frameCommandLine(const QByteArray& text) {
    return frameCommand(text).append("\r\n");
}

QByteArray feedAndCutDocument(int n) {
    QByteArray document;
    for (int i = 0; i < n; ++i)
        document.append(frameCommandLine(kFeedCommand)).append(frameCommandLine(kCutCommand));
    return document;
}

QByteArray pagePrintCommands() {
    static const QByteArray commands =
        frameCommandLine(kPrintImage1) + frameCommandLine(kPrintImage2) + frameCommandLine(kPrintImage3);
    return commands;
}

double printerScale(int dpi) {
    // An inch is 2540 hundredths of a millimetre, so 300 dpi gives about 0.118 pixels per unit.
    return dpi / 2540.0;
}

QSize pageBitmapSize(double scale, int32_t width, int32_t height) {
    // At 300 dpi a width of 10000 (100 mm) gives 1181 pixels. Negative sizes become 0, which
    // renderPage treats as no page.
    return QSize(std::max(0, core::roundHalfEven(scale * width)),
                 std::max(0, core::roundHalfEven(scale * height)));
}

QByteArray lightBarrierValue(const QString& value) {
    QByteArray v = value.toLatin1();
    // "7" becomes "007" and "42" becomes "042". Longer values pass unchanged, and the characters
    // are not checked to be digits.
    if (v.size() == 1)
        v.prepend("00");
    else if (v.size() == 2)
        v.prepend('0');
    return v;
}

QList<QByteArray> lightBarrierLines(const QByteArray& value, const QByteArray& command) {
    const QByteArray first = frameCommand(QByteArrayLiteral("FCDEB-r") + value + QByteArrayLiteral("-----"));
    // The two frames follow each other directly: frameCommand adds no CR LF, so a caller that
    // needs line ends must add them.
    return {first, first + frameCommand(command)};
}

ValentinHooks& valentinHooks() {
    return gHooks;
}

QString valentinBitmapPath() {
    return programFolder() + QStringLiteral("/valentin.bmp");
}

QString valentinTextPath() {
    return programFolder() + QStringLiteral("/valentin.txt");
}

QString diagnosticFolder() {
    const QString folder = platform::nativePath(QStringLiteral("C:\\temp"));
    // Only a folder made here is limited to its owner; one that already exists keeps its
    // permissions.
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

} // namespace labels

TValentinConvert* ValentinConverter = nullptr;

namespace labels {

namespace {
std::unique_ptr<TValentinConvert>& converterOwner() {
    // Owns the converter, while the global ValentinConverter is only a plain pointer to it. The
    // two are changed together in the functions below.
    static std::unique_ptr<TValentinConvert> p;
    return p;
}
} // namespace

TValentinConvert& createValentinConverter() {
    // A second call destroys the previous converter, so references from an earlier call must not
    // be kept.
    converterOwner() = std::make_unique<TValentinConvert>();
    ValentinConverter = converterOwner().get();
    return *ValentinConverter;
}

void destroyValentinConverter() {
    converterOwner().reset();
    ValentinConverter = nullptr;
}

} // namespace labels

TValentinConvert::TValentinConvert() : WorkBitmap(0, 0, QImage::Format_Mono) {}

void TValentinConvert::SendCommand(const QByteArray& text) {
    // Without a spooler the command is dropped silently.
    if (Spooler) Spooler->AddString(labels::frameCommandLine(text));
}

// PlateMatrix, CurrentJob, its plate object and ScreenFactors must exist; BuildImageJob checks
// them before the first page.
void TValentinConvert::renderPage(int32_t lastPosition) {
    TMatrixObj& matrix = *PlateMatrix;
    const TQVObject& plate = *CurrentJob->PlateObject();
    const double scale = labels::printerScale(platform::printerObject().page().resolution);
    // These factors are global and are not put back afterwards.
    ScreenFactors->Scale = scale;
    ScreenFactors->OffsetX = 0;
    ScreenFactors->OffsetY = 0;
    const QSize size = labels::pageBitmapSize(scale, plate.Width, plate.Height);
    // An empty page size leaves the bitmap null, and BuildImageJob takes that as a failure.
    WorkBitmap = QImage();
    if (!size.isEmpty()) {
        // Qt paints a 1-bit image some thirty times slower than a 32-bit one:
        // the page is drawn in 32 bits and cut to 1 bit at half grey.
        QImage canvas(size, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            // The inner block ends the painter before the canvas is read for conversion.
            QPainter painter(&canvas);
            printing::renderMatrixPage(painter, printing::MatrixPageTarget::LabelPrinterBitmap);
        }
        WorkBitmap = labels::toPrinterBitmap(canvas);
    }
    // The range moves only after drawing, in 64 bits so that the sum cannot overflow. With 3
    // columns and 4 rows, plates 1 to 12 become 13 to 24, or 13 to 20 when lastPosition is 20.
    const int64_t step = int64_t(matrix.Columns) * matrix.Rows;
    matrix.FirstPlate = int32_t(std::min<int64_t>(matrix.FirstPlate + step, INT32_MAX));
    matrix.LastPlate = int32_t(std::min<int64_t>(matrix.LastPlate + step, lastPosition));
}

QString TValentinConvert::BuildImageJob() {
    if (!Spooler || !CurrentJob || !PlateMatrix || !ScreenFactors || !CurrentJob->PlateObject())
        return QString();
    Spooler->Clear();
    const labels::ValentinHooks& hooks = labels::valentinHooks();
    // The maximum stays at least 1, so the range is valid even without pages.
    if (hooks.progressRange) hooks.progressRange(1, std::max(1, PageCount));
    const int32_t lastPosition = PlateMatrix->PlateCount;
    const QString diagnostics = labels::diagnosticFolder();
    QByteArray pcxBytes;
    QBuffer stream(&pcxBytes);
    stream.open(QIODevice::WriteOnly);
    for (int32_t page = 1; page <= PageCount; ++page) {
        renderPage(lastPosition);
        if (WorkBitmap.isNull()) return TPCXImage().SaveMonochromeToStream(stream); // the encoder's reason
        const QByteArray bmp = labels::bmpBytes(WorkBitmap);
        // Each page overwrites this file, as it does the diagnostic copies below, so the last page
        // is what remains.
        platform::writeByProduct(labels::programFolder() + QStringLiteral("/valentin.bmp"), bmp);
        TPCXImage pcx;
        pcx.Assign(WorkBitmap);
        // Only this page's image: the stream is emptied before it is written.
        pcxBytes.clear();
        // Clearing the array leaves the stream's position at the old end. Without the seek the
        // next image would not start at byte 0.
        stream.seek(0);
        // Pages already appended stay in the spooler's buffer here; PrintImageJob clears them.
        if (QString error = pcx.SaveMonochromeToStream(stream); !error.isEmpty()) return error;
        // A failed diagnostic copy does not stop the job.
        platform::writeByProduct(diagnostics + QStringLiteral("/testpcx.pcx"), pcxBytes);
        platform::writeByProduct(diagnostics + QStringLiteral("/testpcx.bmp"), bmp);
        // The order is fixed for each page: header, image, then the commands that print it, before
        // the next page's header.
        Spooler->AddString(labels::kImageHeader);
        Spooler->AddString(pcxBytes);
        if (hooks.progressPosition) hooks.progressPosition(page);
        Spooler->AddString(labels::pagePrintCommands());
    }
    return QString();
}

bool TValentinConvert::PrintImageJob() {
    // Asked before building, because BuildImageJob empties the buffer.
    if (!Spooler || Spooler->RefuseWhileSpooling()) return false;
    if (const QString error = BuildImageJob(); !error.isEmpty()) {
        // Drops the pages built before the failure, so that no partial job is left to be printed.
        Spooler->Clear();
        platform::showMessage(error, GetLanguageText(labels::kTextValentinCaption),
                              platform::PromptIcon::Error);
        return false;
    }
    // This is a view of the spooler's buffer, not a copy: nothing may be appended or cleared until
    // both files are written.
    const QByteArray job = Spooler->Bytes();
    platform::writeByProduct(labels::programFolder() + QStringLiteral("/valentin.txt"), job);
    platform::writeByProduct(labels::diagnosticFolder() + QStringLiteral("/valentin.txt"), job);
    return Spooler->PrintRaw();
}

bool TValentinConvert::sendDocument(const QByteArray& document) {
    if (!Spooler || Spooler->RefuseWhileSpooling()) return false;
    // Whatever the buffer held is lost, and the document stays in it after printing.
    Spooler->Clear();
    Spooler->AddString(document);
    return Spooler->PrintRaw();
}

bool TValentinConvert::CutLabel() {
    return sendDocument(labels::frameCommandLine(labels::kCutCommand));
}

bool TValentinConvert::PrintTestPage() {
    return sendDocument(labels::frameCommandLine(labels::kTestPageCommand));
}

bool TValentinConvert::FormFeed() {
    return sendDocument(labels::frameCommandLine(labels::kFeedCommand));
}

bool TValentinConvert::MeasureLabel() {
    return sendDocument(labels::frameCommandLine(labels::kMeasureLabelCommand));
}

bool TValentinConvert::WarmStart() {
    return sendDocument(labels::frameCommandLine(labels::kWarmStartCommand));
}

bool TValentinConvert::FeedAndCut(int n) {
    // All pairs travel as one document: n = 2 gives feed, cut, feed, cut.
    return sendDocument(labels::feedAndCutDocument(n));
}
