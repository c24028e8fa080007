#pragma once
// What the model reads of higher or neighbouring parts of the program. The
// program options and the main window install the real sources at start;
// until then (and in tests) the factory values answer.
#include <QString>
#include <cstdint>
#include <functional>

namespace model {

struct ModelHooks {
    std::function<QString()> divString;       // option DIVSTRING, the divider of new objects
    std::function<uint32_t()> noEngraveColor; // option [COLOR] NOENGRAVE
    std::function<uint32_t()> breachColor;    // option [COLOR] BREACH
    std::function<uint32_t()> substrateColor; // option [COLOR] SUBSTRATE
    std::function<QString()> unitFormat;      // number format of the unit system ("0.00", "0.000")
    std::function<bool()> zoomStackInUse;     // the drawing surface holds a zoomed view
};

// Replaces the installed sources; an empty member falls back to the factory value.
void installModelHooks(ModelHooks hooks);
const ModelHooks& modelHooks();

QString optionDivString();
uint32_t optionNoEngraveColor();
uint32_t optionBreachColor();
uint32_t optionSubstrateColor();
// Without a source: "0.000" for a current job in inches, else "0.00".
QString unitNumberFormat();
bool zoomStackInUse();

} // namespace model
