/*
 * Runs the editor form for system variables and keeps its controls in step with logic_, which
 * holds the fields and the row of tokens. pull copies controls to fields and push copies them
 * back; most actions pull, run one logic command, then push or just refresh the grid. While
 * pushing_ is above zero, control signals caused by the code itself are not taken for user input.
 * prepare loads an entry, Execute shows the form and returns result_, which OK or Cancel has set.
 * logic_.pending remembers edits that are not yet in the row, and OK asks about them.
 */
#include "texttable/dialogs/SysVarConfigDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "platform/WindowClose.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/VariableExpander.h"

using namespace texttable;

namespace {

constexpr uint32_t kTextCaption = 30000;
constexpr uint32_t kTextFirstType = 30050;
constexpr uint32_t kTextCopiesInvalid = 42243;
constexpr uint32_t kTextGlobalCounterKind = 52800;
constexpr uint32_t kTextConditionalCounterKind = 52801;
constexpr uint32_t kTextProgramVariableKind = 52802;
constexpr uint32_t kTextScannerVariable = 52803;
constexpr uint32_t kTextFirstHint = 51030; // to 51037

// Looks the texts up at the time of the call, so a list filled this way follows the language in
// force at that moment.
QStringList texts(std::initializer_list<uint32_t> ids) {
    QStringList out;
    for (uint32_t id : ids)
        out << GetLanguageText(id);
    return out;
}

// Both ends are included and short numbers are padded with zeros: numbered(0, 23, 2) gives 00, 01
// up to 23.
QStringList numbered(int from, int to, int width) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

// setLayout makes the widgets in the layout children of the new panel, so hiding the panel hides
// its fields and labels with it.
QWidget* panel(QWidget* parent, QLayout* layout) {
    auto* w = new QWidget(parent);
    w->setLayout(layout);
    return w;
}

// A row outside the list selects nothing. Clearing and selecting can fire currentRowChanged, so
// callers need pushing_ raised.
void setList(QListWidget* list, const QStringList& items, int row) {
    list->clear();
    list->addItems(items);
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

// A value missing from the list is shown as free text: 7 is not found among 00 to 23 and appears
// as 7. This needs an editable box, since setEditText has no effect on others.
void setCombo(QComboBox* box, const QString& value) {
    const int i = box->findText(value);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(value);
}

} // namespace

// The dialog has no parent. Should it be deleted elsewhere, the QPointer turns null and the next
// call makes a new one.
TSysVarConfigDlg& SysVarConfigDlg() {
    static QPointer<TSysVarConfigDlg> dialog;
    if (!dialog) dialog = new TSysVarConfigDlg;
    return *dialog;
}

// Creates the controls, groups the type-specific ones into panels, connects the signals and fills
// in the registered texts last. Field values are not loaded here; prepare does that before each
// use.
TSysVarConfigDlg::TSysVarConfigDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SysVarConfigDlg"));
    setModal(true);
    texts_.add(language::caption(kTextCaption, this));

    // Row 0 shows the previews and row 1 the token texts, with one column per cell. Editing in
    // place is off because the cells are redrawn from logic_ and typed text would be lost.
    SystemVarGrid = new QTableWidget(2, SysVarConfigLogic::kMinCells, this);
    SystemVarGrid->setObjectName(QStringLiteral("SystemVarGrid"));
    SystemVarGrid->horizontalHeader()->hide();
    SystemVarGrid->verticalHeader()->hide();
    SystemVarGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SystemVarGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SystemVarGrid->setFixedHeight(SystemVarGrid->rowHeight(0) * 2 + 24);
    PreviewStrLabel = texts_.text(42941, new QLabel(QStringLiteral("Ausgabe:"), this));
    // The caption is also kept as a string, because refreshGrid rewrites the whole label and has
    // to put it in front again.
    texts_.add(language::field(42941, &previewCaption_));

