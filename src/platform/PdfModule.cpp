#include "platform/PdfModule.h"

#include "platform/Modules.h"

namespace platform {

const PdfModule* pdfModule() {
    static const PdfModule* const module = [] {
        using Entry = decltype(&quorvelPdfModule);
        const auto entry = reinterpret_cast<Entry>(moduleSymbol("quorvel-pdf.so", "quorvelPdfModule"));
        return entry ? entry() : nullptr;
    }();
    return module;
}

} // namespace platform
