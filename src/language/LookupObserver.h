#pragma once
// A watch on the language service's lookups: the tests walk the forms' text
// tables with it.
#include <cstdint>
#include <functional>

namespace language {

// Told every id that GetLanguageText looks up, while set; an empty function ends the watch.
void setLookupObserver(std::function<void(uint32_t)> observer);

} // namespace language
