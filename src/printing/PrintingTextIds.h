/*
 * Numbers for looking up the printer windows' texts: 178 and 179 are the shared buttons, while
 * 28000, 29000 and 36250 each start one window's block with its caption.
 */
#pragma once
// Language text ids of the printer windows.
#include <cstdint>

namespace printing {
constexpr uint32_t kTextOk = 178;
constexpr uint32_t kTextCancel = 179;
constexpr uint32_t kTextCabExtrasCaption = 28000;
constexpr uint32_t kTextCabUseBorderCorrection = 28001;
constexpr uint32_t kTextSpecPrinterCaption = 29000;
constexpr uint32_t kTextSpecSendPaperSize = 29001;
constexpr uint32_t kTextSpecCabFunctions = 29002;
constexpr uint32_t kTextOffsetCaption = 36250;
constexpr uint32_t kTextOffsetReset = 36251;
constexpr uint32_t kTextOffsetHorizontal = 36252;
constexpr uint32_t kTextOffsetVertical = 36253;
} // namespace printing
