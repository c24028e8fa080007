#pragma once
// The links by which the rooms below the text table reach the rooms above
// them: the option values, the engine and the table itself handed to the
// model, and the expansion handed to the engine. The program and every test
// or tool process connect them once at start.

namespace texttable {

// Installs every link of the model, the settings, the engine and the table, and
// the profile files' reader and writer.
void connectLowerRooms();

// Gives the variable expansion the matrix's label count (PlateCount); called
// after the table globals are made.
void connectPlateMatrix();

} // namespace texttable
