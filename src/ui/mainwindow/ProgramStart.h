#pragma once
// The program's start: the edition from the command line, the application
// title, the main window and the other forms in their order, the language,
// and then the main window shown with the plate file named on the command
// line, or minimised for automatic job processing.
#include <QStringList>
#include <memory>

class TForm1;

namespace ui {

// Runs the start up to the message loop; arguments without the program
// name. Null when the program ends at once; otherwise the main window, shown.
std::unique_ptr<TForm1> ProgramBlock(const QStringList& arguments);

// Whether the start page is shown once the program runs: no argument, the
// option NEWDLG set, not waiting for automatic jobs.
bool startPageAtStart(const QStringList& arguments);

// The auto-job window and its options window, living as long as the main window.
void createAutoJobWindows(TForm1* mainWindow);
// Makes them under the main window unless they are made already: at the first
// opening of one of them, or at a start for automatic jobs.
void ensureAutoJobWindows();

} // namespace ui
