#pragma once
// The rules of the configuration manager: which tree node lies at an index,
// which right guards it and which dialog it opens.
#include <functional>
#include <map>
#include <optional>

#include "settings/UserRights.h"

namespace settings {

enum class ConfigNode {
    Users,
    Machines,
    Machine,
    Protocols,
    Dml2,
    Ggis,
    Hpgl,
    Bxf,
    Bxf2,
    Language,
    Folders,
    SpellChecking,
    Printer,
    MarkerHardware,
    None,
};

// The node at an absolute tree index with machineCount machine nodes under "Maschinen".
ConfigNode configNodeAt(int index, int machineCount);
// The absolute index of a node; for Machine, of the machine with list index machine (0-based).
int configNodeIndex(ConfigNode node, int machineCount, int machine = 0);
// The right a node's dialog needs; none for nodes open to everybody.
std::optional<UserRight> configNodeRight(ConfigNode node);

class PrgConfigLogic {
  public:
    // The dialog of a node; for a machine node it gets the machine's list index.
    using Opener = std::function<void(int machine)>;
    void setOpener(ConfigNode node, Opener opener) { openers_[node] = std::move(opener); }
    // A node whose dialog is not built is left out of the tree.
    bool offered(ConfigNode node) const;

    int machineCount = 0;
    // The property button on the node at an absolute index: the rights check
    // (the GGIS node refuses without a message), then the node's dialog.
    // True when a dialog ran.
    bool openProperties(int index);

  private:
    std::map<ConfigNode, Opener> openers_;
};

} // namespace settings
