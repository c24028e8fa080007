#pragma once
// The keys of the main INI that map one to one onto option fields, in the
// order in which the options read and write them.
#include <functional>
#include <vector>

#include "core/IniFile.h"

class TProgramOption;

namespace settings {

struct OptionKey {
    std::function<void(TProgramOption&, const core::IniFile&)> read;
    // Empty for keys that the options read but never write.
    std::function<void(const TProgramOption&, core::IniFile&)> write;
};

// [PROGRAM], [COLOR], [OBJDEF], [LAYOUT], [GGIS], [Drill Wizard], [Other],
// [PRINTER], [LAYOUTMODE], [COLORPROP], [IMPORT], [LASERCONTROL],
// [MACHINE] UseAdvancedMachineCommands and [BORDERLINEWIDTH]: read before the folders.
const std::vector<OptionKey>& optionKeysBeforeFolders();
// [CONVERTTEXT], [TEXTIMPORT], [GCODE], [BARCODEMODUL], [MODULEPRINTING],
// [AUTOJOB], [DIMENSIONING] and [KT2]: read after the folders.
const std::vector<OptionKey>& optionKeysAfterFolders();

} // namespace settings
