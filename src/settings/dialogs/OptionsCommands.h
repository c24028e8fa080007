#pragma once
// What the main window's commands need of the options besides the fields.
#include <QString>

class TProgramOption;

namespace settings {

// "A&ls Standard speichern": saves the options, then tells the user; the
// "saved" message comes only after a save that worked, an error otherwise.
bool saveOptionsAsDefault(TProgramOption& options);

// The "Standard" / "frei" label of the option dialogs.
QString defaultLabelText(bool optionsAreDefault);

} // namespace settings