    SystemVarListBox = new QListWidget(this);
    TypesListBox = new QListWidget(this);
    FormatListBox = new QListWidget(this);
    // Nine kinds of the form's block, then three of our own block.
    std::vector<uint32_t> kinds = language::idRange(kTextFirstType, kTextFirstType + 8);
    kinds.insert(kinds.end(),
                 {kTextGlobalCounterKind, kTextConditionalCounterKind, kTextProgramVariableKind});
    texts_.add(language::rebuild(SystemVarListBox, kinds));

    // The fields start as children of the dialog and move into a panel with its layout. They
    // remain descendants of the dialog, which is what the findChildren calls further down rely on.
    auto edit = [this](const QString& value = {}) { return new QLineEdit(value, this); };
    StartValueEdit = edit();
    EndValueEdit = edit();
    StepSizeEdit = edit();
    CountCopiesCheckBox = texts_.text(
        42942, new QCheckBox(QStringLiteral("Zählerendwert ignorieren, Kopien nicht zählen"), this));
    UseNoCounterLimitCheckBox =
        texts_.text(42943, new QCheckBox(QStringLiteral("Zählerendwert ignorieren"), this));
    UseTotalPrintedCheckBox = texts_.text(
        42944, new QCheckBox(QStringLiteral("Anzahl gedruckter Etiketten berücksichtigen"), this));
    auto* counter = new QFormLayout;
    counter->addRow(texts_.text(265, new QLabel(this)), StartValueEdit);
    counter->addRow(texts_.text(266, new QLabel(this)), EndValueEdit);
    counter->addRow(texts_.text(42945, new QLabel(this)), StepSizeEdit);
    counter->addRow(CountCopiesCheckBox);
    counter->addRow(UseNoCounterLimitCheckBox);
    counter->addRow(UseTotalPrintedCheckBox);
    CounterPanel = panel(this, counter);

    PraefixEdit = edit();
    SuffixEdit = edit();
    auto* combined = new QFormLayout;
    combined->addRow(texts_.text(30080, new QLabel(this)), PraefixEdit);
    combined->addRow(texts_.text(30082, new QLabel(this)), SuffixEdit);
    CombinedCounterPanel = panel(this, combined);

    DigitsEdit = edit();
    auto* formatted = new QFormLayout;
    formatted->addRow(texts_.text(42946, new QLabel(this)), DigitsEdit);
    FormatedCounterPanel = panel(this, formatted);

    TextEdit = edit();
    auto* textLayout = new QFormLayout;
    textLayout->addRow(texts_.text(30053, new QLabel(this)), TextEdit);
    TextPanel = panel(this, textLayout);

    TlColNoEdit = edit();
    FixedRowEdit = edit();
    UseFixedRowNoCheckBox =
        texts_.text(42947, new QCheckBox(QStringLiteral("fixe Zeilennummer verwenden"), this));
    auto* column = new QFormLayout;
    column->addRow(texts_.text(30057, new QLabel(this)), TlColNoEdit);
    column->addRow(UseFixedRowNoCheckBox, FixedRowEdit);
    TLColumnPanel = panel(this, column);

    ANStartValEdit = edit(QStringLiteral("A"));
    ANNoOFDigitsEdit = edit();
    ANNoOfValEdit = edit();
    auto* alpha = new QFormLayout;
    alpha->addRow(texts_.text(265, new QLabel(this)), ANStartValEdit);
    AlphaNummericPanel = panel(this, alpha);
    // These two are in no layout and would otherwise appear in the top left corner of the dialog.
    ANNoOFDigitsEdit->hide();
    ANNoOfValEdit->hide();

