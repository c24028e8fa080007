#pragma once
// Text lines between logical order (as typed) and visual order (as stored,
// drawn and engraved): runs of one script stay in their sequence, Hebrew runs
// are reversed, Arabic runs shaped and reversed. The divider that joins the
// lines of a multi-line text is never part of a run and passes unchanged.
#include <QString>
#include <cstdint>

// 3 Hebrew, 2 Arabic, 1 everything else.
int ScriptClassOf(char16_t c);

struct TScriptRun {
    QString Run;
    int ScriptClass = 0; // 0: nothing above U+0020 in the run
    int Position = 0;    // code units consumed after this run
};

// The run that starts after `position` consumed code units.
TScriptRun NextScriptRun(const QString& text, int position, const QString& divider);

// With the divider of the program options.
QString TextToVisualOrder(const QString& text);
QString TextFromVisualOrder(const QString& text);
QString TextToVisualOrder(const QString& text, const QString& divider);
QString TextFromVisualOrder(const QString& text, const QString& divider);

namespace render {
// The divider of the program options ([PROGRAM] DIVSTRING).
QString currentTextDivider();
} // namespace render
