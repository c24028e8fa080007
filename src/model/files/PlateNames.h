#pragma once
// Plate and backup names the program makes. Names that differ only in letter
// case are one name: on Linux they are two files, and a plate saved under one
// would write over the backup of the plate under the other.
#include <QString>

namespace model {

// The file that holds path's name in any letter case (its own spelling first); empty when none does.
QString nameOnDisk(const QString& path);

// A name for a plate made from another file (a layout, a foreign job) in
// folder: stem + ".bxf", or the first of "stem (2).bxf", "stem (3).bxf", ...
// whose plate and backup names no file holds in any letter case.
QString freePlateName(const QString& folder, const QString& stem);

// Another plate file beside plate whose backup would bear the same name (the
// same stem in any letter case, a plate or template extension); empty when none.
QString otherPlateOfBackup(const QString& plate);

} // namespace model