    CounterNoEdit = edit();
    HourComboBox = new QComboBox(this);
    HourComboBox->addItems(numbered(0, 23, 2));
    MinComboBox = new QComboBox(this);
    MinComboBox->addItems(numbered(0, 59, 2));
    DayComboBox = new QComboBox(this);
    DayComboBox->addItems(numbered(1, 31, 2));
    MonthComboBox = new QComboBox(this);
    MonthComboBox->addItems(numbered(1, 12, 2));
    YearComboBox = new QComboBox(this);
    // The list holds 31 years. Others can still be typed, since this box is made editable below.
    YearComboBox->addItems(numbered(kResetCounterFirstYear, kResetCounterFirstYear + 30, 4));
    // Index 0 is Sunday and 6 is Saturday. The entries must keep this order, because f.weekday
    // stores the index and not the name.
    DayOfWeekComboBox = new QComboBox(this);
    DayOfWeekComboBox->addItems({QStringLiteral("Sonntag"), QStringLiteral("Montag"),
                                 QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                                 QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                                 QStringLiteral("Samstag")});
    // The day is kept by its index, so the names may follow the language; renaming is no change.
    texts_.add({0, [this](const QString&) { ++pushing_; }});
    for (int day = 0; day < 7; ++day)
        texts_.add(language::entry(uint32_t(42959 + day), DayOfWeekComboBox, day));
    texts_.add({0, [this](const QString&) { --pushing_; }});
    // DayOfWeekComboBox is left out: a typed name would have no index to store.
    for (QComboBox* box : {HourComboBox, MinComboBox, DayComboBox, MonthComboBox, YearComboBox})
        box->setEditable(true);
    ResetValEdit = edit();
    ConStartValueEdit = edit();
    ConStepSizeEdit = edit();
    auto* reset = new QGridLayout;
    reset->addWidget(texts_.text(42948, new QLabel(this)), 0, 0);
    reset->addWidget(CounterNoEdit, 0, 1);
    reset->addWidget(HourComboBox, 1, 0);
    reset->addWidget(MinComboBox, 1, 1);
    reset->addWidget(DayOfWeekComboBox, 1, 2);
    reset->addWidget(DayComboBox, 2, 0);
    reset->addWidget(MonthComboBox, 2, 1);
    reset->addWidget(YearComboBox, 2, 2);
    reset->addWidget(texts_.text(42949, new QLabel(this)), 3, 0);
    reset->addWidget(ResetValEdit, 3, 1);
    reset->addWidget(texts_.text(42950, new QLabel(this)), 4, 0);
    reset->addWidget(ConStartValueEdit, 4, 1);
    reset->addWidget(texts_.text(42945, new QLabel(this)), 5, 0);
    reset->addWidget(ConStepSizeEdit, 5, 1);
    DayCounterTimePanel = panel(this, reset);

    GlobalCounterListBox = new QListWidget(this);
    auto* global = new QVBoxLayout;
    global->addWidget(GlobalCounterListBox);
    GlobalCounterPanel = panel(this, global);

    VarNameListBox = new QListWidget(this);
    // A single row, so f.programVariable is 0 as long as no more ids are added.
    texts_.add(language::rebuild(VarNameListBox, {kTextScannerVariable}));
    auto* var = new QVBoxLayout;
    var->addWidget(VarNameListBox);
    VarPanel = panel(this, var);

    DayIncCheck = texts_.text(42951, new QCheckBox(QStringLiteral("Datumsausgleich"), this));
    DayIncEdit = edit(QStringLiteral("0"));
    auto* date = new QHBoxLayout;
    date->addWidget(DayIncCheck);
    date->addWidget(DayIncEdit);
    DatePanel = panel(this, date);

    NoOfCopiesLabel = texts_.text(42952, new QLabel(QStringLiteral("Kopien:"), this));
    NoOfCopiesEdit = edit(QStringLiteral("1"));
    SortPrintOutputCheck = texts_.text(
        42953, new QCheckBox(QStringLiteral("Sortierte Druckausgabe (Beispiel: 1,2,3,1,2,3 ...)"), this));
    SeparatorEdit = edit(QStringLiteral("."));
    SeparatorEdit->setMaximumWidth(60);

