#pragma once
// Reading, showing and rewriting existing PDF files: Poppler and qpdf, in the
// module "quorvel-pdf.so" loaded at the first call (see platform/Modules.h).
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <memory>
#include <string>

namespace platform {

// An opened PDF file whose pages are drawn with their text and lines smoothed.
class PdfDocument {
  public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    // The page's size in points; empty when there is no such page.
    virtual QSizeF pageSize(int index) const = 0;
    // The page drawn at the resolution given; with a valid part, only those
    // pixels. A null picture when the page cannot be drawn.
    virtual QImage render(int index, double dpiX, double dpiY, const QRect& part = QRect()) const = 0;
};

class PdfModule {
  public:
    // Null when the file cannot be read, is locked or has no page.
    virtual std::unique_ptr<PdfDocument> open(const QString& path) const = 0;

    // The one-page PDF "page" stamped onto the first page of the PDF file at
    // backgroundPath, which becomes pageWidth x pageHeight points with its
    // lower-left corner kept; empty when either cannot be read.
    virtual std::string stampOnto(const std::string& backgroundPath, const std::string& page, double pageWidth,
                                  double pageHeight) const = 0;
    // The same as open for the bytes of a file already read.
    virtual std::unique_ptr<PdfDocument> openData(const QByteArray& bytes) const = 0;

  protected:
    ~PdfModule() = default;
};

// The module, loaded at the first call; null when it cannot be loaded.
const PdfModule* pdfModule();
// A PDF file that a user or a setting names, read through the named-file reader; null as open.
std::unique_ptr<PdfDocument> openNamedPdf(const QString& path);

} // namespace platform

// The module's one exported entry.
extern "C" __attribute__((visibility("default"))) const platform::PdfModule* quorvelPdfModule();
