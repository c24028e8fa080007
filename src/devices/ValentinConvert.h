#pragma once
// Label output for Carl Valentin label printers (KT2, KT3): every page of the
// plate matrix rendered into a 1-bit bitmap and downloaded as a PCX image with
// the commands that print it, and the printer's one-command jobs. Every job
// is one raw document through the output spooler to the job's printer.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

namespace labels {

// A command between SOH (0x01) and ETB (0x17).
QByteArray frameCommand(const QByteArray& text);
// The same with CR LF after it, as files and bitmap jobs send it.
QByteArray frameCommandLine(const QByteArray& text);

// The image download header; it carries neither size nor length.
inline const QByteArray kImageHeader = QByteArrayLiteral("\x01"
                                                         "AX0000014240050001"
                                                         "\x17");
// The three commands that print a downloaded image, shorter than the others as the printer takes them.
inline const QByteArray kPrintImage1 = QByteArrayLiteral("FBAA--r0");
inline const QByteArray kPrintImage2 = QByteArrayLiteral("FBBA--r00001");
inline const QByteArray kPrintImage3 = QByteArrayLiteral("FBC---r");
inline const QByteArray kCutCommand = QByteArrayLiteral("FCDD--r1-------");
inline const QByteArray kTestPageCommand = QByteArrayLiteral("FF----r--------");
inline const QByteArray kFeedCommand = QByteArrayLiteral("FE----r--------");
inline const QByteArray kMeasureLabelCommand = QByteArrayLiteral("FCB---r--------");
inline const QByteArray kWarmStartCommand = QByteArrayLiteral("FCDW--r1-------");

// n pairs feed, cut; nothing for n <= 0.
QByteArray feedAndCutDocument(int n);
// The bytes that follow a page's header and image: its three print commands.
QByteArray pagePrintCommands();

// A page drawn in colour as the printer's bitmap: 1 bit a pixel, a set bit
// white (lighter than half grey), the spare bits of each line white.
QImage toPrinterBitmap(const QImage& page);
// Printer pixels per 1/100 mm for a printer of dpi dots per inch.
double printerScale(int dpi);
// The bitmap of a plate of width x height (1/100 mm) at that scale, rounded half to even.
QSize pageBitmapSize(double scale, int32_t width, int32_t height);

// The light-barrier value as the printer takes it: three digits, left-padded
// with zeros; an empty value stays empty.
QByteArray lightBarrierValue(const QString& value);
// The two lines of a light-barrier command: the value line, and the value
// line followed by command (test page or label measuring), each framed.
QList<QByteArray> lightBarrierLines(const QByteArray& value, const QByteArray& command);

// What an image job reports to the window: the progress bar's range and position.
struct ValentinHooks {
    std::function<void(int minimum, int maximum)> progressRange;
    std::function<void(int position)> progressPosition;
};
ValentinHooks& valentinHooks();

// "valentin.bmp" and "valentin.txt" in the program folder, and the
// diagnostic copies in the mapped "C:\temp".
QString valentinBitmapPath();
QString valentinTextPath();
QString diagnosticFolder();

constexpr uint32_t kTextValentinCaption = 42903;

} // namespace labels

class TValentinConvert {
  public:
    TValentinConvert();

    // The page rendered last, 1 bit a pixel, a set bit white.
    QImage WorkBitmap;
    // Matrix pages of the next image job.
    int32_t PageCount = 0;

    // Appends the framed command, with CR LF, to the spooler's buffer.
    void SendCommand(const QByteArray& text);
    // Empties the spooler's buffer and fills it with the image job of all
    // pages; on failure the reason (nothing more is added).
    QString BuildImageJob();
    // Builds the job, writes its files and prints the buffer as one raw
    // document; false (after a message) when it was not built or not delivered.
    bool PrintImageJob();

    // One-command jobs, each its own raw document; false when not delivered.
    bool CutLabel();
    bool PrintTestPage();
    bool FormFeed();
    bool MeasureLabel();
    bool WarmStart();
    bool FeedAndCut(int n);

  private:
    // Renders the matrix page into the work bitmap at the printer's scale and
    // moves the page on, its last plate never past lastPosition.
    void renderPage(int32_t lastPosition);
    bool sendDocument(const QByteArray& document);
};

// The one converter of the run; null until created.
extern TValentinConvert* ValentinConverter;

namespace labels {
TValentinConvert& createValentinConverter();
void destroyValentinConverter();
} // namespace labels