    auto button = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field
        // would then click one of them. Switched off, Enter just finishes the edit.
        b->setAutoDefault(false);
        return b;
    };
    AddToSystemVarButton =
        texts_.text(42954, button(QStringLiteral("Hinzufügen"), QStringLiteral("AddToSystemVarButton")));
    DeleteColButton =
        texts_.text(42955, button(QStringLiteral("Spalte löschen"), QStringLiteral("DeleteColButton")));
    InsertColButton =
        texts_.text(42956, button(QStringLiteral("Spalte einfügen"), QStringLiteral("InsertColButton")));
    AddSepButton =
        texts_.text(42957, button(QStringLiteral("Trennzeichen einfügen"), QStringLiteral("AddSepButton")));
    DeleteSepButton =
        texts_.text(42958, button(QStringLiteral("Trennzeichen löschen"), QStringLiteral("DeleteSepButton")));
    DeleteAllButton =
        texts_.text(18510, button(QStringLiteral("Alle Zeilen löschen"), QStringLiteral("DeleteAllButton")));
    OkButton = texts_.text(178, button(QStringLiteral("OK"), QStringLiteral("OkButton")));
    CancelButton = texts_.text(179, button(QStringLiteral("Abbrechen"), QStringLiteral("CancelButton")));

    auto* lists = new QHBoxLayout;
    lists->addWidget(SystemVarListBox);
    lists->addWidget(TypesListBox);
    lists->addWidget(FormatListBox);
    auto* panels = new QVBoxLayout;
    // The panels share one column, and showPanels makes those of the current type visible. The
    // stretch below keeps them at the top.
    for (QWidget* w : {CounterPanel, CombinedCounterPanel, FormatedCounterPanel, TextPanel, TLColumnPanel,
                       AlphaNummericPanel, DayCounterTimePanel, GlobalCounterPanel, VarPanel, DatePanel})
        panels->addWidget(w);
    panels->addStretch(1);
    lists->addLayout(panels, 1);

    auto* rowButtons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(AddToSystemVarButton), static_cast<QWidget*>(InsertColButton),
                       static_cast<QWidget*>(DeleteColButton), static_cast<QWidget*>(DeleteAllButton)})
        rowButtons->addWidget(w);
    rowButtons->addStretch(1);
    rowButtons->addWidget(SeparatorEdit);
    rowButtons->addWidget(AddSepButton);
    rowButtons->addWidget(DeleteSepButton);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NoOfCopiesLabel);
    bottom->addWidget(NoOfCopiesEdit);
    bottom->addWidget(SortPrintOutputCheck);
    bottom->addStretch(1);
    bottom->addWidget(OkButton);
    bottom->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SystemVarGrid);
    layout->addWidget(PreviewStrLabel);
    layout->addLayout(rowButtons);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(820, 560);

    // The order counts. pull saves what was typed before push rewrites the controls for the new
    // type, and changed comes after push because it does nothing while pushing_ is raised. A
    // negative row means that no row is current, as after clearing the list.
    connect(SystemVarListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (pushing_ || row < 0) return;
        pull();
        logic_.showType(row);
        push();
        changed();
    });
    // Same order as for the type. push then also refills the formats, which depend on the kind.
    connect(TypesListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (pushing_ || row < 0) return;
        pull();
        logic_.showKind(row);
        push();
        changed();
    });
    connect(FormatListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (pushing_ || row < 0) return;
        // The format has no influence on the other controls, so storing the row is enough. The
        // grid stays as it is, since it shows the tokens in the row and not the fields being
        // edited.
        logic_.fields().format = row;
        changed();
    });
    // textEdited fires for typing but not for setText. The separator and the number of copies are
    // left out so that editing them does not mark a token as pending. The search also reaches the
    // line edits inside the editable combo boxes.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != SeparatorEdit && e != NoOfCopiesEdit)
            connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
    // Unlike textEdited, this signal also fires when push sets a value; the test in changed
    // filters that out.
    for (QComboBox* b : findChildren<QComboBox*>())
        connect(b, &QComboBox::currentTextChanged, this, [this] { changed(); });
    for (QCheckBox* c : {UseTotalPrintedCheckBox, UseFixedRowNoCheckBox})
        connect(c, &QCheckBox::toggled, this, [this] { changed(); });
    for (QListWidget* l : {GlobalCounterListBox, VarNameListBox})
        connect(l, &QListWidget::currentRowChanged, this, [this] { changed(); });
    // pull has already stored the new state of the box. The logic call can adjust further fields
    // that depend on it, and push brings them back to the controls.
    connect(CountCopiesCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (pushing_) return;
        pull();
        logic_.setCountCopies(on);
        push();
    });
    connect(UseNoCounterLimitCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (pushing_) return;
        pull();
        logic_.setNoCounterLimit(on);
        push();
    });
    // Acts on the row at once, so the grid is redrawn; the controls already show what pull has
    // just read.
    connect(DayIncCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (pushing_) return;
        pull();
        logic_.setDayOffset(on);
        refreshGrid();
    });
    // Fires on Enter or when the focus leaves the field, so a half-typed number is not applied to
    // the row.
    connect(DayIncEdit, &QLineEdit::editingFinished, this, [this] {
        pull();
        logic_.dayOffsetDaysChanged();
        refreshGrid();
    });
    // The row is ignored: a click on a preview or on its token selects the same cell. cellClicked
    // comes from the mouse, so setCurrentCell in refreshGrid does not lead back here. push then
    // shows the fields as the logic has left them for that cell.
    connect(SystemVarGrid, &QTableWidget::cellClicked, this, [this](int, int column) {
        pull();
        logic_.selectCell(column);
        push();
    });
    connect(AddToSystemVarButton, &QPushButton::clicked, this, &TSysVarConfigDlg::AddToSystemVarButtonClick);
    connect(DeleteColButton, &QPushButton::clicked, this,
            [this] { runOnRow(&SysVarConfigLogic::deleteColumn); });
    connect(InsertColButton, &QPushButton::clicked, this,
            [this] { runOnRow(&SysVarConfigLogic::insertColumn); });
    connect(DeleteAllButton, &QPushButton::clicked, this,
            [this] { runOnRow(&SysVarConfigLogic::deleteAll); });
    connect(AddSepButton, &QPushButton::clicked, this,
            [this] { runOnRow(&SysVarConfigLogic::addSeparator); });
    connect(DeleteSepButton, &QPushButton::clicked, this,
            [this] { runOnRow(&SysVarConfigLogic::deleteSeparator); });
    connect(OkButton, &QPushButton::clicked, this, &TSysVarConfigDlg::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSysVarConfigDlg::CancelButtonClick);
    // The ids are handed out in the order of this list, 51030 to 51037: the grid, in fourth place,
    // gets 51033. A widget inserted in the middle would shift the hints of those behind it.
    uint32_t hint = kTextFirstHint;
    for (QWidget* w : std::initializer_list<QWidget*>{SystemVarListBox, TypesListBox, FormatListBox, SystemVarGrid,
                                                      SeparatorEdit, GlobalCounterListBox, VarNameListBox,
                                                      NoOfCopiesEdit})
        texts_.hint(hint++, w);
    ApplyLanguageTexts();
}

