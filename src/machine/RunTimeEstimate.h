#pragma once
// How long the engraving machine needs for a job and what it costs: the
// stored path points of every object walked with its engraving parameters
// (times in 1/100 s, lengths in 1/100 mm, speeds in 1/100 mm/s, the travel
// speed in mm/s), the tool changes, and the price of time, changes and material.
#include <QString>
#include <cstdint>
#include <optional>

class TQVJob;
class TQVObject;

namespace machine {

// Both axes move at once: the longer one decides.
int32_t TravelDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Time of one object in 1/100 s from the start point; empty when a speed,
// the travel speed or a pass depth it divides by is 0.
std::optional<int32_t> ObjectRunTime(const TQVObject& object, int32_t startX, int32_t startY, int32_t travel);

struct RunTimeEstimate {
    int32_t toolChanges = 0;
    int64_t hundredths = 0; // sum over the objects
    double hours = 0.0;     // unrounded, held as Real48
    QString text;           // "hh:mm:ss"
};

// Reorders the job by cutter width (as sending does), then sums the objects.
// Empty when an object cannot be estimated (a zero divisor).
std::optional<RunTimeEstimate> EstimateJobRunTime(TQVJob& job, int32_t travel);

// Whole seconds as "hh:mm:ss"; hours of 100 or more are written in full.
QString FormatRunTime(int64_t seconds);

// Machine time, tool changes and material.
double RunTimePrice(double perHour, double hours, int32_t changes, double perChange, double material);

} // namespace machine
