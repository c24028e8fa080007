#include "render/letters/IntlTextSupport.h"

#include "model/ModelHooks.h"
#include "render/letters/ArabicTextSupport.h"
#include "render/letters/HebrewTextSupport.h"

namespace {

constexpr int kClassNone = 0;
constexpr int kClassOther = 1;
constexpr int kClassArabic = 2;
constexpr int kClassHebrew = 3;

bool isBlank(char16_t c) {
    return c <= 0x20;
}

// The class that decides whether a blank at index i stays in the run: that of
// the next non-blank before the limit (past it, as past the end: other). Looking
// past further blanks keeps two blanks between right-to-left words inside the
// run, so the words are neither merged nor swapped.
int classAfterBlank(const QString& text, int i, int limit) {
    const int next = i + 1;
    if (next >= text.size()) return kClassOther;
    if (!isBlank(text[next].unicode())) return ScriptClassOf(text[next].unicode());
    for (int j = next + 1; j <= limit && j < text.size(); ++j)
        if (!isBlank(text[j].unicode())) return ScriptClassOf(text[j].unicode());
    return kClassOther;
}

QString convert(const QString& text, const QString& divider, bool toVisual) {
    QString result;
    if (text.isEmpty()) return result;
    result.reserve(text.size());
    int position = 0;
    while (position < text.size()) {
        const TScriptRun run = NextScriptRun(text, position, divider);
        if (run.Position <= position) { // cannot happen; never loop forever
            result += text.mid(position);
            break;
        }
        switch (run.ScriptClass) {
        case kClassArabic:
            result += ConvertArabicRun(run.Run, toVisual);
            break;
        case kClassHebrew:
            result += ConvertHebrewRun(run.Run);
            break;
        default:
            result += run.Run;
            break;
        }
        position = run.Position;
    }
    return result;
}

} // namespace

int ScriptClassOf(char16_t c) {
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return kClassHebrew;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
        return kClassArabic;
    return kClassOther;
}

TScriptRun NextScriptRun(const QString& text, int position, const QString& divider) {
    TScriptRun result;
    result.Position = position;
    const int length = int(text.size());
    if (position >= length) return result;

    // 0-based index of the run's last possible code unit.
    int limit = length - 1;
    if (!divider.isEmpty() && text.size() > divider.size()) {
        const int p = int(text.indexOf(divider, position));
        if (p == position) {
            result.Run = divider;
            result.Position = position + int(divider.size());
            return result;
        }
        if (p > position) limit = p - 1;
    }

    int runClass = kClassNone;
    int currentClass = kClassNone;
    for (int i = position; i <= limit; ++i) {
        const char16_t c = text[i].unicode();
        if (isBlank(c)) {
            if (currentClass != kClassNone && classAfterBlank(text, i, limit) != currentClass) {
                result.Position = i;
                break;
            }
        } else {
            const int k = ScriptClassOf(c);
            if (runClass == kClassNone) runClass = k;
            if (k == runClass) {
                currentClass = k;
            } else if (runClass == kClassHebrew && k == kClassOther) {
                // Latin, digits and punctuation written onto a Hebrew word go with it.
            } else {
                result.Position = i;
                break;
            }
        }
        result.Run += QChar(c);
        result.Position = i + 1;
    }
    result.ScriptClass = runClass;
    return result;
}

QString TextToVisualOrder(const QString& text, const QString& divider) {
    return convert(text, divider, true);
}
QString TextFromVisualOrder(const QString& text, const QString& divider) {
    return convert(text, divider, false);
}
QString TextToVisualOrder(const QString& text) {
    return TextToVisualOrder(text, render::currentTextDivider());
}
QString TextFromVisualOrder(const QString& text) {
    return TextFromVisualOrder(text, render::currentTextDivider());
}

namespace render {
QString currentTextDivider() {
    return QStringLiteral(" | ");
}
} // namespace render