// TypesListBox and FormatListBox are not registered in texts_; their entries change language with
// the next push.
void TSysVarConfigDlg::ApplyLanguageTexts() {
    texts_.apply();
}

// Records that the user has touched the fields since the last token was taken over, so that OK can
// ask. Changes made by push do not count.
void TSysVarConfigDlg::changed() {
    if (!pushing_) logic_.pending = true;
}

// Common path of the buttons that change the row. pull comes first because the command may need
// current values such as the separator. Redrawing just the grid leaves the fields as typed.
void TSysVarConfigDlg::runOnRow(void (SysVarConfigLogic::*command)()) {
    pull();
    (logic_.*command)();
    refreshGrid();
}

// Mode 1 edits a table cell; other values are treated as a variable text. The list of global
// counters is rebuilt on each call, so names changed in the options since the last use show up.
void TSysVarConfigDlg::prepare(const QString& entry, int mode) {
    const bool table = mode == 1;
    ++pushing_;
    GlobalCounterListBox->clear();
    // Without program options a default array stands in, so the loop works either way.
    for (const auto& slot : ProgramOptions ? ProgramOptions->GlobalCounters : TGlobalCounterArray{})
        GlobalCounterListBox->addItem(slot.Name);
    for (QWidget* w :
         {static_cast<QWidget*>(CountCopiesCheckBox), static_cast<QWidget*>(UseNoCounterLimitCheckBox),
          static_cast<QWidget*>(UseTotalPrintedCheckBox)})
        w->setVisible(!table);
    for (QWidget* w : {static_cast<QWidget*>(NoOfCopiesEdit), static_cast<QWidget*>(NoOfCopiesLabel),
                       static_cast<QWidget*>(SortPrintOutputCheck)})
        w->setVisible(table);
    --pushing_;
    // Read from the box before push writes to it, so the last choice carries over to the next
    // entry unless begin sets another.
    logic_.sortedOutput = SortPrintOutputCheck->isChecked();
    logic_.begin(entry, table);
    // Until OK or Cancel sets something else, the result is the entry itself.
    result_ = entry;
    push();
    // Marks the first token when there is one. This moves the mark in the grid and does not load
    // the token's fields, because it is not a click.
    if (!logic_.tokens().isEmpty()) SystemVarGrid->setCurrentCell(1, 0);
    // Cleared at the end, so that OK on an untouched entry closes without a question.
    logic_.pending = false;
}

