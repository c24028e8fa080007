#pragma once
// Qt's own dialogs (file choosers, the print dialog, the buttons of message
// boxes) speak the program's language: Qt's translations of the language
// chosen, from Qt's translations folder; where the system has none, the
// program's own table of Qt's texts ("SWEDISH_QT.INI" in the program folder).
#include <QString>

namespace language {

// The Qt locale name of a language index ("de" for German); empty outside 0..7.
QString qtLocaleName(int index);

// The program's own table of Qt's texts for the language index; empty when none ships.
QString ownQtTranslationFile(int index);

// Replaces Qt's translation by the one of the language index: the system's,
// else the program's own table. English, and a language neither has, leave
// Qt's own English texts. False when a translation was wanted but not found.
bool loadQtTranslations(int index);
// The same at a change of language, Qt's widgets told at once.
void applyQtTranslations(int index);

} // namespace language
