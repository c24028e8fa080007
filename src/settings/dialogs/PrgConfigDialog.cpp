/*
 * Runs the configuration manager: an about page and a tree whose items open the dialogs of their
 * nodes. Each item stores an absolute node index, computed by configNodeIndex from the number of
 * machines. A click on the property button passes that index to logic_, which finds the node,
 * checks the right and calls its opener. The tree and logic_.machineCount must therefore come from
 * the same machine list, which is why buildTree sets both.
 */
#include "settings/dialogs/PrgConfigDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "platform/StandardIcons.h"
#include "settings/ConfigTextIds.h"
#include "settings/Globals.h"
#include "settings/MachineList.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {

using settings::ConfigNode;

// The item data role under which each tree item keeps its absolute node index.
constexpr int kIndexRole = Qt::UserRole;

// Tree captions: (node, text id), in tree order after the machines.
struct NodeText {
    ConfigNode node;
    uint32_t id;
};
constexpr NodeText kNodeTexts[] = {
    {ConfigNode::Users, settings::kTextConfigUsers},
    {ConfigNode::Machines, settings::kTextConfigMachines},
    {ConfigNode::Protocols, settings::kTextConfigProtocols},
    {ConfigNode::Language, settings::kTextConfigLanguage},
    {ConfigNode::Folders, settings::kTextConfigFolders},
    {ConfigNode::SpellChecking, settings::kTextConfigSpelling},
    {ConfigNode::Printer, settings::kTextConfigPrinter},
    {ConfigNode::MarkerHardware, settings::kTextConfigMarker},
};

// The single machines and the five protocols are not in the table and would give 0; their captions
// come from the machine list and from protocolCaption.
uint32_t nodeTextId(ConfigNode node) {
    for (const NodeText& t : kNodeTexts)
        if (t.node == node) return t.id;
    return 0;
}

QString protocolCaption(ConfigNode node) {
    switch (node) {
    case ConfigNode::Dml2:
        return QStringLiteral("DML2");
    case ConfigNode::Ggis:
        return QStringLiteral("GGIS");
    case ConfigNode::Hpgl:
        return QStringLiteral("HPGL");
    case ConfigNode::Bxf:
        return QStringLiteral("BXF");
    default:
        return QStringLiteral("BXF2");
    }
}

} // namespace

TPrgConfigDialog::TPrgConfigDialog(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget(this)), editionLabel_(new QLabel(this)),
      productLabel_(new QLabel(this)), tree_(new QTreeWidget(this)), propertyButton_(new QPushButton(this)),
      okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)),
      resetButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("PrgConfigDialog"));
    auto* about = new QWidget(pages_);
    auto* aboutLayout = new QVBoxLayout(about);
    QFont big = productLabel_->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    productLabel_->setFont(big);
    editionLabel_->setWordWrap(true);
    aboutLayout->addWidget(productLabel_);
    aboutLayout->addWidget(editionLabel_);
    aboutLayout->addStretch();

    auto* config = new QWidget(pages_);
    auto* configLayout = new QVBoxLayout(config);
    tree_->setHeaderHidden(true);
    configLayout->addWidget(tree_);
    auto* propertyRow = new QHBoxLayout;
    propertyRow->addStretch();
    propertyRow->addWidget(propertyButton_);
    configLayout->addLayout(propertyRow);
    pages_->addTab(about, QString());
    pages_->addTab(config, QString());
    // The dialog opens on the tree page, not on the about page.
    pages_->setCurrentIndex(1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(420, 460);

    connect(propertyButton_, &QPushButton::clicked, this, &TPrgConfigDialog::PropertyButtonClick);
    // The lambda drops the signal's item, as PropertyButtonClick works on the current one.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { PropertyButtonClick(); });
    connect(resetButton_, &QPushButton::clicked, this, &TPrgConfigDialog::ResetDefaultButtonClick);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    okButton_->setDefault(true);
    ApplyLanguageTexts();
}

// Also rebuilds the tree, because its captions are language texts too. That moves the selection
// back to the first item.
void TPrgConfigDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(settings::kTextConfigCaption));
    pages_->setTabText(0, GetLanguageText(settings::kTextConfigAboutPage));
    pages_->setTabText(1, GetLanguageText(settings::kTextConfigTreePage));
    propertyButton_->setText(GetLanguageText(settings::kTextConfigProperties));
    resetButton_->setText(GetLanguageText(settings::kTextConfigReset));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
    productLabel_->setText(QGuiApplication::applicationDisplayName());
    editionLabel_->setText(GetLanguageText(settings::kTextConfigEdition));
    buildTree();
}

