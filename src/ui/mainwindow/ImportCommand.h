#pragma once
// File > Import: the right, the chooser, and the reader by the file's kind;
// graphics go through the import filter and its dialog.
#include <QString>

namespace import {
class ImportFilter;
}

namespace ui {

// Shows the filter's dialog; true when the user confirmed it (the dialog has
// then applied the import), false when cancelled (it has taken it back).
class ImportDialogRunner {
  public:
    virtual ~ImportDialogRunner() = default;
    virtual bool run(import::ImportFilter& filter) = 0;
};

// The one filter of the run: its angle stays from one import to the next.
import::ImportFilter& importFilter();

// The whole command; true when something was imported.
bool ImportGraphic(ImportDialogRunner& runner);

// An EPS file through Ghostscript, without the dialog; its protocol goes to
// the debug window. While it runs, only the progress window takes input.
bool ImportEps(const QString& path);

// A drawing handed back by another program: read and placed as the dialog
// would place it unchanged, with the progress window's own texts.
bool ImportWithoutDialog(const QString& path);

} // namespace ui
