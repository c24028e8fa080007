#pragma once
// Every caption and message is fetched by its text id from the language files.
#include <QString>
#include <QStringList>
#include <cstdint>

// The text of id in the chosen language, else in English, else empty. With
// "INDEX" as the first command-line argument the text carries "(id) " in front.
// A lookup before the first LoadLanguageFiles loads the files first.
QString GetLanguageText(uint32_t id);
// Opens the readers of the chosen language and of English anew.
void LoadLanguageFiles();

namespace language {

constexpr int kEnglish = 0;
constexpr int kGerman = 1;
constexpr int kDutch = 2;
constexpr int kPolish = 3;
constexpr int kFrench = 4;
constexpr int kItalian = 5;
constexpr int kSwedish = 6;
constexpr int kDanish = 7;
constexpr int kLanguageCount = 8;

// The language index, the program option LANGUAGE (0 English, 1 German, 2 Dutch,
// 3 Polish, 4 French, 5 Italian, 6 Swedish, 7 Danish); German until set. Takes effect at the next
// LoadLanguageFiles. Any other value leaves only the English file.
void setLanguageIndex(int index);
int languageIndex();
// "GERMAN.INI" for 1 and so on; empty outside 0..7.
QString languageFileName(int index);

// The program's command-line arguments without the program name; the first
// one decides the diagnostic mode. None until set.
void setCommandLineArguments(const QStringList& arguments);
bool diagnosticMode();

// Back to the state at program start: German, no arguments, no files read.
void resetLanguageService();

} // namespace language
