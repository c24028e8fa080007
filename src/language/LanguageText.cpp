#include "language/LanguageText.h"

// Placeholder until the language service lands: no texts yet.
QString GetLanguageText(uint32_t) {
    return QString();
}
void LoadLanguageFiles() {}
