#pragma once
// The output of the current job for an engraving laser: one spool file in the
// send folder holding, page by page of the plate matrix, a raster section of
// the normal objects and the vector commands of the frames and cut-outs, then
// registered first in the laser spool list. Nothing is sent: the outside laser
// spooler takes the file from there.
#include <QString>
#include <cstdint>
#include <functional>

class TQVJob;

namespace machine {

struct LaserRasterSetup;

// True when the spool file was written and registered. False after a refusal,
// a "No" to the travel check (the file is deleted, not registered) or a
// failed write (each with its message).
bool EngraveLaserJob();

// The raster section's numbers for the current page: the sheet at
// resolution pixels per mm, the job's laser set, and the origin move.
LaserRasterSetup LaserRasterSetupFor(const TQVJob& job, int32_t sheetWidth, int32_t sheetHeight,
                                     uint16_t resolution);

// Shown after a laser job with the new job first (the spool window); the
// main window installs it, the default does nothing.
void setLaserSpoolWindowHook(std::function<void()> show);

} // namespace machine
