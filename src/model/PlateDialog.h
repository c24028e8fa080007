#pragma once
// A dialog of the main window that works on the plate on screen (a file
// chooser of Save As, Open or Export, the print and output dialogs) holds no
// output state: it only says that it is open. An unattended job waits
// meanwhile instead of replacing or printing the plate under it.
namespace model {

class PlateDialogScope {
  public:
    PlateDialogScope();
    ~PlateDialogScope();
    PlateDialogScope(const PlateDialogScope&) = delete;
    PlateDialogScope& operator=(const PlateDialogScope&) = delete;
};

bool plateDialogOpen();

} // namespace model
