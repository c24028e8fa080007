#pragma once
// The checks of a job against the active machine before it is written: the
// machine's travel from the start point, objects off the plate, and a plate
// larger than the machine (which leads to split output and may turn the job).
// MachineOutputChecks asks its questions through the prompt service; tests
// may install others.
#include <cstdint>
#include <memory>
#include <optional>

#include "render/EngineState.h"

class TMatrixObj;
class TQVJob;

namespace machine {

class OutputChecks {
  public:
    virtual ~OutputChecks() = default;
    // False: the output ends before anything is written.
    virtual bool CheckMachineTravel() { return true; }
    // Asks once whether to go on when any object lies off the plate. False: no page is written.
    virtual bool CheckObjectsOnPlate(int32_t width, int32_t height) { return true; }
    // False: no page is written. May set SplitPlateActive, turn the job and set OutputPageCount.
    virtual bool CheckPlateFitsMachine(int32_t width, int32_t height) { return true; }
    // Turns a job turned for split output back.
    virtual void UnturnJobQuarter() {}
};

// The checks against the active machine and the current job.
class MachineOutputChecks : public OutputChecks {
  public:
    bool CheckMachineTravel() override;
    bool CheckObjectsOnPlate(int32_t width, int32_t height) override;
    bool CheckPlateFitsMachine(int32_t width, int32_t height) override;
    // Every object but the plate a quarter turn clockwise on the screen: the plate's left edge becomes its
    // top.
    void TurnJobQuarter();
    void UnturnJobQuarter() override;
};

OutputChecks& outputChecks();

// The start of every machine output's page loop: the plate's parameters as
// last written, the output mode on, pen positions at 0, the output going on,
// and the plate matrix taking the job's plate count, columns and rows.
TMatrixObj& BeginMachineOutput(TQVJob& job, std::optional<render::FlagGuard<uint8_t>>& machineMode);

// The start of every page: what its head leaves the machine with. The page
// header, or the lifted return move of the buffered page before, sends the
// plate's parameters; nothing the page before wrote last carries over.
void BeginMachinePage(const TQVJob& job);

// The origin of the spooled protocols (DML2, GGIS): the job's machine origin,
// moved only by the two centred start points (1: half the plate's width, 2:
// half its width and height).
void CentredStartOrigin(const TQVJob& job);

// The end steps of every machine output, whichever way its page loop was left:
// the page's copies and the helper objects go, the output mode ends, and a job
// turned for split output turns back.
void EndMachineOutput(TMatrixObj& matrix, std::optional<render::FlagGuard<uint8_t>>& machineMode);
// Installs checks (null: MachineOutputChecks) and returns the previous ones.
std::unique_ptr<OutputChecks> setOutputChecks(std::unique_ptr<OutputChecks> checks);

} // namespace machine
