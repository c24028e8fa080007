/*
 * Shows the main text table in a grid with tool bars and a pop-up menu, and carries out the
 * commands on it. The model stores nothing: it maps grid cells onto the global TextList, shifted
 * by one because row 0 and column 0 there hold the headers. A typical command refuses while busy,
 * copies the grid's cursor into the table, edits the table and ends in changed(). That resets the
 * model, which loses the grid's cursor, so the table's own current cell is what brings it back.
 */
#include "ui/text/TextTablePanel.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "production/autojobs/ReadScanDlg.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/Globals.h"
#include "texttable/ModulePrinting.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "texttable/dialogs/SysVarConfigDlg.h"
#include "texttable/TablePanelRules.h"
#include "texttable/TableSearch.h"
#include "platform/GridEditing.h"
#include "texttable/TextTable.h"
#include "texttable/VariableCells.h"
#include "ui/common/Globals.h"
#include "ui/text/ReadTextDataDlg.h"
#include "ui/text/TextTableDialogs.h"

namespace ui {

namespace {

constexpr int kNameLine = 8; // the table name is the ninth information line
constexpr uint32_t kTextTableName = 51050;
constexpr uint32_t kTextSearchPrompt = 51051;
constexpr uint32_t kTextMergeTexts = 51052;
constexpr uint32_t kTextCopiesCaption = 51300;
constexpr uint32_t kTextEditBar = 51053;
constexpr uint32_t kTextFileBar = 51054;
constexpr uint32_t kTextSearchBar = 51055;
constexpr uint32_t kTextFirstPopup = 51070; // to 51075, in the pop-up menu's order
// Equals the number of the last pop-up entry, 51070 plus five, so a cut command cell reads like
// the menu item that inserts it.
constexpr uint32_t kTextCutLabel = 51075;
constexpr uint32_t kTextNextJob = 51076;
constexpr uint32_t kTextNotFound = 51077;
constexpr uint32_t kTextSearchCaption = 51078;
constexpr uint32_t kTextTextDataFilter = 51079;
constexpr uint32_t kTextTableFilter = 51080;

// Red sits in the lowest byte and blue in the third: 0xF0CAA6 gives red 166, green 202, blue 240.
QColor windowsColour(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

const QColor kSkyBlue(166, 202, 240);
const QColor kSilver(192, 192, 192);

// The cell separator for import and export, with a fixed one as long as no options are loaded.
QString divString() {
    return ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | ");
}

QString textFolder() {
    return ProgramOptions ? ProgramOptions->DirText : QString();
}

} // namespace

// --- Model ---

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // The header row is not counted, so a table of 6 rows shows 5. A valid parent gives 0 because
    // cells have no children.
    return parent.isValid() || !TextList ? 0 : TextList->rowCount() - 1;
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !TextList ? 0 : TextList->columnCount() - 1;
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !TextList) return {};
    // From here on c and r are table coordinates; the grid's first cell is (1, 1) in the table.
    const int32_t c = index.column() + 1, r = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole: {
        const QString& cell = TextList->cell(c, r);
        // Known command cells show a readable text in the current language; an unknown command
        // falls through and appears as stored.
        if (cell.contains(QLatin1String(":%"))) {
            if (cell.contains(QLatin1String("cutlabel"))) return GetLanguageText(kTextCutLabel);
            if (cell.contains(QLatin1String("nextjob"))) return GetLanguageText(kTextNextJob);
        }
        // Only variable cells need the expansion; plain ones are shown as stored.
        return cell.contains(QLatin1String("@#")) ? GetTextTableValue(c, r) : cell;
    }
    // The editor gets the stored text, not the displayed one. Otherwise opening and closing a
    // variable cell would overwrite its definition with the expanded value.
    case Qt::EditRole:
        return TextList->cell(c, r);
    case Qt::BackgroundRole: {
        const QColor colour = cellColour(c, r);
        // An invalid colour means that no rule applied; the empty answer leaves the background to
        // the view.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

// The rules run from weak to strong, and the last one that applies wins. A cut command in a
// coloured column first takes the column's colour, then turns silver, and turns sky blue if its
// row is marked in the normal view.
QColor TextTableModel::cellColour(int32_t c, int32_t r) const {
    const texttable::TextGrid& g = *TextList;
    const QString& cell = g.cell(c, r);
    QColor colour;
    // A header cell carries the marker #C when its column or row has a colour; the colour itself
    // is kept separately in the table. The row is tested second and so wins where both are
    // coloured.
    if (g.cell(c, 0).contains(QLatin1String("#C"))) colour = windowsColour(g.columnColour(c));
    if (g.cell(0, r).contains(QLatin1String("#C"))) colour = windowsColour(g.rowColour(r));
    if (c == GetDiameterColumn()) colour = Qt::red;
    if (g.cell(c, 0).contains(QLatin1String("#P"))) colour = QColor(0, 128, 0);
    const bool moduleCell = cell.contains(QLatin1String(":#"));
    const bool commandCell = cell.contains(QLatin1String(":%"));
    if (moduleCell)
        colour = cell.contains(QLatin1String(":#moduleprinting")) ? QColor(0, 128, 0) : QColor(Qt::yellow);
    if (commandCell) colour = kSilver;
    // The first data row is left out, and module and command cells keep the colours they have just
    // been given.
    if (c == ModuleLengthColumn && r > 1 && !moduleCell && !commandCell) colour = kSkyBlue;
    // The marked-rows view leaves these colours out, so the ones set above stay visible there.
    if (!MarkedRowsView) {
        if (cell.contains(QLatin1String("@#"))) colour = kSilver;
        if (c == highlightColumn) colour = kSilver;
        if (g.isRowMarked(r) || g.isColumnMarked(c)) colour = kSkyBlue;
    }
    return colour;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Cells can still be opened during output, but the typed text is refused here and the table
    // stays as it was.
    if (!index.isValid() || role != Qt::EditRole || !TextList || OutputBusy) return false;
    TextList->setCell(index.column() + 1, index.row() + 1, value.toString());
    // Only this cell is reported, without a model reset, so the grid keeps its cursor. The panel's
    // connected slots then check the label count and pass the change on.
    emit dataChanged(index, index);
    return true;
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !TextList) return {};
    // Headers are shown as stored, including markers such as #C. Section 0 is column 1 or row 1 of
    // the table.
    return orientation == Qt::Horizontal ? TextList->cell(section + 1, 0) : TextList->cell(0, section + 1);
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    // Editing is offered for valid cells whatever the state; setData decides whether a text is
    // taken.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// The data already lies in TextList, so there is nothing to load; the reset makes views read it
// again. It also drops their current index and selection, which is why callers restore the cursor
// afterwards.
void TextTableModel::reload() {
    beginResetModel();
    endResetModel();
}

// --- Panel ---

TextTablePanel::TextTablePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabPanel"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(texts_.text(kTextTableName, new QLabel(QStringLiteral("Tabellenbezeichnung:"), this)));
    name_ = new QLineEdit(QStringLiteral("---------- "), this);
    name_->setObjectName(QStringLiteral("TabNameEdit"));
    // Setting the name from code does not trigger this by itself; it answers the end of the user's
    // input.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        // The information lines can be fewer than nine, so empty ones are added until index 8
        // exists. With 3 lines, 6 are appended.
        if (!CurrentJob) return;
        while (CurrentJob->JobInformation.size() <= kNameLine)
            CurrentJob->JobInformation << QString();
        CurrentJob->JobInformation[kNameLine] = name_->text();
    });
    nameRow->addWidget(name_);
    layout->addLayout(nameRow);

    // The captions given here are starting values; the language texts attached at the end of the
    // constructor replace them where an entry exists.
    auto* edit = texts_.title(kTextEditBar, new QToolBar(QStringLiteral("TextTabEditToolbar"), this));
    edit->setObjectName(QStringLiteral("TextTabEditToolbar"));
    command(edit, QStringLiteral("TBInsertRowButton"), QStringLiteral("InsertRow"),
            &TextTablePanel::insertRow);
    command(edit, QStringLiteral("TBDeleteRowButton"), QStringLiteral("DeleteRow"),
            &TextTablePanel::deleteRow);
    command(edit, QStringLiteral("TBInsertColButton"), QStringLiteral("InsertCol"),
            &TextTablePanel::insertColumn);
    command(edit, QStringLiteral("TBDeleteColButton"), QStringLiteral("DeleteCol"),
            &TextTablePanel::deleteColumn);
    command(edit, QStringLiteral("TBDeleteAllButton"), QStringLiteral("DelelteAll"),
            &TextTablePanel::deleteAll);
    command(edit, QStringLiteral("SelectallTBXItem"), QStringLiteral("Selectall"),
            &TextTablePanel::selectAll);
    command(edit, QStringLiteral("DeSelectAllTBXItem"), QStringLiteral("Deselectall"),
            &TextTablePanel::deselectAll);
    // Not made by command(), because the handler needs the checked state and command() takes only
    // handlers without arguments.
    showSelected_ = edit->addAction(QStringLiteral("ShowSelected"));
    showSelected_->setObjectName(QStringLiteral("TBShowSelectedTextButton"));
    showSelected_->setCheckable(true);
    connect(showSelected_, &QAction::triggered, this, &TextTablePanel::showSelected);
    command(edit, QStringLiteral("CreateCopiesFromColTBXItem"), QStringLiteral("Nx"),
            &TextTablePanel::createCopies);
    command(edit, QStringLiteral("TBLayoutOrderButton"), QStringLiteral("Layoutorder"),
            &TextTablePanel::layoutOrder);
    layout->addWidget(edit);

    auto* files = texts_.title(kTextFileBar, new QToolBar(QStringLiteral("TextFileToolbar"), this));
    files->setObjectName(QStringLiteral("TextFileToolbar"));
    command(files, QStringLiteral("TBLoadTextButton"), QStringLiteral("LoadText"), &TextTablePanel::loadText);
    command(files, QStringLiteral("TBInsertTextButton"), QStringLiteral("Clipboard"),
            &TextTablePanel::importClipboard);
    command(files, QStringLiteral("TBSaveTextButton"), QStringLiteral("Savetext"),
            &TextTablePanel::exportText);
    command(files, QStringLiteral("ReadBarcodeValItem"), QStringLiteral("ScanImport"),
            &TextTablePanel::scanImport);
    command(files, QStringLiteral("TBClearSeparatorButton"), QStringLiteral("ClearSep"),
            &TextTablePanel::showCleanUpDialog);
    command(files, QStringLiteral("TBXItem4"), QStringLiteral("Textdaten zusammenführen"),
            &TextTablePanel::mergeTexts);
    layout->addWidget(files);

    auto* searchBar = texts_.title(kTextSearchBar, new QToolBar(QStringLiteral("Suchfunktionen"), this));
    searchBar->setObjectName(QStringLiteral("TBXToolbar1"));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchForEdit"));
    search_->setPlaceholderText(QStringLiteral("Suchen ..."));
    // The placeholder is not a caption, so it is registered with its own setter.
    texts_.add({kTextSearchPrompt, [this](const QString& s) { search_->setPlaceholderText(s); }});
    searchBar->addWidget(search_);
    command(searchBar, QStringLiteral("TBXItem2"), QStringLiteral("<"), &TextTablePanel::searchBackward);
    command(searchBar, QStringLiteral("TBXItem3"), QStringLiteral(">"), &TextTablePanel::searchForward);
    command(searchBar, QStringLiteral("TBXItem11"), QStringLiteral(">>"), &TextTablePanel::showSearchDialog);
    layout->addWidget(searchBar);

    // A typed cell can make the empty last row a label or take the last label away.
    labels_ = TextList ? TextList->labelCount() : 0;
    // Connected before tableChanged, so a changed label count is announced first, as it is in
    // changed().
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TextTablePanel::followLabels);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TextTablePanel::tableChanged);
    // A table replaced from outside is taken as it is.
    connect(&model_, &QAbstractItemModel::modelReset, this,
            [this] { labels_ = TextList ? TextList->labelCount() : 0; });
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("TextList"));
    view_->setModel(&model_);
    view_->horizontalHeader()->setDefaultSectionSize(texttable::kDefaultColumnWidth);
    view_->setTabKeyNavigation(true);
    // Drops land on the viewport, not on the view itself; eventFilter answers them.
    view_->viewport()->setAcceptDrops(true);
    platform::storeEditsOnEnter(view_);
    // Two filters are needed: key presses arrive at the view, drag and drop at its viewport.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    // The view builds its menu from its own actions, in the order in which they are added below.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    uint32_t popupText = kTextFirstPopup;
    // Each call takes the next text number, so the calls must stay in the order of the texts. The
    // counter is captured by reference, which holds because the lambda is used only inside this
    // constructor.
    auto popup = [this, &popupText](const QString& caption, void (TextTablePanel::*handler)()) {
        auto* action = texts_.text(popupText++, new QAction(caption, view_));
        connect(action, &QAction::triggered, this, [this, handler] {
            // An open cell editor is stored first, so the handler works on what the user sees.
            commitEdit();
            (this->*handler)();
        });
        view_->addAction(action);
    };
    popup(QStringLiteral("&Systemvariable"), &TextTablePanel::systemVariable);
    popup(QStringLiteral("Spaltenfarbe hinzufügen"), &TextTablePanel::addColumnColour);
    popup(QStringLiteral("Spaltenfarbe entfernen"), &TextTablePanel::removeColumnColour);
    popup(QStringLiteral("Zeilenfarbe hinzufügen"), &TextTablePanel::addRowColour);
    popup(QStringLiteral("Zeilenfarbe entfernen"), &TextTablePanel::removeRowColour);
    popup(QStringLiteral("Messer auslösen"), &TextTablePanel::insertCutLabel);
    // Row marks follow the button going down on the header column and the pointer moving over it.
    view_->verticalHeader()->viewport()->installEventFilter(this);
    // The header counts from 0, the table's data columns from 1.
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { columnHeaderClicked(section + 1); });
    layout->addWidget(view_, 1);
    // The names are the object names given above and must match them exactly; an entry without a
    // matching action is skipped silently.
    const std::pair<const char*, uint32_t> items[] = {
        {"TBInsertRowButton", 51056},       {"TBDeleteRowButton", 51057},   {"TBInsertColButton", 51058},
        {"TBDeleteColButton", 51059},       {"TBDeleteAllButton", 51060},   {"SelectallTBXItem", 51061},
        {"DeSelectAllTBXItem", 51062},      {"TBShowSelectedTextButton", 51063},
        {"TBLayoutOrderButton", 41444},     {"TBLoadTextButton", 51065},    {"TBInsertTextButton", 51066},
        {"TBSaveTextButton", 51067},        {"ReadBarcodeValItem", 51068},  {"TBClearSeparatorButton", 20623},
        {"TBXItem4", kTextMergeTexts},
    };
    for (const auto& [name, id] : items)
        if (auto* action = findChild<QAction*>(QLatin1String(name))) texts_.hint(id, texts_.text(id, action));
    // The search bar's buttons carry signs; their hints say what they do.
    const std::pair<const char*, uint32_t> searchItems[] = {
        {"TBXItem2", 51174}, {"TBXItem3", 51175}, {"TBXItem11", 51176}, {"CreateCopiesFromColTBXItem", 51064}};
    for (const auto& [name, id] : searchItems)
        if (auto* action = findChild<QAction*>(QLatin1String(name))) texts_.hint(id, action);
    // This button has a caption of its own besides the hint, so the two come from different texts.
    if (auto* copies = findChild<QAction*>(QStringLiteral("CreateCopiesFromColTBXItem")))
        texts_.text(kTextCopiesCaption, copies);
    texts_.hint(kTextSearchPrompt, search_);
    texts_.apply();
}

