/*
 * Looks up the PDF module's interface once for the whole program, and opens named PDFs by reading
 * their bytes first and handing those to the module.
 */
#include "platform/PdfModule.h"

#include "platform/Modules.h"
#include "platform/NamedFiles.h"

namespace platform {

const PdfModule* pdfModule() {
    // A failed lookup is kept as well: null stays the answer for the rest of the run.
    static const PdfModule* const module = [] {
        using Entry = decltype(&quorvelPdfModule);
        const auto entry = reinterpret_cast<Entry>(moduleSymbol("quorvel-pdf.so", "quorvelPdfModule"));
        return entry ? entry() : nullptr;
    }();
    return module;
}

std::unique_ptr<PdfDocument> openNamedPdf(const QString& path) {
    const PdfModule* module = pdfModule();
    const std::optional<QByteArray> bytes = module ? readNamedFile(path, limits::kDrawing) : std::nullopt;
    return bytes ? module->openData(*bytes) : nullptr;
}

} // namespace platform
