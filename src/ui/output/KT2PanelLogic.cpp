/*
 * Turns a light-barrier choice into raw command lines for a label printer or into a value in the
 * job's printer settings. The sending and driver actions check the printer first, then resolve the
 * choice through lightBarrierChoiceValue. Its nested optional keeps two cases apart: an empty
 * outer value means the typed text was refused, an empty inner one means there is no value to
 * send.
 */
#include "ui/output/KT2PanelLogic.h"

#include "core/Numbers.h"
#include "devices/ValentinConvert.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "platform/RawPrinter.h"
#include "printing/JobPrinter.h"
#include "printing/SheetLayoutRules.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace ui {

namespace {

// Anything outside 0..255 counts as no recommendation, not just -1: 80 gives 80, 300 gives none,
// and so does a missing ProgramOptions.
std::optional<int> materialValue() {
    const int32_t v = ProgramOptions ? ProgramOptions->MaterialLightBarrier : -1;
    if (v < 0 || v > 255) return std::nullopt;
    return v;
}

bool sendLines(const LightBarrierChoice& choice, const QByteArray& command) {
    if (!checkKTPrinter()) return false;
    const auto value = lightBarrierChoiceValue(choice);
    // Only a refused text stops here; a choice without a value still sends its command, with an
    // empty value text.
    if (!value) return false;
    return PrintRawLines(labels::lightBarrierLines(lightBarrierText(*value), command),
                         QStringLiteral("Lichtschranke"));
}

} // namespace

std::optional<std::optional<int>> lightBarrierChoiceValue(const LightBarrierChoice& choice) {
    switch (choice.source) {
    case LightBarrierSource::None:
        return std::optional<int>();
    case LightBarrierSource::Material:
        // Wrapped into a filled outer optional, so a material without a recommendation is "no
        // value" and not a refusal.
        return materialValue();
    case LightBarrierSource::Manual:
        break;
    }
    const std::optional<int> typed = core::parseInteger(choice.manualText.trimmed());
    if (typed && *typed >= 0 && *typed <= 255) return typed;
    platform::showMessage(GetLanguageText(kTextLightBarrierRange),
                          GetLanguageText(labels::kTextValentinCaption), platform::PromptIcon::Warning);
    return std::nullopt;
}

QByteArray lightBarrierText(std::optional<int> value) {
    return value ? labels::lightBarrierValue(QString::number(*value)) : QByteArray();
}

bool checkKTPrinter() {
    if (IsKTLabelPrinter()) return true;
    platform::showMessage(GetLanguageText(kTextNotAKTPrinter), GetLanguageText(kTextWrongPrinterCaption),
                          platform::PromptIcon::Warning);
    return false;
}

bool sendLightBarrierTestPage(const LightBarrierChoice& choice) {
    return sendLines(choice, labels::kTestPageCommand);
}

bool sendLightBarrierMeasureLabel(const LightBarrierChoice& choice) {
    return sendLines(choice, labels::kMeasureLabelCommand);
}

std::optional<int> takeLightBarrierIntoDriver(const LightBarrierChoice& choice) {
    if (!checkKTPrinter()) return std::nullopt;
    // Has to run before the choice is resolved, since materialValue takes its number from
    // ProgramOptions.
    if (choice.source == LightBarrierSource::Material) ReadMaterialLightBarrier();
    if (choice.source == LightBarrierSource::None) return std::nullopt;
    const auto value = lightBarrierChoiceValue(choice);
    // Outer empty is a refused text, inner empty a material without a recommendation; either way
    // the settings stay unwritten.
    if (!value || !*value) return std::nullopt;
    // The cast loses nothing, as both sources have been limited to 0..255.
    if (!printing::SetLightBarrierValue(uint8_t(**value))) return std::nullopt;
    ApplyJobPrinterSettings();
    return **value;
}

} // namespace ui
