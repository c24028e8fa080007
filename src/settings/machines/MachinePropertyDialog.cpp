/*
 * Lets the user edit one machine of the program options in a modal dialog with a machine page and
 * a tool page. Execute has logic_ read the machine, push fills the widgets, and OK runs pull and
 * then logic_.ok, which writes to the options. Cancelling leaves the options as they were. Most
 * fields stay in their widgets until pull, but tool usage, colour and size go to logic_ at once,
 * because FillToolGrid rebuilds the whole grid from there. The flag settingUsage_ separates
 * changes made by code from those of the user.
 */
#include "settings/machines/MachinePropertyDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {

// The form's texts, in the order of its controls.
enum : uint32_t {
    kCaption = 25500, // followed by maker and [name]
    kUseAsDefault = 25501,
    // The three ids are used as an offset from this one, so they must stay consecutive. The fourth
    // column has its own id, kColorHeading.
    kFirstHeading = 25502, // to 25504: number, width, usage
    kToolChanger = 25505,
    kUseColor = 25506,
    kPort = 25507,
    kProtocol = 25508,
    kBaud = 25509,
    kActive = 25510,
    kOptimize = 25511,
    kWorkArea = 25512,
    kZSize = 25513,
    kXYSpeed = 25514,
    kZSpeed = 25515,
    kSendToFile = 25516,
    kNetwork = 25517,
    kAutoFeeder = 25518,
    kFirstUsage = 25519, // to 25521: "Normal", "Durchbruch", "Rahmen"
    kPageMachine = 25522,
    kPageTools = 25523,
    kColorHeading = 25524,
};

// Rows index logic_.tools and logic_.toolSizes directly, so both need at least this many entries.
constexpr int kToolRows = 8;

