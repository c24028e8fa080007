#pragma once
// Who has the plate on screen. The user has it while a window or question of
// the program stands, a menu is open or a gesture on the plate is under way:
// an unattended job then waits instead of loading its layout over it. A
// production job has it from its layout's load to its filing: the main
// window then takes no input, so that no command acts on the job's plate and
// no window opens inside a run.
#include <functional>

namespace model {

// The one rule of whether the user has the plate now. The main window connects
// it; unset, nobody at the screen has it.
void setUserAtPlateSource(std::function<bool()> source);
bool userHasPlate();

// A window that works on the plate without being modal (the output dialog)
// says so while it is shown; a modal one needs nothing of its own.
class PlateWindowScope {
  public:
    PlateWindowScope();
    ~PlateWindowScope();
    PlateWindowScope(const PlateWindowScope&) = delete;
    PlateWindowScope& operator=(const PlateWindowScope&) = delete;
};

// Held by a production route from its layout's load until its filing
// (a job that waits after its load keeps it until it runs again).
class JobPlateScope {
  public:
    JobPlateScope();
    ~JobPlateScope();
    JobPlateScope(const JobPlateScope&) = delete;
    JobPlateScope& operator=(const JobPlateScope&) = delete;
};
bool jobHasPlate();

// The windows of the production routes carry this property (true): they are
// the routes' own, hold no route back and keep their input while a job runs.
// So does the output's progress window, whose Cancel serves a job's output too.
inline constexpr const char* kRouteWindowProperty = "productionRouteWindow";

} // namespace model
