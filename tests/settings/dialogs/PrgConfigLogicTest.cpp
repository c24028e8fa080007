/*
 * Checks how a row number of the configuration tree maps to a node and back, and what opening a
 * row does. Row numbers are absolute and the machines take one row apiece in the middle, so the
 * rows behind them shift with the machine count. The fixture registers openers that just record
 * the node and machine number, so an opened dialog can be told from a refusal without a window.
 * The rights come from UserData, and refusal messages are read from the scripted prompts.
 */
#include "settings/dialogs/PrgConfigLogic.h"

#include "settings/UserFileFixture.h"
#include "language/LanguageText.h"
#include "settings/SettingsTextIds.h"

namespace {

using settings::ConfigNode;
using settings::UserRight;

TEST(PrgConfigTree, NodesByAbsoluteIndexWithTwoMachines) {
    // With two machines, rows 2 and 3 are machines and Protocols follows at 2 + 2 = 4. Numbers
    // outside the tree, such as 15 or -1, give None.
    const struct {
        int index;
        ConfigNode node;
    } cases[] = {
        {0, ConfigNode::Users},     {1, ConfigNode::Machines},
        {2, ConfigNode::Machine},   {3, ConfigNode::Machine},
        {4, ConfigNode::Protocols}, {6, ConfigNode::Ggis},
        {9, ConfigNode::Bxf2},      {10, ConfigNode::Language},
        {11, ConfigNode::Folders},  {14, ConfigNode::MarkerHardware},
        {15, ConfigNode::None},     {-1, ConfigNode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::configNodeAt(c.index, 2), c.node) << c.index;
        // The way back is skipped for None, which has no row, and for Machine, which has several
        // and needs the machine number as well.
        if (c.node != ConfigNode::None && c.node != ConfigNode::Machine)
            EXPECT_EQ(settings::configNodeIndex(c.node, 2), c.index) << c.index;
    }
    // The first machine is at row 2, so machine number 1 is at 2 + 1 = 3.
    EXPECT_EQ(settings::configNodeIndex(ConfigNode::Machine, 2, 1), 3);
    // Without machines their rows vanish and Protocols moves up to row 2.
    EXPECT_EQ(settings::configNodeAt(2, 0), ConfigNode::Protocols);
}

class PrgConfigLogicTest : public UserFileTest {
  protected:
    void SetUp() override {
        UserFileTest::SetUp();
        // The count must be set before rows are opened, as it decides which node a row number
        // means. Nodes left out of the list below have no opener and count as having no dialog.
        logic.machineCount = 2;
        for (ConfigNode n : {ConfigNode::Users, ConfigNode::Machine, ConfigNode::Ggis, ConfigNode::Folders})
            logic.setOpener(n, [this, n](int machine) { opened.push_back({n, machine}); });
    }
    settings::PrgConfigLogic logic;
    std::vector<std::pair<ConfigNode, int>> opened;
};

TEST_F(PrgConfigLogicTest, EachNodeNeedsItsRightAndTheMachineNodeGetsItsListIndex) {
    const struct {
        int index;
        UserRight right;
        bool message; // refused with the no-right message
    } cases[] = {
        {0, UserRight::ManageRights, true},
        {3, UserRight::Machine, true},
        {6, UserRight::Machine, false}, // GGIS refuses silently
        {11, UserRight::Directory, true},
    };
    for (const auto& c : cases) {
        // Everything is granted except the one right under test, so a refusal can come from
        // nothing else.
        UserData.Rights = settings::allRights(true);
        UserData.Rights[static_cast<int>(c.right)] = false;
        prompts->clear();
        opened.clear();
        EXPECT_FALSE(logic.openProperties(c.index)) << c.index;
        EXPECT_TRUE(opened.empty()) << c.index;
        EXPECT_EQ(prompts->messageCount(), c.message ? 1 : 0) << c.index;
        if (c.message) {
            EXPECT_EQ(prompts->asked().back().text, GetLanguageText(settings::kTextNoRight));
            EXPECT_EQ(prompts->asked().back().caption, GetLanguageText(settings::kTextCaptionError));
        }

        // Giving back that single right must be enough to open the same row.
        UserData.Rights[static_cast<int>(c.right)] = true;
        EXPECT_TRUE(logic.openProperties(c.index)) << c.index;
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, settings::configNodeAt(c.index, 2));
    }
    opened.clear();
    logic.openProperties(2);
    // The opener gets the place in the machine list, not the row: row 2 is machine 0.
    EXPECT_EQ(opened.at(0).second, 0);
}

TEST_F(PrgConfigLogicTest, NodesWithoutADialogAreNotOfferedAndDoNothing) {
    // With full rights, a missing opener is the one reason left for refusing, and it is refused
    // without a message.
    UserData.Rights = settings::allRights(true);
    EXPECT_TRUE(logic.offered(ConfigNode::Folders));
    EXPECT_FALSE(logic.offered(ConfigNode::Language));
    EXPECT_FALSE(logic.offered(ConfigNode::MarkerHardware));
    EXPECT_FALSE(logic.openProperties(10)); // language
    EXPECT_FALSE(logic.openProperties(1));  // "Maschinen" itself
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(prompts->messageCount(), 0);
}

} // namespace