// Packs red into the lowest byte, then green, then blue. Red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023.
int32_t fromQColor(const QColor& c) {
    return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Reverses fromQColor: 33023 gives red 255, green 128, blue 0. Bits above the lower 24 are
// ignored.
QColor toQColor(int32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// The usage panel is a child of the grid's viewport, so it can be placed with cell coordinates.
// This uses toolGrid_ during initialisation, so toolGrid_ has to stay declared before usagePanel_.
TMachinePropertyDialog::TMachinePropertyDialog(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget(this)), defaultCheck_(new QCheckBox(this)),
      portLabel_(new QLabel(this)), portCombo_(new QComboBox(this)), protocolLabel_(new QLabel(this)),
      protocolCombo_(new QComboBox(this)), baudLabel_(new QLabel(this)), baudCombo_(new QComboBox(this)),
      activeCheck_(new QCheckBox(this)), optimizeCheck_(new QCheckBox(this)), areaLabel_(new QLabel(this)),
      areaValue_(new QLabel(this)), zSizeLabel_(new QLabel(this)), zSizeEdit_(new QLineEdit(this)),
      xySpeedLabel_(new QLabel(this)), xySpeedEdit_(new QLineEdit(this)), zSpeedLabel_(new QLabel(this)),
      zSpeedEdit_(new QLineEdit(this)), sendToFileCheck_(new QCheckBox(this)),
      networkCheck_(new QCheckBox(this)), autoFeederCheck_(new QCheckBox(this)),
      toolChangerCheck_(new QCheckBox(this)), useColorCheck_(new QCheckBox(this)),
      toolGrid_(new QTableWidget(kToolRows, 4, this)), usagePanel_(new QFrame(toolGrid_->viewport())),
      okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("MachinePropertyDialog"));
    for (auto& l : unitLabels_)
        l = new QLabel(this);
    // The item index is the port number in logic_: COM1 is 0 and COM4 is 3.
    for (int i = 1; i <= 4; ++i)
        portCombo_->addItem(QStringLiteral("COM%1").arg(i));
    for (int i = 0; i < settings::kMachineProtocolItems; ++i)
        protocolCombo_->addItem(settings::machineProtocolItemText(i));
    // Same order as the baud rates in the logic, since only the item index is exchanged.
    baudCombo_->addItems({QStringLiteral("9600"), QStringLiteral("19200")});

    auto* machinePage = new QWidget(pages_);
    auto* m = new QGridLayout(machinePage);
    // Advances with the last widget of each row, so a new line can be inserted without renumbering
    // the others.
    int row = 0;
    m->addWidget(defaultCheck_, row++, 0, 1, 3);
    m->addWidget(activeCheck_, row++, 0, 1, 3);
    m->addWidget(protocolLabel_, row, 0);
    m->addWidget(protocolCombo_, row++, 1);
    m->addWidget(portLabel_, row, 0);
    m->addWidget(portCombo_, row++, 1);
    m->addWidget(baudLabel_, row, 0);
    m->addWidget(baudCombo_, row++, 1);
    m->addWidget(sendToFileCheck_, row++, 0, 1, 3);
    m->addWidget(networkCheck_, row++, 0, 1, 3);
    m->addWidget(areaLabel_, row, 0);
    m->addWidget(areaValue_, row++, 1);
    // The order also picks the unit label: Z size, XY speed, Z speed.
    const std::array<std::pair<QLabel*, QLineEdit*>, 3> lengths{
        {{zSizeLabel_, zSizeEdit_}, {xySpeedLabel_, xySpeedEdit_}, {zSpeedLabel_, zSpeedEdit_}}};
    for (size_t i = 0; i < lengths.size(); ++i) {
        m->addWidget(lengths[i].first, row, 0);
        m->addWidget(lengths[i].second, row, 1);
        m->addWidget(unitLabels_[i], row++, 2);
    }
    m->addWidget(optimizeCheck_, row++, 0, 1, 3);
    m->addWidget(autoFeederCheck_, row++, 0, 1, 3);
    m->setRowStretch(row, 1);

    auto* toolPage = new QWidget(pages_);
    auto* t = new QVBoxLayout(toolPage);
    t->addWidget(toolChangerCheck_);
    t->addWidget(useColorCheck_);
    t->addWidget(toolGrid_);
    toolGrid_->verticalHeader()->hide();
    toolGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    toolGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    usagePanel_->setFrameShape(QFrame::Box);
    usagePanel_->setAutoFillBackground(true);
    auto* panelLayout = new QHBoxLayout(usagePanel_);
    panelLayout->setContentsMargins(2, 0, 2, 0);
    for (auto& c : usageChecks_) {
        c = new QCheckBox(usagePanel_);
        panelLayout->addWidget(c);
        // The toggled signal also fires when code sets a box, so usageClicked has to check
        // settingUsage_.
        connect(c, &QCheckBox::toggled, this, [this] { usageClicked(); });
    }
    usagePanel_->hide();

    pages_->addTab(machinePage, QString());
    pages_->addTab(toolPage, QString());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    okButton_->setDefault(true);
    resize(460, 440);

    connect(okButton_, &QPushButton::clicked, this, &TMachinePropertyDialog::OKButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Reacts to the user's choice only; push sets the tool changer box itself. The box is cleared
    // as well as disabled, since pull reads its state even when it is disabled. Going back to the
    // earlier protocol does not restore the tick.
    connect(protocolCombo_, &QComboBox::activated, this, [this](int item) {
        logic_.protocolChanged(item);
        toolChangerCheck_->setEnabled(logic_.toolChangerEnabled());
        if (!logic_.toolChangerEnabled()) toolChangerCheck_->setChecked(false);
    });
    // Port and baud rate can be edited only while neither file output nor network is ticked. The
    // clicked signal ignores setChecked, so push sets the enabled state on its own.
    for (QCheckBox* c : {sendToFileCheck_, networkCheck_})
        connect(c, &QCheckBox::clicked, this,
                [this] { EnablePortBoxes(!sendToFileCheck_->isChecked() && !networkCheck_->isChecked()); });
    connect(toolGrid_, &QTableWidget::cellClicked, this, &TMachinePropertyDialog::selectToolCell);
    // Stores a typed size right away. Otherwise the next usage or colour change would rebuild the
    // grid from logic_ and lose it. Changes made by FillToolGrid itself are skipped.
    connect(toolGrid_, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (c == 1 && !settingUsage_) logic_.toolSizes[size_t(r)] = toolGrid_->item(r, c)->text();
    });
    // The panel floats over the grid and does not close by itself, so leaving the page hides it.
    connect(pages_, &QTabWidget::currentChanged, usagePanel_, &QWidget::hide);
    connect(toolChangerCheck_, &QCheckBox::pressed, usagePanel_, &QWidget::hide);
    connect(autoFeederCheck_, &QCheckBox::pressed, usagePanel_, &QWidget::hide);
    ApplyLanguageTexts();
}

