#pragma once
// What was said in another language: a window that keeps lines made before a
// change of language shows them anew in the chosen one.
#include <QString>
#include <cstdint>
#include <vector>

namespace language {

// The text of id as the file of the language index holds it, whichever language is chosen (no
// English stand-in, no id in front). Empty outside 0..7.
QString languageTextIn(int index, uint32_t id);
// The ids of every text the file of the language index holds.
std::vector<uint32_t> languageTextIds(int index);
// Changes whenever those files are read afresh (resetLanguageService): what was made of their
// texts is made anew.
uint64_t languageTextsGeneration();

} // namespace language
