#pragma once
// The rules of the KT2 tab's light-barrier panel: which value is sent, the
// two command lines of its test page and label measuring, and the value
// taken into the job's printer settings. Only a KT printer is sent anything.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace ui {

enum class LightBarrierSource : uint8_t { None, Material, Manual };

struct LightBarrierChoice {
    LightBarrierSource source = LightBarrierSource::None;
    QString manualText; // the edit's text
};

constexpr uint32_t kTextNotAKTPrinter = 42900;
constexpr uint32_t kTextWrongPrinterCaption = 42901;
constexpr uint32_t kTextLightBarrierRange = 42902;

// The value the choice names: the material's recommendation (none while it
// is -1), the typed whole number 0..255, or none. A typed text that is no
// such number is refused with a message (nullopt).
std::optional<std::optional<int>> lightBarrierChoiceValue(const LightBarrierChoice& choice);
// The value as sent: three digits, empty for none.
QByteArray lightBarrierText(std::optional<int> value);

// True when the job's printer is a KT printer; otherwise the wrong-printer message.
bool checkKTPrinter();

// "Testseite drucken" and "Etikett einmessen": the value line and the value
// line with the test page or measuring command, as the document
// "Lichtschranke"; false when refused or not delivered.
bool sendLightBarrierTestPage(const LightBarrierChoice& choice);
bool sendLightBarrierMeasureLabel(const LightBarrierChoice& choice);
// "In Treiber übernehmen": the value into the job's printer settings; the
// value written, or nullopt when nothing was.
std::optional<int> takeLightBarrierIntoDriver(const LightBarrierChoice& choice);

} // namespace ui