void TextTablePanel::ApplyLanguageTexts() {
    texts_.apply();
    // Cut and job commands are translated in data(), so the cells have to be read again after a
    // language change.
    model_.reload(); // the command cells show a text
}

// Adds a button whose handler runs only after an open cell edit has been stored. The object name
// is what the constructor later uses to find the action and attach its texts.
QAction* TextTablePanel::command(QToolBar* bar, const QString& name, const QString& caption,
                                 void (TextTablePanel::*handler)()) {
    auto* action = bar->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] {
        // Without this, a text still being typed would be missing from an export, or could land in
        // a shifted cell after a row was inserted.
        commitEdit();
        (this->*handler)();
    });
    return action;
}

void TextTablePanel::commitEdit() {
    if (view_) platform::commitOpenEdit(view_);
}

// Covers the missing table as well as running output, so a handler that has passed this check may
// use TextList directly.
bool TextTablePanel::busy() const {
    return OutputBusy != 0 || !TextList;
}

// The common end of commands that alter the table. It must run after the edit is complete, since
// listeners read the table from here.
void TextTablePanel::changed() {
    // Must come before the reload: the model reset takes over the new label count silently, and
    // labelsChanged would then never be emitted.
    followLabels();
    model_.reload();
    syncCurrentToView();
    emit tableChanged();
}

