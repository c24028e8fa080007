#pragma once
// HP-GL plot files read command by command into objects of the current job:
// a polyline per run of pen-down moves, an ellipse per circle, a text block
// with its characters per label. What one import made is grouped, selected
// and turned as a whole.
#include <QByteArray>
#include <QtGlobal>
#include <cstdint>

class QIODevice;

namespace platform {
class ProgressService;
}

namespace import {

struct HpglImportOptions {
    double scale = 2.54;      // plate units per plotter unit, held as Real48
    int32_t rotation = 0;     // of the group, 1/10 degree
    uint32_t lineColor = 0;   // border colour of the polylines (the substrate colour)
    int32_t firstObject = -1; // where rollback starts; -1: the job's end when the import starts
};

enum class HpglOutcome {
    NoStart,   // no "I" in the data: nothing read
    Done,      // read to the end
    Cancelled, // the user stopped it; what was made stays
    Damaged,   // a number could not be read; what this import made is gone again
    OutOfRange, // a position or size beyond a plate's coordinates; likewise gone again
};

struct HpglImportResult {
    HpglOutcome outcome = HpglOutcome::NoStart;
    int32_t groupId = 0;    // the group of what was made; 0 when nothing was
    qsizetype errorAt = -1; // byte offset of the unreadable number, or after the command out of range
};

// The plot file is read in blocks of this many bytes, not held whole.
constexpr qsizetype kHpglReadBlock = 256 * 1024;

// Reads the device (open for reading) to its end into CurrentJob. progress
// may be null; with one, its range is the data's size and its cancel ends the
// reading after the command.
HpglImportResult ImportHPGL(QIODevice& device, const HpglImportOptions& options,
                            platform::ProgressService* progress = nullptr);
// The same of data in memory.
HpglImportResult ImportHPGL(const QByteArray& data, const HpglImportOptions& options,
                            platform::ProgressService* progress = nullptr);

} // namespace import
