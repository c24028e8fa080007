#pragma once
// Every caption and message is fetched by its text id from the language files.
#include <QString>
#include <cstdint>

// The text of id in the chosen language, else in English, else empty.
QString GetLanguageText(uint32_t id);
// Opens the readers of the chosen language and of English anew.
void LoadLanguageFiles();