// Renews the fixed texts. The window title comes from Execute, the units from push and the usage
// texts in the rows from FillToolGrid.
void TMachinePropertyDialog::ApplyLanguageTexts() {
    defaultCheck_->setText(GetLanguageText(kUseAsDefault));
    toolChangerCheck_->setText(GetLanguageText(kToolChanger));
    useColorCheck_->setText(GetLanguageText(kUseColor));
    portLabel_->setText(GetLanguageText(kPort));
    protocolLabel_->setText(GetLanguageText(kProtocol));
    baudLabel_->setText(GetLanguageText(kBaud));
    activeCheck_->setText(GetLanguageText(kActive));
    optimizeCheck_->setText(GetLanguageText(kOptimize));
    areaLabel_->setText(GetLanguageText(kWorkArea));
    zSizeLabel_->setText(GetLanguageText(kZSize));
    xySpeedLabel_->setText(GetLanguageText(kXYSpeed));
    zSpeedLabel_->setText(GetLanguageText(kZSpeed));
    sendToFileCheck_->setText(GetLanguageText(kSendToFile));
    networkCheck_->setText(GetLanguageText(kNetwork));
    autoFeederCheck_->setText(GetLanguageText(kAutoFeeder));
    const std::array<QString, 3> usage = usageCaptions();
    for (size_t i = 0; i < usage.size(); ++i)
        usageChecks_[i]->setText(usage[i]);
    pages_->setTabText(0, GetLanguageText(kPageMachine));
    pages_->setTabText(1, GetLanguageText(kPageTools));
    toolGrid_->setHorizontalHeaderLabels({GetLanguageText(kFirstHeading), GetLanguageText(kFirstHeading + 1),
                                          GetLanguageText(kFirstHeading + 2),
                                          GetLanguageText(kColorHeading)});
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

// The position is the bit number in a tool's usage, for the check boxes as well as the grid text.
std::array<QString, 3> TMachinePropertyDialog::usageCaptions() const {
    return {GetLanguageText(kFirstUsage), GetLanguageText(kFirstUsage + 1), GetLanguageText(kFirstUsage + 2)};
}

// Also returns false, without showing anything, when there are no options or the machine index is
// out of range.
bool TMachinePropertyDialog::Execute() {
    if (!ProgramOptions) return false;
    // Has to run before show, which formats the lengths with the unit and number format set here.
    if (prepare) prepare(logic_);
    if (!logic_.show(*ProgramOptions, machine)) return false;
    setWindowTitle(GetLanguageText(kCaption) + logic_.maker + QStringLiteral(" [") + logic_.name +
                   QStringLiteral("]"));
    push();
    pages_->setCurrentIndex(0);
    return exec() == QDialog::Accepted;
}

// Replaces every item; setItem deletes the one it replaces, so no item pointer may be kept across
// this call. The flag stops cellChanged from writing back while the cells are filled.
void TMachinePropertyDialog::FillToolGrid() {
    settingUsage_ = true;
    const std::array<QString, 3> captions = usageCaptions();
    for (int r = 0; r < kToolRows; ++r) {
        const TMachineTool& tool = logic_.tools[size_t(r)];
        // Only the size can be typed. Usage and colour are changed through selectToolCell, and the
        // row number is fixed.
        auto set = [&](int column, const QString& text, bool editable) {
            auto* item = new QTableWidgetItem(text);
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            toolGrid_->setItem(r, column, item);
            return item;
        };
        set(0, QString::number(r + 1), false);
        set(1, logic_.toolSizes[size_t(r)], true);
        set(2, settings::toolUsageText(tool.Usage, captions), false);
        set(3, QString(), false)->setBackground(toQColor(tool.Color));
    }
    settingUsage_ = false;
}

void TMachinePropertyDialog::EnablePortBoxes(bool enabled) {
    portCombo_->setEnabled(enabled);
    baudCombo_->setEnabled(enabled);
}

void TMachinePropertyDialog::selectToolCell(int row, int column) {
    if (column == 2) {
        // Tells usageClicked which tool the boxes belong to.
        usageRow_ = row;
        const uint8_t usage = logic_.tools[size_t(row)].Usage;
        // Without the flag the first setChecked would run usageClicked with the remaining boxes
        // still showing the previous tool, and store that mixture.
        settingUsage_ = true;
        // Bit n belongs to box n: usage 5 ticks boxes 0 and 2.
        for (int bit = 0; bit < 3; ++bit)
            usageChecks_[size_t(bit)]->setChecked(usage & (1 << bit));
        settingUsage_ = false;
        // Row 2 places the panel over row 3; the last row, 7, has none below, so the panel covers
        // its own cell.
        const QRect cell =
            toolGrid_->visualRect(toolGrid_->model()->index(std::min(row + 1, kToolRows - 1), 2));
        usagePanel_->adjustSize();
        // Aligns the right edges but does not go past the left border: a right edge of 300 and a
        // width of 180 give 120, while 150 and 180 give 0. The width is valid only after
        // adjustSize.
        usagePanel_->move(std::max(0, cell.right() - usagePanel_->width()), cell.top());
        usagePanel_->show();
        usagePanel_->raise();
        usagePanel_->setFocus();
        toolGrid_->clearSelection();
        return;
    }
    usagePanel_->hide();
    if (column == 3) {
        const QColor chosen = QColorDialog::getColor(toQColor(logic_.tools[size_t(row)].Color), this);
        // An invalid colour means the user cancelled, and the tool keeps its colour.
        if (!chosen.isValid()) return;
        logic_.tools[size_t(row)].Color = fromQColor(chosen);
        FillToolGrid();
    }
}

// Stores the three boxes together for the remembered row. The panel stays open after the grid is
// refilled, so several boxes can be changed in turn.
void TMachinePropertyDialog::usageClicked() {
    if (settingUsage_ || usageRow_ < 0) return;
    logic_.setToolUsage(usageRow_, usageChecks_[0]->isChecked(), usageChecks_[1]->isChecked(),
                        usageChecks_[2]->isChecked());
    FillToolGrid();
}

// Copies logic_ to the widgets and closes a usage panel left open from an earlier run.
void TMachinePropertyDialog::push() {
    defaultCheck_->setChecked(logic_.useAsDefault);
    // The machine that is already the default cannot be unticked here; the default moves when
    // another machine is chosen.
    defaultCheck_->setEnabled(!logic_.defaultLocked);
    FillToolGrid();
    usagePanel_->hide();
    toolChangerCheck_->setChecked(logic_.toolChanger);
    toolChangerCheck_->setEnabled(logic_.toolChangerEnabled());
    useColorCheck_->setChecked(logic_.useColor);
    // An index of -1 leaves the combo without a choice. Pull reads -1 back, and ok then keeps the
    // machine's stored value; protocol and baud rate work the same way.
    portCombo_->setCurrentIndex(logic_.port);
    protocolCombo_->setCurrentIndex(logic_.protocolItem);
    baudCombo_->setCurrentIndex(logic_.baudItem);
    activeCheck_->setChecked(logic_.active);
    optimizeCheck_->setChecked(logic_.optimize);
    areaValue_->setText(logic_.workArea);
    unitLabels_[0]->setText(logic_.unitName); // Z size
    unitLabels_[1]->setText(logic_.speedUnit());
    unitLabels_[2]->setText(logic_.speedUnit());
    zSizeEdit_->setText(logic_.zSize);
    xySpeedEdit_->setText(logic_.xySpeed);
    zSpeedEdit_->setText(logic_.zSpeed);
    sendToFileCheck_->setChecked(logic_.sendToFile);
    networkCheck_->setChecked(logic_.network);
    autoFeederCheck_->setChecked(logic_.autoFeeder);
    EnablePortBoxes(logic_.portBoxesEnabled());
}

void TMachinePropertyDialog::pull() {
    logic_.useAsDefault = defaultCheck_->isChecked();
    logic_.toolChanger = toolChangerCheck_->isChecked();
    logic_.useColor = useColorCheck_->isChecked();
    logic_.port = portCombo_->currentIndex();
    logic_.protocolItem = protocolCombo_->currentIndex();
    logic_.baudItem = baudCombo_->currentIndex();
    logic_.active = activeCheck_->isChecked();
    logic_.optimize = optimizeCheck_->isChecked();
    logic_.zSize = zSizeEdit_->text();
    logic_.xySpeed = xySpeedEdit_->text();
    logic_.zSpeed = zSpeedEdit_->text();
    logic_.sendToFile = sendToFileCheck_->isChecked();
    logic_.network = networkCheck_->isChecked();
    logic_.autoFeeder = autoFeederCheck_->isChecked();
    // A cell that was never filled has no item, and its size in logic_ is kept.
    for (int r = 0; r < kToolRows; ++r)
        if (const QTableWidgetItem* item = toolGrid_->item(r, 1)) logic_.toolSizes[size_t(r)] = item->text();
}

// If ok refuses the input, the dialog stays open with the entries as typed.
void TMachinePropertyDialog::OKButtonClick() {
    pull();
    if (!ProgramOptions || !logic_.ok(*ProgramOptions)) return;
    accept();
}
