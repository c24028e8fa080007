#pragma once
// The system's reason for a failed file call, in the chosen language: the C
// library says it in English whatever language the program shows.
#include <QString>

namespace language {

// The reason for errno value error; one the language files do not name keeps the system's words.
QString systemErrorText(int error);

} // namespace language
