#pragma once
// The single entry of engraving output: the current job, page by page of its
// plate matrix, written as a machine program in the active machine's protocol
// into the command file and delivered to the machine's serial port or to a
// file. The caller has made the wanted machine active (SelectMachine).
//
// Written plate by plate as the matrix builds them: protocol 0 ("BXF", the
// own engraver language), 1 ("HPGL") and 4 ("GGIS", with a driver of its own).
// Written page by page, ordered by pass and tool: protocol 5 ("BXF2") and 7 ("GCODE").
#include <QString>
#include <cstdint>

class TQVJob;

namespace machine {

// True only when the program reached its target: the caller then shows the
// completion message and counts the printed pieces. False after a refusal, a
// cancel, a failed write or a failed transport (each with its message).
bool EngraveJob();

// START shift of the machine origin for a sheet of width w and height h.
void StartPointShift(int16_t start, int32_t w, int32_t h, int32_t& dx, int32_t& dy);

// Plates per page and pages of a matrix; 0 pages for a matrix without plates.
int32_t MatrixPageCount(int32_t plates, int32_t columns, int32_t rows);

// The first object of the job (1..n) to be engraved in passes whose pass
// depth is 0 under the protocol's rules; 0 when there is none.
int FindZeroPassDepth(const TQVJob& job, uint8_t protocol);

} // namespace machine