// The return value of exec is not needed: OK has put the built text into result_, Cancel the entry
// text.
QString TSysVarConfigDlg::Execute(const QString& entry, int mode) {
    prepare(entry, mode);
    exec();
    return result_;
}

// The row in this list is the kind stored in the fields, so the order of the entries carries
// meaning. Types without kinds get an empty list. push calls this with pushing_ raised, which
// keeps the refill from running the row handler.
void TSysVarConfigDlg::fillKinds() {
    const int type = logic_.fields().type;
    QStringList kinds;
    switch (type) {
    case svCounter:
        kinds = {QStringLiteral("1,2, ..."), QStringLiteral("a,b, ..."), QStringLiteral("A,B, ...")};
        break;
    case svDate:
        kinds = texts({30060, 30061, 30062, 30063});
        break;
    case svTime:
        kinds = texts({30070, 30071, 30072});
        break;
    case svPresets:
        kinds = texts({30075, 30076, 30077});
        break;
    case svCombinedCounter:
        kinds = texts({30080, 30081, 30082});
        break;
    case svFormattedCounter:
        kinds = texts({30085});
        break;
    case svResetCounter:
        kinds = {QStringLiteral("Uhrzeit"), QStringLiteral("Datumswechsel"), QStringLiteral("Wochenwechsel")};
        break;
    default:
        break;
    }
    setList(TypesListBox, kinds, logic_.fields().kind);
}

// Needs type and kind to be settled, and the row is stored as the format. For dates of kind 0
// there are eight rows: six texts, then 1..365 as row 6 and 001..365 as row 7. Combinations not
// named here leave the list empty.
void TSysVarConfigDlg::fillFormats() {
    const int type = logic_.fields().type, kind = logic_.fields().kind;
    QStringList formats;
    if (type == svDate) {
        if (kind == 0)
            formats = texts({30100, 30101, 30102, 30103, 30104, 30105}) << "1..365"
                                                                        << "001..365";
        if (kind == 1) formats = texts({30110, 30111, 30112, 30113});
        if (kind == 2) formats = texts({30115, 30116});
        if (kind == 3) formats = texts({30120, 30121});
    } else if (type == svTime) {
        if (kind == 0) formats = texts({30125, 30126});
        if (kind == 1) formats = texts({30130, 30131});
        if (kind == 2) formats = texts({30135, 30136, 30137, 30138, 30139});
    } else if (type == svPresets) {
        if (kind == 0) formats = texts({30145, 30146});
        if (kind == 1) formats = texts({30150, 30151});
    }
    setList(FormatListBox, formats, logic_.fields().format);
}