void TextTablePanel::followLabels() {
    const int32_t labels = TextList ? TextList->labelCount() : 0;
    if (labels == labels_) return;
    // Stored before the signal goes out, so a slot that leads back here finds no difference and
    // the signal is not repeated.
    labels_ = labels;
    emit labelsChanged();
}

void TextTablePanel::syncCurrentFromView() {
    const QModelIndex i = view_->currentIndex();
    // Without a current grid cell the table keeps its own position.
    if (i.isValid() && TextList) TextList->setCurrentCell(i.column() + 1, i.row() + 1);
}

void TextTablePanel::syncCurrentToView() {
    if (!TextList) return;
    // The order turns round here: table column 3, row 5 is model row 4, column 2. A position on a
    // header gives an invalid index and leaves the grid without a current cell.
    view_->setCurrentIndex(model_.index(TextList->currentRow() - 1, TextList->currentColumn() - 1));
}

// Only notes the clearing and blanks the name; showReplacedTable uses the note to decide whether
// the job's name may be fetched.
void TextTablePanel::tableCleared() {
    cleared_ = true;
    name_->setText(QStringLiteral(" ---------- "));
}

// Shows a table that was exchanged elsewhere, so no tableChanged is sent. A name the user sees is
// replaced only if the table was cleared before.
void TextTablePanel::showReplacedTable() {
    if (cleared_) {
        // A job with fewer information lines gives an empty name, and the dashes then stay.
        const QString name = CurrentJob ? CurrentJob->JobInformation.value(kNameLine) : QString();
        if (!name.isEmpty()) name_->setText(name);
        cleared_ = false;
    }
    model_.reload();
    syncCurrentToView();
}

