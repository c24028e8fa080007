/*
 * Keeps one callback for the whole program, handed out by reference.
 */
#include "texttable/TableCleared.h"

namespace texttable {

std::function<void()>& tableClearedHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace texttable