void TSysVarConfigDlg::showPanels() {
    const SysVarFields& f = logic_.fields();
    const int t = f.type;
    // The counter fields are shared: a combined counter shows this panel and its own one for
    // prefix and suffix, a formatted counter this one and the digits.
    CounterPanel->setVisible(t == svCounter || t == svCombinedCounter || t == svFormattedCounter);
    CombinedCounterPanel->setVisible(t == svCombinedCounter);
    FormatedCounterPanel->setVisible(t == svFormattedCounter);
    TextPanel->setVisible(t == svText);
    TLColumnPanel->setVisible(t == svTableColumn);
    AlphaNummericPanel->setVisible(t == svAlphaCounter);
    DayCounterTimePanel->setVisible(t == svResetCounter);
    GlobalCounterPanel->setVisible(t == svGlobalCounter);
    VarPanel->setVisible(t == svProgramVariable);
    DatePanel->setVisible(t == svDate);
    // These boxes sit in the panel of the reset counter, where kind 0 is a time of day, 1 a change
    // of date and 2 a change of week. Kind 1 therefore shows neither the time nor the weekday.
    HourComboBox->setVisible(f.kind == 0);
    MinComboBox->setVisible(f.kind == 0);
    DayOfWeekComboBox->setVisible(f.kind == 2);
}

// Type, kind and format are not read here; the handlers of their lists pass them to the logic.
// Call this before any command that uses the fields, or it works with stale values.
void TSysVarConfigDlg::pull() {
    SysVarFields& f = logic_.fields();
    f.start = StartValueEdit->text();
    f.end = EndValueEdit->text();
    f.step = StepSizeEdit->text();
    f.countCopies = CountCopiesCheckBox->isChecked();
    f.noCounterLimit = UseNoCounterLimitCheckBox->isChecked();
    f.useTotalPrinted = UseTotalPrintedCheckBox->isChecked();
    f.prefix = PraefixEdit->text();
    f.suffix = SuffixEdit->text();
    f.digits = DigitsEdit->text();
    f.text = TextEdit->text();
    f.tableColumn = TlColNoEdit->text();
    f.fixedRow = FixedRowEdit->text();
    f.useFixedRow = UseFixedRowNoCheckBox->isChecked();
    f.alphaStart = ANStartValEdit->text();
    f.counterNo = CounterNoEdit->text();
    f.hour = HourComboBox->currentText();
    f.minute = MinComboBox->currentText();
    // An index of -1 means nothing is selected and becomes 0, the first entry. The same goes for
    // the two list rows below.
    f.weekday = std::max(0, DayOfWeekComboBox->currentIndex());
    f.day = DayComboBox->currentText();
    f.month = MonthComboBox->currentText();
    f.year = YearComboBox->currentText();
    f.resetValue = ResetValEdit->text();
    f.resetStart = ConStartValueEdit->text();
    f.resetStep = ConStepSizeEdit->text();
    f.globalCounter = std::max(0, GlobalCounterListBox->currentRow());
    // The name is stored beside the row and is empty when no counter is selected.
    f.globalCounterName =
        GlobalCounterListBox->currentItem() ? GlobalCounterListBox->currentItem()->text() : QString();
    f.programVariable = std::max(0, VarNameListBox->currentRow());
    f.dayOffset = DayIncCheck->isChecked();
    f.dayOffsetDays = DayIncEdit->text();
    logic_.copies = NoOfCopiesEdit->text();
    logic_.sortedOutput = SortPrintOutputCheck->isChecked();
    logic_.separator = SeparatorEdit->text();
}

