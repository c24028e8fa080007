#pragma once
// How an object record is read and written: the layout chosen by a version
// tag number, and where the program option values that every record carries
// come from and go to. TQVObject::ReadObjectRecord and WriteObjectRecord take these.
#include <cstdint>
#include <vector>

#include "model/PlateFileEnvironment.h"
#include "model/VersionTags.h"

class TQVJob;
class TQVObject;

namespace model {

class FontRepair;

// The most lines, copy counts, points and history entries one record holds (16-bit counts).
constexpr int kMaxRecordCount = 32767;

struct RecordReadContext {
    int TagNumber = kCurrentTagNumber;
    TQVJob* Job = nullptr;                                // takes the auto-Z copy; may be null
    PlateFileOptions* Options = nullptr;                  // takes the option values; null skips them
    const std::vector<MachineLimits>* Machines = nullptr; // the machine list for the machine number
    FontRepair* Fonts = nullptr;                          // null: no font repair
};

struct RecordWriteContext {
    int TagNumber = kCurrentTagNumber; // the layout written: current, 33 or 29
    PlateFileOptions Options;          // the option values written into every record
    uint8_t AutoZ = 0;                 // the job's auto-Z copy
};

// The first list of an object that is too long for a record.
enum class OversizedList { None, Lines, LineCopies, Points, GroupHistory, Picture };
OversizedList oversizedList(const TQVObject& object);
// The list's name for the messages of the file writers.
QString oversizedListName(OversizedList list);

} // namespace model
