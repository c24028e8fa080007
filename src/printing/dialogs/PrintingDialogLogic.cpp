/*
 * Selects the printer for the proof print, prints, and restores the earlier selection. show() has
 * to come first, because ok() and cancel() give back the index it notes. A refused size returns
 * before that, so the open dialog keeps its printer.
 */
#include "printing/dialogs/PrintingDialogLogic.h"

#include "core/Numbers.h"
#include "language/LanguageText.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "texttable/Globals.h"

namespace printing {

void PrintingDialogLogic::show() {
    platform::PrinterObject& printers = platform::printerObject();
    rememberedIndex_ = printers.printerIndex();
    const int standard = printers.indexOf(platform::defaultPrinterName());
    if (standard >= 0) printers.setPrinterIndex(standard);
}

QString PrintingDialogLogic::printerName() const {
    return platform::printerObject().printerName();
}

bool PrintingDialogLogic::ok(const QString& sizeText, bool landscape) {
    printed_ = false;
    if (!core::parseInteger(sizeText.trimmed())) {
        platform::showMessage(GetLanguageText(kTextProofSizeNotWhole).arg(sizeText),
                              GetLanguageText(kTextProofCaption), platform::PromptIcon::Warning);
        return false;
    }
    {
        // The block ends the flag before the printer changes back and a message may appear.
        const render::FlagGuard real(RealOutputRunning, true);
        printed_ = PrintJob(landscape);
    }
    restorePrinter();
    if (printed_) tellPrintoutFile();
    return true;
}

void PrintingDialogLogic::cancel() {
    restorePrinter();
}

void PrintingDialogLogic::restorePrinter() {
    platform::PrinterObject& printers = platform::printerObject();
    // -1 means that show() has not run, so there is nothing to give back.
    if (rememberedIndex_ >= 0 && rememberedIndex_ != printers.printerIndex())
        printers.setPrinterIndex(rememberedIndex_);
}

} // namespace printing
