/*
 * Looks up the module's entry once and keeps the result, so a failed load stays null for later
 * calls.
 */
#include "platform/XlsxModule.h"

#include "platform/Modules.h"

namespace platform {

const XlsxModule* xlsxModule() {
    static const XlsxModule* const module = [] {
        using Entry = decltype(&quorvelXlsxModule);
        const auto entry = reinterpret_cast<Entry>(moduleSymbol("quorvel-xlsx.so", "quorvelXlsxModule"));
        return entry ? entry() : nullptr;
    }();
    return module;
}

} // namespace platform
