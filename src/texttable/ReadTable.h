#pragma once
// The text table a plate file brings along: every route that reads a job file
// forgets the last file's table first and decides after the read, in one
// step, whether the job's stored table becomes the table the window holds.

namespace texttable {

// How a route takes the table the file held.
enum class ReadTableTakeOver {
    Always,       // the file's table replaces the window's, without a question
    Ask,          // the user is asked whether to take it
    AskWhileHeld, // taken at once while the window holds no table; asked while it holds one
};

// Before a plate file is read: nothing of an earlier file may pass for its table.
void forgetReadTable();

// After a plate file was read into the saved copy: takes its table as how
// says (a file without table data asks nothing). True when it was taken.
bool takeOverReadTable(ReadTableTakeOver how);

} // namespace texttable
