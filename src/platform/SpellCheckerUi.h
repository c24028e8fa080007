#pragma once
// The settings of a form's spell checker that follow the program's language.
#include <cstdint>

// The languages of a spell checker's own dialogs, by the values the
// spell-checking package gives them.
enum TSpellLanguageType : uint8_t {
    ltEnglish = 0,
    ltSwedish = 1,
    ltGerman = 4,
    ltDutch = 8,
    ltPolish = 10,
    ltFrench = 12,
};

namespace platform {

struct SpellCheckerUi {
    TSpellLanguageType UILanguage = ltEnglish;
};

} // namespace platform
