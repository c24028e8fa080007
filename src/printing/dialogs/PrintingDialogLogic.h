#pragma once
// The rules of the proof-print dialog ("Drucken"): the printer it starts on,
// the check of its size field and the printer selection given back on closing.
#include <QString>
#include <cstdint>

namespace printing {

constexpr uint32_t kTextProofCaption = 3501;
constexpr uint32_t kTextProofCopies = 3502;
constexpr uint32_t kTextProofSetup = 3503;
constexpr uint32_t kTextProofCopyCount = 3504;
constexpr uint32_t kTextProofGeneral = 3505;
constexpr uint32_t kTextProofPrinter = 3506;
constexpr uint32_t kTextProofPrinterName = 3507;
constexpr uint32_t kTextProofSizes = 3508;
constexpr uint32_t kTextProofOutputSize = 3509;
constexpr uint32_t kTextProofPercent = 3510;
constexpr uint32_t kTextProofCentre = 3511;
constexpr uint32_t kTextProofFit = 3512;
constexpr uint32_t kTextProofLandscape = 42966;
constexpr uint32_t kTextProofWholeJob = 42967;
constexpr uint32_t kTextProofPrintLayout = 42968;
constexpr uint32_t kTextProofSizeNotWhole = 42481;

class PrintingDialogLogic {
  public:
    // Remembers the selected printer, then selects the default printer.
    void show();
    // Name of the printer that will print.
    QString printerName() const;
    // Checks the size text before anything is touched (a message and false
    // when it is no whole number, the dialog stays open); otherwise prints the
    // range and gives the remembered printer back. True when the dialog closes.
    bool ok(const QString& sizeText, bool landscape);
    // Gives the remembered printer back.
    void cancel();
    // Whether the last OK printed every page.
    bool printed() const { return printed_; }

  private:
    void restorePrinter();
    int rememberedIndex_ = -1;
    bool printed_ = false;
};

} // namespace printing
