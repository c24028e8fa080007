#pragma once
// One A4 page of a filled-in form, drawn with QPdfWriter in millimetres from
// the top-left corner, and laid over the first page of a PDF background with
// qpdf. The order sheet and the project sheet's order form both draw with it.
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;

namespace printing {

class FormPage {
  public:
    static constexpr double kWidth = 210.0; // A4, millimetres
    static constexpr double kHeight = 297.0;
    static constexpr int kResolution = 1200; // dots per inch of the drawn page

    // The page is open for drawing from here; texts use the family given.
    explicit FormPage(const QString& fontFamily);
    ~FormPage();
    FormPage(const FormPage&) = delete;
    FormPage& operator=(const FormPage&) = delete;

    static double dots(double mm) { return mm * kResolution / 25.4; }
    QPainter& painter() { return *painter_; }
    // Black text of size points with its baseline at x, y millimetres.
    void drawText(double x, double y, double size, const QString& text);
    // Ends the page. With a background PDF that can be read, the page is
    // stamped onto its first page (made A4, lower-left corner kept);
    // otherwise the plain page is given.
    QByteArray finish(const QString& backgroundPdf = QString());

  private:
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
};

// The one-page PDF page stamped onto the first page of the PDF file at
// background (made A4, lower-left corner kept); empty when either cannot be read.
QByteArray stampOntoA4(const QString& background, const QByteArray& page);

} // namespace printing