void TextTablePanel::insertRow() {
    if (busy()) return;
    // The insertion position comes from the table's current cell, which may lag behind the grid's
    // cursor.
    syncCurrentFromView();
    InsertTextRow(TextList->currentRow());
    // Renumbered before changed(), so the grid and the listeners get the finished table.
    NumberModuleRows();
    changed();
    // Sent after tableChanged, as an extra signal for listeners that depend on the number of rows;
    // the column commands do not send it.
    emit rowsChanged();
}

void TextTablePanel::deleteRow() {
    if (busy()) return;
    syncCurrentFromView();
    // Marked rows take precedence: if there are any, they go together and the row under the cursor
    // is not treated specially.
    if (AnyTextRowMarked())
        TextList->deleteMarkedRows();
    else
        DeleteTextRow(TextList->currentRow());
    NumberModuleRows();
    changed();
    emit rowsChanged();
}

void TextTablePanel::insertColumn() {
    if (busy()) return;
    syncCurrentFromView();
    InsertTextColumn(TextList->currentColumn());
    NumberModuleRows();
    changed();
}

void TextTablePanel::deleteColumn() {
    if (busy()) return;
    syncCurrentFromView();
    DeleteTextColumn(TextList->currentColumn());
    NumberModuleRows();
    changed();
}

