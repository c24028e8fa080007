#pragma once
// The table was emptied to be replaced (a load that takes a file's table, a
// transfer, a job): the window above learns it, so that the panel's table name
// no longer names a table that is gone.
#include <functional>

namespace texttable {

// Unset: nobody is told.
std::function<void()>& tableClearedHook();

} // namespace texttable
