// Draws the first page of one PDF over the first page of another and returns the whole resulting
// document as bytes held in memory. The overlay page becomes a form XObject copied into the
// background document, entered in the target page's resources and invoked from content appended to
// that page. A std::exception at any step, the final write included, ends in an empty string. The
// macro has to precede the qpdf headers, which read it.
#define POINTERHOLDER_TRANSITION 4
#include "modules/pdf/PdfStamp.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace pdfmodule {

std::string stampOnto(const std::string& backgroundPath, const std::string& page, double pageWidth,
                      double pageHeight) {
    try {
        QPDF base;
        base.setSuppressWarnings(true);
        base.processFile(backgroundPath.c_str());
        QPDF overlay;
        overlay.setSuppressWarnings(true);
        overlay.processMemoryFile("order sheet", page.data(), page.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(base).getAllPages();
        std::vector<QPDFPageObjectHelper> drawn = QPDFPageDocumentHelper(overlay).getAllPages();
        if (pages.empty() || drawn.empty()) return {};
        QPDFPageObjectHelper target = pages.front();
        // The form belongs to the overlay document, so base may refer to it only through a copy of
        // its own.
        QPDFObjectHandle form = base.copyForeignObject(drawn.front().getFormXObjectForPage());
        const QPDFObjectHandle::Rectangle box = target.getMediaBox().getArrayAsRectangle();
        // A box starting at (10, 20) with a page of 595 x 842 becomes 10 20 605 862.
        const QPDFObjectHandle::Rectangle sized(box.llx, box.lly, box.llx + pageWidth, box.lly + pageHeight);
        QPDFObjectHandle object = target.getObjectHandle();
        object.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(sized));
        // A crop box kept from the old size would still cut the visible area.
        object.removeKey("/CropBox");
        QPDFObjectHandle resources = object.getKey("/Resources");
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            object.replaceKey("/Resources", resources);
        }
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        }
        int suffix = 0;
        // Counts up from /Order0 until the name is unused in the page's resources, so no existing
        // entry is replaced.
        const std::string name = resources.getUniqueResourceName("/Order", suffix);
        xobjects.replaceKey(name, form);
        // The flags undo the target page's own rotation and scaling, and forbid shrinking or
        // enlarging the form to fit.
        const std::string place = target.placeFormXObject(form, name, sized, true, false, false);
        // The background's own graphics state must not reach the stamped page.
        target.addPageContents(QPDFObjectHandle::newStream(&base, "q\n"), true);
        target.addPageContents(QPDFObjectHandle::newStream(&base, "\nQ\nq\n" + place + "\nQ\n"), false);
        QPDFWriter writer(base);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace pdfmodule