// Searches by the stored index and not by position, since a node that is not offered leaves a gap
// in the numbers but not in the tree.
QTreeWidgetItem* TPrgConfigDialog::itemAt(int index) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, kIndexRole).toInt() == index) return *it;
    return nullptr;
}

// Deletes all items, so no QTreeWidgetItem pointer may be kept across this call. Without
// ProgramOptions the tree is still built, with no machines.
void TPrgConfigDialog::buildTree() {
    tree_->clear();
    std::vector<settings::MachineTreeNode> machines;
    if (ProgramOptions) machines = settings::machineTreeNodes(*ProgramOptions);
    const int count = int(machines.size());
    // openProperties decodes the indexes with this count. With 3 machines the protocols node is
    // stored as 5; decoded with a count of 4, the same 5 would open a machine.
    logic_.machineCount = count;
    // A null parent makes a top-level item. The machine argument matters only for Machine nodes,
    // where it is the 0-based list index.
    auto add = [&](QTreeWidgetItem* parent, ConfigNode node, const QString& text, int machine = 0) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, text);
        item->setData(0, kIndexRole, settings::configNodeIndex(node, count, machine));
        return item;
    };
    auto caption = [](ConfigNode node) { return GetLanguageText(nodeTextId(node)); };

    add(nullptr, ConfigNode::Users, caption(ConfigNode::Users))
        ->setIcon(0, platform::standardIcon(*this, QStyle::SP_DirHomeIcon));
    QTreeWidgetItem* machineRoot = add(nullptr, ConfigNode::Machines, caption(ConfigNode::Machines));
    machineRoot->setIcon(0, platform::standardIcon(*this, QStyle::SP_ComputerIcon));
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = add(machineRoot, ConfigNode::Machine, machines[size_t(i)].text, i);
        // Image 4 gets the tick icon, every other image number the cross.
        item->setIcon(0, platform::standardIcon(*this, machines[size_t(i)].image == 4
                                                           ? QStyle::SP_DialogApplyButton
                                                           : QStyle::SP_DialogCancelButton));
    }
    QTreeWidgetItem* protocols = add(nullptr, ConfigNode::Protocols, caption(ConfigNode::Protocols));
    protocols->setIcon(0, platform::standardIcon(*this, QStyle::SP_FileDialogDetailedView));
    for (ConfigNode p :
         {ConfigNode::Dml2, ConfigNode::Ggis, ConfigNode::Hpgl, ConfigNode::Bxf, ConfigNode::Bxf2})
        add(protocols, p, protocolCaption(p));
    // These nodes appear only if an opener was set, so the openers must be in place before the
    // tree is built. The nodes above are added in any case.
    for (ConfigNode n : {ConfigNode::Language, ConfigNode::Folders, ConfigNode::SpellChecking,
                         ConfigNode::Printer, ConfigNode::MarkerHardware})
        if (logic_.offered(n))
            add(nullptr, n, caption(n))->setIcon(0, platform::standardIcon(*this, QStyle::SP_DirIcon));
    tree_->expandAll();
    tree_->setCurrentItem(tree_->topLevelItem(0));
}

// The texts and the tree are refreshed on each run, so machines and openers added since the
// constructor show up. Cancel only skips the menu update; it takes back nothing that a node's
// dialog has done.
bool TPrgConfigDialog::Execute() {
    ApplyLanguageTexts();
    if (exec() != QDialog::Accepted) return false;
    if (ProgramOptions) {
        // The menu is rebuilt before the default machine is selected again.
        ProgramOptions->BuildMachineMenu();
        ProgramOptions->SelectMachine(ProgramOptions->DefaultIndex);
    }
    return true;
}

void TPrgConfigDialog::PropertyButtonClick() {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    // The index is copied out of the item now, because buildTree may delete the item before the
    // selection is restored.
    const int index = item->data(0, kIndexRole).toInt();
    // The manager stays open beneath the node's dialog: hiding a dialog ends its modal run.
    if (!logic_.openProperties(index)) return;
    // Only a machine's dialog leads to a rebuild here, which picks up changed machine captions and
    // icons.
    if (settings::configNodeAt(index, logic_.machineCount) == ConfigNode::Machine) buildTree();
    // Brings the selection back after a rebuild. If no item has that index any more, the first
    // item stays current.
    if (QTreeWidgetItem* again = itemAt(index)) tree_->setCurrentItem(again);
}

void TPrgConfigDialog::ResetDefaultButtonClick() {
    // If the reset returns false, the manager stays open and the program goes on.
    if (!ProgramOptions || !settings::ResetToFactoryDefaults(*ProgramOptions, resetJob)) return;
    // Closing with reject makes Execute return false, so the machine menu is not rebuilt after a
    // reset. closeProgram runs before exec() returns.
    reject();
    if (closeProgram) closeProgram();
}
