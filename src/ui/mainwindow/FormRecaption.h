#pragma once
// The re-captioning of every form when the language changes: one routine
// per form, run in a fixed order, the message texts reloaded at their place.
#include <functional>
#include <vector>

#include "platform/SpellCheckerUi.h"

namespace ui {

struct RecaptionRoutine {
    const char* form;
    // Captions every form of that kind that exists. Empty for forms made anew
    // for each showing, which take their texts when they are made.
    std::function<void()> run;
};

// The routines in the order the language change runs them.
const std::vector<RecaptionRoutine>& recaptionRoutines();
void recaptionForms();

// The language of the spell checkers' own dialogs, on every form that checks spelling.
void setSpellUiLanguage(TSpellLanguageType language);

} // namespace ui
