#pragma once
// What the options need of the windows above them: the main window, the
// configuration manager, the marker settings and the current job install
// their parts at start; tests install a recording fake. The default does nothing.
#include <memory>
#include <vector>

#include "settings/MachineList.h"

namespace core {
class IniFile;
}
class TProgramOption;

namespace settings {

class OptionsHooks {
  public:
    virtual ~OptionsHooks() = default;

    // Before SaveOptions writes: the roll-up's position and state into the options
    // (OBJPROPWINX, OBJPROPWINY, OBJPROPWINUP, SHOWOBJPROPWIN).
    virtual void collectWindowState(TProgramOption&) {}
    // The toolbar positions, into sections prefixed "TOOLBARS" of the main INI being saved.
    virtual void saveToolbarPositions(core::IniFile&) {}
    // Marker settings; false when they could not be saved.
    virtual void loadMarkerConfig() {}
    virtual bool saveMarkerConfig() { return true; }
    // At the end of LoadOptions (the graphic-import dialog's initial folder).
    virtual void optionsLoaded(const TProgramOption&) {}
    // After LoadMachines: the configuration manager's machine nodes.
    virtual void machineListLoaded(const std::vector<MachineTreeNode>&) {}
    // The main window's machine submenu.
    virtual void buildMachineMenu(const std::vector<MachineMenuItem>&) {}
    // The default engraving set in memory no longer equals the stored one
    // (the engraving-parameter dialog's label becomes "frei").
    virtual void engraveParamsChanged() {}
};

OptionsHooks& optionsHooks();
// Installs hooks and returns the previous ones; null restores the default.
std::unique_ptr<OptionsHooks> setOptionsHooks(std::unique_ptr<OptionsHooks> hooks);

} // namespace settings