// pushing_ must be raised before the first control is set. Otherwise selecting the type would run
// its handler, whose pull would overwrite the fields with old control contents halfway through. It
// is a counter because refreshGrid raises it again inside: 0, 1, 2, 1, 0.
void TSysVarConfigDlg::push() {
    ++pushing_;
    const SysVarFields& f = logic_.fields();
    SystemVarListBox->setCurrentRow(f.type);
    // Kinds before formats, and both from the fields rather than from the lists, which may still
    // show the previous type.
    fillKinds();
    fillFormats();
    StartValueEdit->setText(f.start);
    EndValueEdit->setText(f.end);
    StepSizeEdit->setText(f.step);
    CountCopiesCheckBox->setChecked(f.countCopies);
    UseNoCounterLimitCheckBox->setChecked(f.noCounterLimit);
    UseTotalPrintedCheckBox->setChecked(f.useTotalPrinted);
    PraefixEdit->setText(f.prefix);
    SuffixEdit->setText(f.suffix);
    DigitsEdit->setText(f.digits);
    TextEdit->setText(f.text);
    TlColNoEdit->setText(f.tableColumn);
    FixedRowEdit->setText(f.fixedRow);
    UseFixedRowNoCheckBox->setChecked(f.useFixedRow);
    ANStartValEdit->setText(f.alphaStart);
    CounterNoEdit->setText(f.counterNo);
    setCombo(HourComboBox, f.hour);
    setCombo(MinComboBox, f.minute);
    DayOfWeekComboBox->setCurrentIndex(f.weekday);
    setCombo(DayComboBox, f.day);
    setCombo(MonthComboBox, f.month);
    setCombo(YearComboBox, f.year);
    ResetValEdit->setText(f.resetValue);
    ConStartValueEdit->setText(f.resetStart);
    ConStepSizeEdit->setText(f.resetStep);
    GlobalCounterListBox->setCurrentRow(f.globalCounter);
    VarNameListBox->setCurrentRow(f.programVariable);
    DayIncCheck->setChecked(f.dayOffset);
    DayIncEdit->setText(f.dayOffsetDays);
    NoOfCopiesEdit->setText(logic_.copies);
    SortPrintOutputCheck->setChecked(logic_.sortedOutput);
    SeparatorEdit->setText(logic_.separator);
    showPanels();
    refreshGrid();
    --pushing_;
}

// Redraws the grid and the preview line from the logic and leaves the fields alone. The column
// count is set first, because setItem needs an existing column. Items that are replaced are
// deleted by the table.
void TSysVarConfigDlg::refreshGrid() {
    ++pushing_;
    const QStringList& cells = logic_.cells();
    const QStringList previews = logic_.cellPreviews(programExpander());
    SystemVarGrid->setColumnCount(int(cells.size()));
    for (int c = 0; c < cells.size(); ++c) {
        // value gives an empty text when there are fewer previews than cells, where at would be
        // out of range.
        SystemVarGrid->setItem(0, c, new QTableWidgetItem(previews.value(c)));
        SystemVarGrid->setItem(1, c, new QTableWidgetItem(cells.at(c)));
    }
    SystemVarGrid->setCurrentCell(1, logic_.currentCell());
    // The previews are joined without gaps: 12, a dot and 05 read as 12.05 after the caption.
    PreviewStrLabel->setText(previewCaption_ + u' ' + previews.join(QString()));
    --pushing_;
}

// pull first, so the token is built from what the controls show now.
void TSysVarConfigDlg::AddToSystemVarButtonClick() {
    pull();
    logic_.addToken();
    refreshGrid();
}

// Closes the form if the copies are valid and any pending edit is settled. The result is built
// last, so it includes a token added on the way.
void TSysVarConfigDlg::OkButtonClick() {
    pull();
    // The copies field is visible in table mode only, so a bad value must not block OK in the
    // other mode, where the user could not see it.
    if (logic_.tableMode && !logic_.copiesValid()) {
        platform::showMessage(GetLanguageText(kTextCopiesInvalid), windowTitle(),
                              platform::PromptIcon::Error);
        NoOfCopiesEdit->setFocus();
        return;
    }
    // The question appears only with edits pending. No adds them to the row as a token before
    // closing; Yes closes with the row as it stands.
    if (logic_.pending && platform::prompts().message(
                              GetLanguageText(56100), GetLanguageText(56101), platform::PromptIcon::Question,
                              platform::PromptButtons::YesNo) == platform::PromptResult::No)
        logic_.addToken();
    logic_.pending = false;
    result_ = logic_.buildResult();
    accept();
}

void TSysVarConfigDlg::CancelButtonClick() {
    platform::dropFocusedEdit(this);
    result_ = logic_.entryText();
    // Calls the base class by name, because a plain reject() would come straight back here without
    // end.
    QDialog::reject();
}

// Esc and the window's close button reach a QDialog through reject, so they too restore the entry
// text just as the Cancel button does.
void TSysVarConfigDlg::reject() {
    CancelButtonClick();
}
