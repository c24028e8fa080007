/*
 * Maps absolute tree indexes to configuration nodes and back, and opens a node's dialog once its
 * right is granted. Users and Machines lie at 0 and 1, then come the machines, then the fixed
 * table, so later indexes shift with the machine count. Both mapping functions must be given the
 * same count.
 */
#include "settings/dialogs/PrgConfigLogic.h"

#include "settings/Globals.h"
#include "settings/UserData.h"

namespace settings {

namespace {
// The nodes after the machines, in tree order.
constexpr ConfigNode kAfterMachines[] = {
    ConfigNode::Protocols,     ConfigNode::Dml2,    ConfigNode::Ggis,           ConfigNode::Hpgl,
    ConfigNode::Bxf,           ConfigNode::Bxf2,    ConfigNode::Language,       ConfigNode::Folders,
    ConfigNode::SpellChecking, ConfigNode::Printer, ConfigNode::MarkerHardware,
};
} // namespace

// With 3 machines, 2 to 4 are machines, 5 is Protocols, 15 is MarkerHardware, and 16 or a negative
// index gives None.
ConfigNode configNodeAt(int index, int machineCount) {
    if (index == 0) return ConfigNode::Users;
    if (index == 1) return ConfigNode::Machines;
    if (index >= 2 && index < machineCount + 2) return ConfigNode::Machine;
    const int rest = index - machineCount - 2;
    if (rest < 0 || rest >= int(std::size(kAfterMachines))) return ConfigNode::None;
    return kAfterMachines[rest];
}

int configNodeIndex(ConfigNode node, int machineCount, int machine) {
    if (node == ConfigNode::Users) return 0;
    if (node == ConfigNode::Machines) return 1;
    if (node == ConfigNode::Machine) return 2 + machine;
    for (int i = 0; i < int(std::size(kAfterMachines)); ++i)
        if (kAfterMachines[i] == node) return machineCount + 2 + i;
    // Reached for None, which has no place in the tree.
    return -1;
}

std::optional<UserRight> configNodeRight(ConfigNode node) {
    switch (node) {
    case ConfigNode::Users:
        return UserRight::ManageRights;
    case ConfigNode::Machine:
    case ConfigNode::Ggis:
        return UserRight::Machine;
    case ConfigNode::Language:
        return UserRight::Language;
    case ConfigNode::Folders:
        return UserRight::Directory;
    default:
        return std::nullopt;
    }
}

bool PrgConfigLogic::offered(ConfigNode node) const {
    return openers_.count(node) != 0;
}

bool PrgConfigLogic::openProperties(int index) {
    const ConfigNode node = configNodeAt(index, machineCount);
    const auto found = openers_.find(node);
    // A node without an opener ends here, before any rights check.
    if (found == openers_.end()) return false;
    if (const std::optional<UserRight> right = configNodeRight(node)) {
        if (node == ConfigNode::Ggis ? !UserData.HasRight(*right) : !requireRight(*right)) return false;
    }
    // Takes off the two leading nodes: index 4 is the machine with list index 2. Other openers get
    // 0.
    found->second(node == ConfigNode::Machine ? index - 2 : 0);
    return true;
}

} // namespace settings
