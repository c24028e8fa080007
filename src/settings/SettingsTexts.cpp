/*
 * Looks up the texts that the settings show. text() asks the language file first and turns to the
 * German table in fallback() when the answer is empty. Neither function keeps state, so each call
 * reflects what GetLanguageText() returns at that moment.
 */
#include "settings/SettingsTexts.h"

#include "language/LanguageText.h"

namespace settings {

namespace {
// The literals contain umlauts and are decoded as UTF-8 by text(). A new id needs a case here as
// well, otherwise it shows as blank wherever the language file lacks it.
const char* fallback(uint32_t id) {
    switch (id) {
    case TextSaveChangedJob:
        return "Das Schild wurde geändert. Änderungen speichern?";
    case TextMessageCaption:
        return "Meldung";
    case TextStandard:
        return "Standard";
    case TextFree:
        return "frei";
    case TextOptionsSaved:
        return "Die Einstellungen wurden als Standard gespeichert.";
    case TextOptionsNotSaved:
        return "Die Einstellungen konnten nicht gespeichert werden:";
    case TextNoUserFolder:
        return "Der Zugriff auf das Benutzerverzeichnis ist nicht möglich - das Programmverzeichnis wurde "
               "übernommen!";
    case TextFolderCaption:
        return "Verzeichnis";
    case TextResetQuestion:
        return "Sollen die Einstellung auf Werkseinstellungen zurückgesetzt werden?";
    case TextResetCaption:
        return "Einstellungen rücksetzten";
    case TextResetProgramSettings:
        return "Sollen die Programmeinstellungen auf Werkseinstellungen zurückgesetzt werden?";
    case TextResetMaterial:
        return "Sollen die Materialeinstellungen auf Werkseinstellungen zurückgesetzt werden?";
    case TextResetRestart:
        return "Zur Wiederherstellung der Einstellungen muss das Programm neu gestartet werden!";
    // Placeholders such as %1 are returned unfilled, here and in TextCountCapped.
    case TextMachineMenuItem:
        return "%1 [%2] mit %3 an %4";
    case TextMachineToFile:
        return "Datei";
    case TextMachineToNetwork:
        return "Netzwerk";
    case TextFactoryFileMissing:
        return "Die Werkseinstellungen wurden nicht gefunden:";
    case TextCountCapped:
        return "Der Eintrag %1 in \"%2\" nennt %3 Einträge; nur die ersten %4 werden gelesen.";
    default:
        return "";
    }
}
} // namespace

// An id unknown to both sources gives an empty string.
QString text(uint32_t id) {
    QString t = GetLanguageText(id);
    return t.isEmpty() ? QString::fromUtf8(fallback(id)) : t;
}

} // namespace settings