void TextTablePanel::scanImport() {
    if (busy()) return;
    // Gives the main window the chance to create the shared scan window before it is looked up.
    callHook(mainWindowHooks().ensureAutoJobWindows);
    labels::TReadScanDlg* window = labels::ReadScanDlg;
    // If there is still no shared window, a temporary one is made; it is destroyed when this
    // function returns.
    std::unique_ptr<labels::TReadScanDlg> own;
    if (!window) {
        own = std::make_unique<labels::TReadScanDlg>(this);
        window = own.get();
    }
    // Redraws the grid after each row that arrives, without waiting for the scan window to finish.
    window->rowAdded = [this] { changed(); };
    window->Execute();
    // The shared window can outlive this panel, so the callback, which holds a pointer to the
    // panel, must not stay behind.
    window->rowAdded = nullptr;
}

void TextTablePanel::deleteAll() {
    if (busy()) return;
    // Asked before anything is touched; any answer but OK leaves the table and the counter as they
    // are.
    if (platform::prompts().message(GetLanguageText(27719), GetLanguageText(27720),
                                    platform::PromptIcon::Question,
                                    platform::PromptButtons::OkCancel) != platform::PromptResult::Ok)
        return;
    ClearTextTable(true);
    // The job's counter returns to zero only if the option asks for it and a job is open.
    if (ProgramOptions && ProgramOptions->ResetPrintCounterOnDelete && CurrentJob)
        CurrentJob->PrintedCounter = 0;
    name_->setText(QStringLiteral(" ---------- "));
    changed();
}

void TextTablePanel::exportText() {
    if (busy()) return;
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    // Both kinds are .txt files, so only the index of the chosen filter tells them apart: 0 writes
    // the cells' values, 1 the stored texts.
    choice.filters = {GetLanguageText(41720) + QStringLiteral(" (*.txt)"),
                      GetLanguageText(41721) + QStringLiteral(" (*.txt)")};
    choice.defaultSuffix = QStringLiteral("txt");
    choice.folder = textFolder();
    // Only the last suffix is exchanged: a job file named plate.v2.abc proposes plate.v2.txt.
    if (CurrentJob)
        choice.proposedName = QFileInfo(CurrentJob->FileName).completeBaseName() + QStringLiteral(".txt");
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (answer.path.isEmpty()) return;
    const bool raw = answer.filter == 1;
    // The counts include the header row and column. In the raw case a variable cell goes out with
    // its @# definition instead of its current value.
    const QByteArray bytes = texttable::tableAsText(
        TextList->columnCount(), TextList->rowCount(),
        [raw](int32_t c, int32_t r) { return raw ? TextList->cell(c, r) : GetTextTableValue(c, r); },
        divString(), true);
    // Whole on the disk under its name, or the old file stays.
    const platform::FileWriteResult written = platform::writeFileDurably(answer.path, bytes);
    // The message names the file and adds the reason the write reported.
    if (!written)
        platform::showMessage(language::withFileWriteReason(
                                  GetLanguageText(41722) + QStringLiteral("\n") + answer.path, written),
                              QString(), platform::PromptIcon::Error);
}

void TextTablePanel::search(bool forward) {
    if (!TextList) return;
    // Makes the search start at the grid's cursor rather than at an older position in the table.
    syncCurrentFromView();
    // The search bar always passes true where the search dialog passes its whole-cell box. A hit
    // only moves the cursor, so the model is not reset.
    if (texttable::searchTable(*TextList, search_->text(), true, forward))
        syncCurrentToView();
    else
        platform::showMessage(GetLanguageText(kTextNotFound), GetLanguageText(kTextSearchCaption));
}

void TextTablePanel::createCopies() {
    // The column is the one highlighted by a click on its header; -1 means none, and the command
    // then does nothing.
    if (busy() || model_.highlightColumn < 1) return;
    texttable::createCopiesFromColumn(*TextList, model_.highlightColumn);
    NumberModuleRows();
    changed();
}

