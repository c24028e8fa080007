#pragma once
// The text-table block of plate files: int32 row count R, int32 column count
// C, then column by column each cell as int32 length and UTF-16 units. A header
// cell of a column whose width is not the default carries ":#" width ";".
#include "model/TextGrid.h"

namespace core {
class BinaryReader;
class BinaryWriter;
} // namespace core

namespace texttable {

// With emptyTable the fixed 2 x 2 table of backups is written instead.
void writeTextTableBlock(core::BinaryWriter& w, const TextGrid& grid, bool emptyTable = false);

// A fresh grid with the stored cells and column widths, at least 2 x 2. Throws
// core::BinaryReadError when the block is damaged.
TextGrid readTextTableBlock(core::BinaryReader& r);

} // namespace texttable
