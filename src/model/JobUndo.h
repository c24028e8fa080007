#pragma once
// Undo gives back the job as it stood before the last command that changed it.
// A command runs inside a JobCommand: the outermost one takes the objects of
// CurrentJob (the plate included) as they stand, and when it ends having
// changed any of them, those copies become UndoJob. Selecting alone is no
// change. A command that also replaced the job (another file name) leaves
// nothing to undo.
class TQVObject;

namespace model {

class JobCommand {
  public:
    JobCommand();
    ~JobCommand();
    JobCommand(const JobCommand&) = delete;
    JobCommand& operator=(const JobCommand&) = delete;
    // Ends the outermost command without keeping anything (the program is closing).
    void dismiss();
};

// True while a JobCommand is open.
bool jobCommandOpen();
// UndoJob holds a state to go back to.
bool hasUndoStep();
// Puts the objects of UndoJob back in place of the job's, selected marks
// included; UndoJob keeps them. False, with nothing changed, when it holds none.
bool restoreUndoStep();
// Nothing to undo any more.
void forgetUndoStep();

} // namespace model