void TextTablePanel::layoutOrder() {
    if (busy()) return;
    syncCurrentFromView();
    // The grid is refreshed only if the command reports success.
    if (texttable::runColumnAssignmentCommand()) changed();
}

void TextTablePanel::selectAll() {
    if (busy()) return;
    // Starts at 1 because row 0 is the header; rows already marked are not marked again.
    for (int32_t r = 1; r < TextList->rowCount(); ++r)
        if (!TextList->isRowMarked(r)) TextList->markRow(r);
    changed();
}

void TextTablePanel::deselectAll() {
    if (busy()) return;
    for (int32_t r = 1; r < TextList->rowCount(); ++r)
        TextList->unmarkRow(r);
    changed();
}

void TextTablePanel::showSelected(bool checked) {
    // The click has already switched the button, so a refused command must set it back to the view
    // that is really shown.
    if (busy()) {
        followMarkedRowsView();
        return;
    }
    if (checked)
        texttable::enterMarkedRowsView();
    else
        texttable::leaveMarkedRowsView();
    // Entering and leaving empty the bound texts; the plate shows the table now in view.
    ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
    changed();
}

void TextTablePanel::followMarkedRowsView() {
    // The button is only brought into line with the current view; its signals are held back so
    // that this does not pass for a choice by the user.
    const QSignalBlocker quiet(showSelected_);
    showSelected_->setChecked(MarkedRowsView);
    model_.reload();
    syncCurrentToView();
}

void TextTablePanel::insertCutLabel() {
    if (busy()) return;
    syncCurrentFromView();
    // Replaces whatever the cell held. The grid shows a translated text for it, while the stored
    // command stays visible in the editor.
    TextList->setCell(TextList->currentColumn(), TextList->currentRow(), QStringLiteral(":%cutlabel"));
    changed();
}

void TextTablePanel::systemVariable() {
    if (!TextList) return;
    syncCurrentFromView();
    const int32_t c = TextList->currentColumn();
    int32_t r = TextList->currentRow();
    QString offered;
    bool editsRun = false;
    // Inside a variable's run the whole run is edited from its definition. With the cursor on row
    // 7 and the definition in row 3, r becomes 3 and the text of row 3 is offered. Directly below
    // a run, say in row 8, that definition is only a proposal and the new variable starts in row
    // 8.
    if (TextList->cell(c, r).contains(QLatin1String("@#"))) {
        r = GetDefinitionRow(c, r);
        TextList->setCurrentCell(c, r);
        offered = TextList->cell(c, r);
        editsRun = true;
    } else if (r > 1 && TextList->cell(c, r - 1).contains(QLatin1String("@#"))) {
        offered = TextList->cell(c, GetDefinitionRow(c, r - 1));
    }
    TSysVarConfigDlg& editor = SysVarConfigDlg();
    const QString variable = editor.Execute(offered, 1);
    // A cancelled editor changes no cell, though the table's current cell may already have moved
    // to the definition.
    if (editor.result() != QDialog::Accepted) return;
    // The old run goes first, so a shorter one leaves no stale references.
    if (editsRun) ClearVariableCells(c, r);
    TextList->setCell(c, r, variable);
    // Runs after the definition is stored, because the rows that refer to it follow from that
    // cell.
    FillReferenceRows(c, r);
    changed();
}

void TextTablePanel::removeColumnColour() {
    if (busy()) return;
    syncCurrentFromView();
    // Takes no column, so the table's current cell must have been set from the grid just before.
    RemoveColumnColour();
    changed();
}

void TextTablePanel::removeRowColour() {
    if (busy()) return;
    syncCurrentFromView();
    // Takes no row and relies on the table's current cell, like its counterpart for columns.
    RemoveRowColour();
    changed();
}

