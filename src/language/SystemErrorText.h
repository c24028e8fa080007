#pragma once
// The system's reason for a failed file call, in the chosen language: the C
// library says it in English whatever language the program shows.
#include <QString>
#include <vector>

namespace language {

// The reason for errno value error; one the language files do not name keeps the system's words.
QString systemErrorText(int error);
// The errno values the language files name: every one a file call of the program can give.
const std::vector<int>& namedSystemErrors();

} // namespace language
