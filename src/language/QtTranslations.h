#pragma once
// Qt's own dialogs (file choosers, the print dialog, the buttons of message
// boxes) speak the program's language: Qt's translations of the language
// chosen, from Qt's translations folder.
#include <QString>

namespace language {

// The Qt locale name of a language index ("de" for German); empty outside 0..7.
QString qtLocaleName(int index);

// Replaces Qt's translation by the one of the language index. English, and a
// language Qt ships no translation for, leave Qt's own English texts. False
// when a translation was wanted but not found.
bool loadQtTranslations(int index);
// The same at a change of language, Qt's widgets told at once.
void applyQtTranslations(int index);

} // namespace language