void TextTablePanel::addColumnColour() {
    if (busy()) return;
    syncCurrentFromView();
    const QColor c = QColorDialog::getColor(Qt::white, this);
    // A cancelled colour dialog returns an invalid colour; leaving here keeps the existing one.
    if (!c.isValid()) return;
    RemoveColumnColour();
    // Packed with red in the lowest byte, the reverse of windowsColour: 166, 202, 240 becomes
    // 0xF0CAA6.
    SetColumnColour(TextList->currentColumn(),
                    uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
    changed();
}

void TextTablePanel::addRowColour() {
    if (busy()) return;
    syncCurrentFromView();
    const QColor c = QColorDialog::getColor(Qt::white, this);
    // Cancel is handled before the old colour is removed, so it costs the row nothing.
    if (!c.isValid()) return;
    RemoveRowColour();
    SetRowColour(TextList->currentRow(),
                 uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
    changed();
}

// The loaders read by the order the dialog will show, as stored last.
static void presetImportChoices(texttable::ConvertTextLogic& logic) {
    // Without options the import keeps the choices it already has.
    if (!ProgramOptions) return;
    // Larger stored numbers are cut to 2 before the cast, so 7 selects the same order as 2.
    logic.choices.order = texttable::ImportOrder(std::min<uint8_t>(ProgramOptions->ConvertTextOption, 2));
    logic.choices.position =
        texttable::ImportPosition(std::min<uint8_t>(ProgramOptions->ConvertTextPosition, 2));
    logic.choices.removeQuotes = ProgramOptions->RemoveQuote;
}

void TextTablePanel::loadText() {
    if (busy()) return;
    commitEdit();
    platform::FileChoice choice;
    choice.filters = {GetLanguageText(kTextTextDataFilter), GetLanguageText(kTextTableFilter),
                      QStringLiteral("* (*)")};
    choice.folder = textFolder();
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;
    texttable::ConvertTextLogic& logic = texttable::convertText();
    // Must precede the loading, since the file is split up by these choices.
    presetImportChoices(logic);
    const texttable::ImportStatus status = logic.loadFile(answer.path, divString());
    // A file that cannot be read ends here with its message, before the import dialog opens and
    // before the table's name changes.
    if (!status.ok) {
        platform::showMessage(status.message, QString(), platform::PromptIcon::Error);
        return;
    }
    showImportDialog(QFileInfo(answer.path).fileName());
}

void TextTablePanel::importClipboard() {
    if (busy()) return;
    commitEdit();
    texttable::ConvertTextLogic& logic = texttable::convertText();
    // Set before pasting, because PasteClipboard takes only the text; loadFile gets its separator
    // as an argument instead.
    logic.Delimiter = divString();
    logic.WorkbookNo = 1;
    presetImportChoices(logic);
    logic.PasteClipboard(QGuiApplication::clipboard()->text());
    showImportDialog(QStringLiteral("Zwischenablage"));
}

void TextTablePanel::showImportDialog(const QString& tableName) {
    // Set anew for each import, so the dialog works on the table that is current now.
    texttable::convertText().TargetGrid = TextList;
    TConvertTextDialog& dialog = ConvertTextDialog();
    // One connection per panel, however often the dialog is shown.
    connect(&dialog, &TConvertTextDialog::imported, this, &TextTablePanel::importDone, Qt::UniqueConnection);
    dialog.showLoaded();
    NumberModuleRows();
    name_->setText(tableName);
    // The import has given the table its name, so a later showReplacedTable must not fetch the
    // job's name over it.
    cleared_ = false;
}

// Runs when the import dialog reports its result. The extra signal comes last, when the table is
// numbered and the grid is up to date.
void TextTablePanel::importDone() {
    NumberModuleRows();
    changed();
    emit imported();
}

void TextTablePanel::mergeTexts() {
    if (busy()) return;
    TReadTextDataDlg& dialog = readTextDataDlg(window());
    // The old table is cleared only after the dialog was accepted, so a cancel keeps it.
    if (!dialog.Execute()) return;
    ClearTextTable(true);
    dialog.CopyResultTo(*TextList);
    // Fewer than two rows or columns means headers without a single data cell; the table then
    // returns to its basic state.
    if (TextList->rowCount() < 2 || TextList->columnCount() < 2) TextList->reset();
    NumberModuleRows();
    changed();
}

void TextTablePanel::showSearchDialog() {
    if (!TextList) return;
    syncCurrentFromView();
    // Each call opens a new window, which deletes itself when closed and at the latest goes with
    // the panel. Nothing keeps a pointer to it.
    auto* dialog = new SearchReplaceDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &SearchReplaceDialog::tableChanged, this, [this] { changed(); });
    dialog->show();
}

void TextTablePanel::showCleanUpDialog() {
    if (busy()) return;
    auto* dialog = new CleanUpSeparatorDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The clean-up changes the table without the panel, so its signal has to run the panel's usual
    // refresh.
    connect(dialog, &CleanUpSeparatorDialog::tableChanged, this, [this] { changed(); });
    dialog->show();
}

void TextTablePanel::rowHeaderClicked(int32_t row, bool shift) {
    // In the marked-rows view marks cannot be changed from the header, and the header row is not
    // accepted.
    if (busy() || MarkedRowsView || row < 1 || row >= TextList->rowCount()) return;
    // A plain click sets the anchor and a Shift click marks from there: 3, then Shift on 7, marks
    // 3 to 7. The anchor is then used up, so another Shift click on 9 acts as a plain click and
    // sets a new one.
    if (shift && shiftAnchorRow_ > 0) {
        texttable::markRowRange(*TextList, shiftAnchorRow_, row);
        shiftAnchorRow_ = -1;
        rowDrag_.lastMarkedRow = row;
    } else {
        shiftAnchorRow_ = row;
        // The pressed button also begins a possible drag from this row; rowHeaderDragged continues
        // it.
        rowDrag_ = {true, row, -1};
        // Column 0 is the header, so the cursor goes to column 1 at least; otherwise the grid
        // would be left without a current cell.
        TextList->setCurrentCell(std::max(1, TextList->currentColumn()), row);
        const bool mark = !TextList->isRowMarked(row);
        // In module printing the mark is set or removed through the module functions, so it is not
        // limited to the clicked row.
        if (IsModulePrinting())
            mark ? MarkModuleRows(row) : UnmarkModuleRows(row);
        else
            mark ? TextList->markRow(row) : TextList->unmarkRow(row);
    }
    changed();
}

void TextTablePanel::rowHeaderDragged(int32_t row) {
    if (busy() || MarkedRowsView) return;
    // Pointer moves come in great numbers; the grid is rebuilt only when one of them has altered a
    // mark.
    if (texttable::dragOverRow(rowDrag_, *TextList, row)) changed();
}

void TextTablePanel::rowHeaderReleased() {
    rowDrag_.active = false;
}

void TextTablePanel::hideEvent(QHideEvent* event) {
    // A hidden panel may not see the button's release, so the drag ends here. Dropping the anchor
    // keeps a later Shift click from marking a range from a forgotten row.
    rowDrag_.active = false;
    shiftAnchorRow_ = -1;
    QWidget::hideEvent(event);
}

void TextTablePanel::columnHeaderClicked(int32_t column) {
    if (busy()) return;
    TextList->setCurrentCell(column, std::max(1, TextList->currentRow()));
    // With a selection the click adds the column to a selected variable text or takes it
    // away; with nothing selected it highlights the column.
    if (CurrentSelection && CurrentSelection->SelectedCount() > 0) {
        // The highlight goes away, so createCopies has no column to work on until one is
        // highlighted again.
        model_.highlightColumn = -1;
        TextTableHeaderClick(column);
    } else {
        // A second click on the same header switches the highlight off: 4, then 4 again, gives -1.
        model_.highlightColumn = model_.highlightColumn == column ? -1 : column;
    }
    changed();
}

void TextTablePanel::dropFiles(int32_t column, int32_t row, const QStringList& files) {
    if (busy()) return;
    // Takes table coordinates; the grid is refreshed only if the drop changed a cell.
    if (texttable::dropFilesOnCell(*TextList, column, row, files)) changed();
}

bool TextTablePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->verticalHeader()->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            // Gives -1 below the last row. A press or move there is ignored, but a release counts
            // anywhere, so a drag always ends with the button.
            const int section = view_->verticalHeader()->logicalIndexAt(m->position().toPoint());
            if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && section >= 0)
                rowHeaderClicked(section + 1, m->modifiers() & Qt::ShiftModifier);
            else if (type == QEvent::MouseMove && (m->buttons() & Qt::LeftButton) && section >= 0)
                rowHeaderDragged(section + 1);
            else if (type == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton)
                rowHeaderReleased();
        }
        // The event is passed on, so the header keeps its own behaviour, such as resizing rows.
        return QWidget::eventFilter(watched, event);
    }
    if (watched == view_->viewport() && event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
        // The drag is answered here completely, so the view's own handling does not decide about
        // it.
        return true;
    }
    if (watched == view_->viewport() && event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        // Every dropped name goes down the column from the cell under the pointer.
        const QModelIndex at = view_->indexAt(e->position().toPoint());
        QStringList files;
        // Local files go in as plain paths, other addresses as they are written.
        for (const QUrl& url : e->mimeData()->urls())
            files << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        // A drop beside the cells writes nothing, yet it is still accepted and consumed.
        if (at.isValid()) dropFiles(at.column() + 1, at.row() + 1, files);
        e->acceptProposedAction();
        return true;
    }
    // The test for busy() also guarantees a table for the code below; during output the keys keep
    // their usual effect in the view.
    if (watched == view_ && event->type() == QEvent::KeyPress && !busy()) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Shift) rowDrag_.active = false; // Shift starts a range instead
        syncCurrentFromView();
        const int32_t lastRow = TextList->rowCount() - 1, lastCol = TextList->columnCount() - 1;
        const int32_t c = TextList->currentColumn(), r = TextList->currentRow();
        // Leaving the last row downwards adds one: with 6 rows including the header, Down in row 5
        // creates row 6 and goes there in the same column.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) &&
            r == lastRow) {
            AddTextRow();
            TextList->setCurrentCell(c, r + 1);
            changed();
            // The key is used up; if the view handled it too, the cursor would move a second time.
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Further up, Return only moves the cursor one row down; the table is unchanged, so
            // the model is not reset.
            TextList->setCurrentCell(c, r + 1);
            syncCurrentToView();
            return true;
        }
        // The same growth to the right, by the arrow key alone; Return does not add columns.
        if (k->key() == Qt::Key_Right && c == lastCol) {
            AddTextColumn();
            TextList->setCurrentCell(c + 1, r);
            changed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
