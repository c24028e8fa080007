#pragma once
// The state of the one machine output that can run at a time, shared by the
// job driver, the protocol writers and the transport. Each output sets it up
// afresh; createOutputState() gives the start values (at start and in tests).
// The target flags the renderer reads (MachineOutputMode, the laser flags,
// OutputBusy, the quarter turn) belong to the engine state of the renderer;
// "output is on" for the writers means MachineOutputMode.
#include <QString>
#include <array>
#include <cstdint>

#include "render/EngineState.h"
#include "model/EngraveParameters.h"

// The job was turned a quarter for split output; the renderer reads the same flag.
inline uint8_t& JobTurnedForSplit = JobTurnedForOutput;

// One step of a split plate along Y, 1/100 mm.
struct TSplitStep {
    int32_t Start = 0;
    int32_t End = 0;
};

extern QString CommandFile;     // "<PROGRAM folder>/Daten.pro", fixed when the state is made
extern int32_t OutputPageCount; // pages of the running job (not kept in a byte: a matrix may need more)
extern int32_t OutputPage;      // 1-based page being written
extern bool MatrixOutput;       // the job is written as a plate matrix
extern bool OutputContinue;     // cleared by a failing port, a cancel or a failed write; the page loop stops
extern bool SplitPlateActive;   // the plate is written in steps along Y
extern std::array<TSplitStep, 256> SplitStepTable; // steps 1..255; entry 0 unused
extern int32_t OutputOriginX;                      // machine position of the plate's reference corner
extern int32_t OutputOriginY;
extern int32_t PenPosX; // sum of the relative moves written since the page start
extern int32_t PenPosY;
extern int32_t LastPosX; // pen position before the point being written
extern int32_t LastPosY;
extern double AbsolutePosX; // machine coordinates of the last point written (Real48)
extern double AbsolutePosY;
extern TEngraveParameters LastParameters; // record last written by the object writers
extern uint32_t CurrentToolColour;        // colour of the tool last chosen by colour
extern int32_t GCodeLineNumber;
extern bool GCodeToolUp;
// The laser spool file of this run; the network target of engraving copies. Empty until one was opened.
extern QString SpoolFilePath;

namespace machine {

// Start values of everything above (the spool file name stays for the run);
// the command file lies in programFolder.
void createOutputState(const QString& programFolder);
// Pen positions and absolute position back to 0 (each page starts at the origin).
void resetPenPositions();

} // namespace machine
