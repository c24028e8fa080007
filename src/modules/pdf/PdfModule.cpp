// The module "quorvel-pdf.so": Poppler and qpdf behind platform::PdfModule.
// Only quorvelPdfModule is exported: the module is built with hidden symbols.
#include "platform/PdfModule.h"

#include <poppler/qt6/poppler-qt6.h>

#include "modules/pdf/PdfStamp.h"

namespace pdfmodule {

namespace {

// Owns the Poppler document and fetches a page anew for each call, so no page outlives the
// document it came from.
class PopplerDocument final : public platform::PdfDocument {
  public:
    explicit PopplerDocument(std::unique_ptr<Poppler::Document> document) : document_(std::move(document)) {}

    int pageCount() const override { return document_->numPages(); }

    QSizeF pageSize(int index) const override {
        const std::unique_ptr<Poppler::Page> page = document_->page(index);
        // The default QSizeF is invalid, which tells a page that could not be loaded from a real
        // size.
        return page ? page->pageSizeF() : QSizeF();
    }

    QImage render(int index, double dpiX, double dpiY, const QRect& part) const override {
        const std::unique_ptr<Poppler::Page> page = document_->page(index);
        if (!page) return {};
        // A default QRect is not valid and so asks for the whole page. A valid one is in pixels at
        // the given resolution, not in points.
        if (!part.isValid()) return page->renderToImage(dpiX, dpiY);
        return page->renderToImage(dpiX, dpiY, part.x(), part.y(), part.width(), part.height());
    }

  private:
    std::unique_ptr<Poppler::Document> document_;
};

class Module final : public platform::PdfModule {
  public:
    std::unique_ptr<platform::PdfDocument> open(const QString& path) const override {
        return opened(Poppler::Document::load(path));
    }

    std::unique_ptr<platform::PdfDocument> openData(const QByteArray& bytes) const override {
        return opened(Poppler::Document::loadFromData(bytes));
    }

    static std::unique_ptr<platform::PdfDocument> opened(std::unique_ptr<Poppler::Document> document) {
        // Files that still need a password or have no page are refused here, so a document handed
        // out has at least one page.
        if (!document || document->isLocked() || document->numPages() < 1) return nullptr;
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        return std::make_unique<PopplerDocument>(std::move(document));
    }

    std::string stampOnto(const std::string& backgroundPath, const std::string& page, double pageWidth,
                          double pageHeight) const override {
        // The namespace is required: a bare stampOnto would find this method and call itself
        // without end.
        return pdfmodule::stampOnto(backgroundPath, page, pageWidth, pageHeight);
    }
};

} // namespace

} // namespace pdfmodule

// C linkage keeps the exported name unmangled for lookup by name. The module is built on the first
// call and shared afterwards; callers must not delete it.
extern "C" const platform::PdfModule* quorvelPdfModule() {
    static const pdfmodule::Module module;
    return &module;
}
