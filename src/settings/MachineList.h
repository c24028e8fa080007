#pragma once
// What the windows show of the machine list: the machine submenu of the main
// window and the machine nodes of the configuration manager.
#include <QString>
#include <vector>

class TProgramOption;

namespace settings {

struct MachineMenuItem {
    QString caption; // maker [name] with protocol at port
    int tag = 0;     // list number, from 1
    bool checked = false;
};

struct MachineTreeNode {
    QString text;  // maker [name]
    int image = 4; // 4 active, 5 inactive
};

// One item per active machine; the default machine is checked.
std::vector<MachineMenuItem> machineMenuItems(const TProgramOption& options);
// One node per machine, in list order.
std::vector<MachineTreeNode> machineTreeNodes(const TProgramOption& options);

} // namespace settings
