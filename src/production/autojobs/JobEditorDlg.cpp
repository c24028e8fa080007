/*
 * Builds the job editor window and connects its controls to one JobEditorLogic, which holds the
 * job list, the text grid and the separator settings. Two table models read and write that logic
 * directly and keep no copy, so after the logic changes its rows a model must be reset. Commands
 * that change rows write back an open cell editor, run the logic and then call refresh(), which
 * fills the controls while filling_ mutes their handlers. A text import borrows the program-wide
 * ConvertTextLogic by pointing it at this window's grid. That pointer has to be handed back when
 * the window closes or is destroyed.
 */
#include "production/autojobs/JobEditorDlg.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "production/autojobs/AutoJobProcessDlg.h"
#include "language/LanguageText.h"
#include "platform/GridEditing.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/ConvertTextLogic.h"

namespace labels {

TJobEditorDlg* JobEditorDlg = nullptr;

namespace {
enum : uint32_t {
    kTextCaption = 55364,
    kTextNumber = 55350,
    kTextLayoutName = 55351,
    kTextCopies = 55352,
    // The three delimiter texts must keep consecutive ids in this order: the combo box adds its
    // item index to this one, so item 2 takes 55353 + 2 = 55355.
    kTextIndividual = 55353,
    kTextTab = 55354,
    kTextTabTab = 55355,
    kTextLoadJob = 55356,
    kTextSaveJob = 55357,
    kTextNewLabel = 55358,
    kTextDeleteLabel = 55359,
    kTextStartJob = 55360,
    kTextPrintJob = 55361,
    kTextSeparator = 55362,
    kTextColumnOrder = 55363,
    kTextTextData = 55366,
    kTextTables = 55367,
    kTextAllFiles = 55368,
    kTextOk = 178,
};
} // namespace

// The job list as a table of number, layout and copies. Rows come straight from logic_.jobList, so
// the logic must outlive the model, and a change of the row count made by the logic needs reload()
// before the view asks again.
class JobListModel : public QAbstractTableModel {
  public:
    JobListModel(JobEditorLogic& logic, QObject* parent) : QAbstractTableModel(parent), logic_(logic) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(logic_.jobList.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const JobListRow& row = logic_.jobList.at(size_t(index.row()));
        return index.column() == 0 ? row.number : index.column() == 1 ? row.layout : row.copies;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // The number column refuses edits here as well as in flags(), so a write that does not
        // come from the view cannot change it either.
        if (role != Qt::EditRole || index.column() == 0) return false;
        JobListRow& row = logic_.jobList.at(size_t(index.row()));
        (index.column() == 1 ? row.layout : row.copies) = value.toString();
        Q_EMIT dataChanged(index, index);
        return true;
    }
    // The text is looked up at each call and not stored, so after a language switch a
    // headerDataChanged signal is enough to show the new captions.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        static const uint32_t headers[] = {kTextNumber, kTextLayoutName, kTextCopies};
        return GetLanguageText(headers[section]);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags f = QAbstractTableModel::flags(index);
        return index.column() == 0 ? f : f | Qt::ItemIsEditable;
    }
    // The logic adds and removes rows without telling the model, so the whole model is reset. A
    // reset drops the view's current row and closes an open cell editor: callers commit edits
    // before it and set the current row after it.
    void reload() {
        beginResetModel();
        endResetModel();
    }

  private:
    JobEditorLogic& logic_;
};

// The text grid as the view sees it: row 0 and column 0 are the headers.
class LabelGridModel : public QAbstractTableModel {
  public:
    LabelGridModel(JobEditorLogic& logic, QObject* parent) : QAbstractTableModel(parent), logic_(logic) {}
    // The header row is not counted: a grid of 5 rows shows 4. The lower bound of 0 keeps a grid
    // without rows from reporting -1.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(logic_.grid.rowCount() - 1, 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(logic_.grid.columnCount() - 1, 0);
    }
    // View indexes start behind the headers, so both are shifted by one, and cell() takes the
    // column first: the view's row 0, column 2 is cell(3, 1).
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        return logic_.grid.cell(index.column() + 1, index.row() + 1);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        logic_.grid.setCell(index.column() + 1, index.row() + 1, value.toString());
        // Typing in a cell editor goes to the editor widget and not to the view's keyPressEvent,
        // so the store is asked for here too.
        logic_.StoreLabelTexts();
        Q_EMIT dataChanged(index, index);
        return true;
    }
    // Column captions are the cells of grid row 0 and row captions those of grid column 0; section
    // 2 across reads cell(3, 0). They are the grid's own contents, so a language switch does not
    // touch them.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return orientation == Qt::Horizontal ? logic_.grid.cell(section + 1, 0)
                                             : logic_.grid.cell(0, section + 1);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    void reload() {
        beginResetModel();
        endResetModel();
    }

  private:
    JobEditorLogic& logic_;
};

// Enter, Right and Down at the grid's edge grow it; every key stores the grid.
// Enter in a cell's editor stores the cell and then acts as Enter on the grid.
class LabelGridView : public QTableView {
  public:
    LabelGridView(JobEditorLogic& logic, LabelGridModel& model, QWidget* parent)
        : QTableView(parent), logic_(logic), model_(model) {}

    // Takes over size and position from the logic. The reset must come first, because it clears
    // the current cell and the new position may lie in a row the view does not know yet. The logic
    // counts the headers: its row 3, column 2 becomes index (2, 1). A position in a header gives
    // -1, and no cell is current.
    void syncFromLogic() {
        model_.reload();
        setCurrentIndex(model_.index(logic_.grid.currentRow() - 1, logic_.grid.currentColumn() - 1));
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // A mouse click moves only the view's current cell, so the logic learns the position
        // before it judges the key.
        syncToLogic();
        JobEditorLogic::GridKey key = JobEditorLogic::GridKey::Other;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = JobEditorLogic::GridKey::Enter;
            break;
        case Qt::Key_Right:
            key = JobEditorLogic::GridKey::Right;
            break;
        case Qt::Key_Down:
            key = JobEditorLogic::GridKey::Down;
            break;
        default:
            break;
        }
        // For other keys the view acts first, since it may move the current cell; the new position
        // is then passed on and the logic is told of the key last. For Enter, Right and Down the
        // logic is asked first.
        if (key == JobEditorLogic::GridKey::Other) {
            QTableView::keyPressEvent(event);
            syncToLogic();
            logic_.KeyDown(key);
            return;
        }
        // The size is noted before KeyDown(), which may grow the grid. Only a changed size needs
        // the reset; a plain move leaves the model alone and just sets the new current cell.
        const int32_t rows = logic_.grid.rowCount(), cols = logic_.grid.columnCount();
        // True means the logic has dealt with the key and its own current cell counts, so the view
        // follows it. Accepting the event keeps the key from travelling on to the dialog.
        if (logic_.KeyDown(key)) {
            event->accept();
            if (rows != logic_.grid.rowCount() || cols != logic_.grid.columnCount()) model_.reload();
            setCurrentIndex(model_.index(logic_.grid.currentRow() - 1, logic_.grid.currentColumn() - 1));
            return;
        }
        // The logic left the key to the view: the table's normal handling runs, and the position
        // it ends at is copied back.
        QTableView::keyPressEvent(event);
        syncToLogic();
    }

  private:
    // Without a current cell, as right after a reset, the logic keeps the position it has.
    void syncToLogic() {
        const QModelIndex i = currentIndex();
        if (i.isValid()) logic_.grid.setCurrentCell(i.column() + 1, i.row() + 1);
    }

    JobEditorLogic& logic_;
    LabelGridModel& model_;
};

namespace {

enum class Glyph { InsertRow, DeleteRow, InsertColumn, DeleteColumn, DeleteAll, DeleteText, LoadText };

// Small grid pictures: the buttons carry no captions.
QIcon glyph(Glyph kind) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 15, 15);
    // The lines fall at 2 + 5 = 7 and 2 + 10 = 12 and divide the square into nine fields. The
    // coloured bars below start at 8 and are 4 wide, so they fill the middle row or column between
    // these lines.
    for (int k = 1; k < 3; ++k) {
        p.drawLine(2, 2 + 5 * k, 17, 2 + 5 * k);
        p.drawLine(2 + 5 * k, 2, 2 + 5 * k, 17);
    }
    const QColor add(0, 140, 0), remove(200, 0, 0);
    // This green pen is used as it is for the arrow of LoadText; the two delete crosses recolour
    // it to red first.
    QPen pen(add, 2);
    switch (kind) {
    case Glyph::InsertRow:
        p.fillRect(3, 8, 14, 4, QColor(180, 230, 180));
        break;
    case Glyph::DeleteRow:
        p.fillRect(3, 8, 14, 4, QColor(240, 180, 180));
        break;
    case Glyph::InsertColumn:
        p.fillRect(8, 3, 4, 14, QColor(180, 230, 180));
        break;
    case Glyph::DeleteColumn:
        p.fillRect(8, 3, 4, 14, QColor(240, 180, 180));
        break;
    case Glyph::DeleteAll:
    case Glyph::DeleteText:
        pen.setColor(remove);
        p.setPen(pen);
        p.drawLine(4, 4, 15, 15);
        p.drawLine(15, 4, 4, 15);
        if (kind == Glyph::DeleteAll) {
            // The white brush from above is still set, and without this the outer frame would be
            // filled and cover the cross.
            p.setBrush(Qt::NoBrush);
            p.drawRect(1, 1, 17, 17);
        }
        break;
    case Glyph::LoadText:
        p.setPen(pen);
        p.drawLine(10, 3, 10, 14);
        p.drawLine(6, 10, 10, 14);
        p.drawLine(14, 10, 10, 14);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// Creates the controls, lays them out and connects them, in that order, because the later parts
// use the pointers set by the earlier ones. The entries are not filled in here; FormShow() does
// that at each opening.
TJobEditorDlg::TJobEditorDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("JobEditorDlg"));
    texts_.add(language::caption(kTextCaption, this));
    // The window pointer is read at each call, so the auto-job window may be made after this
    // editor; while there is none the answer is false. The step timer it asks about also runs for
    // the serial source.
    logic_.hooks().folderWatched = [] {
        return AutoJobProcessDlg && AutoJobProcessDlg->logic().TimerActive();
    };

    jobModel_ = new JobListModel(logic_, this);
    JobList = new QTableView(this);
    JobList->setObjectName(QStringLiteral("JobList"));
    JobList->setModel(jobModel_);
    JobList->verticalHeader()->hide();
    JobList->setSelectionBehavior(QAbstractItemView::SelectRows);
    JobList->setSelectionMode(QAbstractItemView::SingleSelection);
    JobList->setColumnWidth(0, 40);
    JobList->setColumnWidth(1, 280);
    JobList->setColumnWidth(2, 40);
    JobList->horizontalHeader()->setStretchLastSection(true);
    // 40 + 280 + 40 + 24 = 384 pixels: the three column widths and some room beside them.
    JobList->setMinimumWidth(40 + 280 + 40 + 24);
    // setModel() gives the view a new selection model, so this connection has to come after it.
    // Rows are passed on counted from 1; no current row arrives as -1 + 1 = 0, which
    // jobListRowChanged() ignores.
    connect(JobList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { jobListRowChanged(current.row() + 1); });

    gridModel_ = new LabelGridModel(logic_, this);
    auto* gridView = new LabelGridView(logic_, *gridModel_, this);
    LabelTextGrid = gridView;
    LabelTextGrid->setObjectName(QStringLiteral("LabelTextGrid"));
    LabelTextGrid->setModel(gridModel_);
    platform::storeEditsOnEnter(JobList);
    platform::storeEditsOnEnter(LabelTextGrid);
    LabelTextGrid->horizontalHeader()->setDefaultSectionSize(90);
    LabelTextGrid->verticalHeader()->setDefaultSectionSize(22);

    auto tool = [this](const char* name, Glyph kind) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(glyph(kind));
        b->setAutoRaise(false);
        return b;
    };
    InsertTextRowButton = tool("InsertTextRowButton", Glyph::InsertRow);
    DeleteTextRowButton = tool("DeleteTextRowButton", Glyph::DeleteRow);
    InsertTextColButton = tool("InsertTextColButton", Glyph::InsertColumn);
    DeleteTextColButton = tool("DeleteTextColButton", Glyph::DeleteColumn);
    DeleteAllJobsButton = tool("DeleteAllJobsButton", Glyph::DeleteAll);
    DeleteAllTextButton = tool("DeleteAllTextButton", Glyph::DeleteText);
    LoadTextButton = tool("LoadTextButton", Glyph::LoadText);

    LFDelimiterComboBox = new QComboBox(this);
    LFDelimiterComboBox->setObjectName(QStringLiteral("LFDelimiterComboBox"));
    // The items must exist before their texts, which are registered by index and set by
    // ApplyLanguageTexts() at the end. Their order is that of logic_.delimiterItem.
    LFDelimiterComboBox->addItems({QString(), QString(), QString()});
    for (int i = 0; i < 3; ++i)
        texts_.add(language::entry(kTextIndividual + uint32_t(i), LFDelimiterComboBox, i));
    SeparatorEdit = new QLineEdit(this);
    SeparatorEdit->setObjectName(QStringLiteral("SeparatorEdit"));
    SeparatorEdit->setMaximumWidth(60);
    MColOrderEdit = new QLineEdit(this);
    MColOrderEdit->setObjectName(QStringLiteral("MColOrderEdit"));

    auto button = [this](const char* name, uint32_t id) {
        auto* b = texts_.text(id, new QPushButton(this));
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default, so without this Enter in a line edit could
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    OkButton = button("OkButton", kTextOk);
    OpenJobButton = button("OpenJobButton", kTextLoadJob);
    SaveJobButton = button("SaveJobButton", kTextSaveJob);
    NewLabelButton = button("NewLabelButton", kTextNewLabel);
    DeleteLabelButton = button("DeleteLabelButton", kTextDeleteLabel);
    AutoJobButton = button("AutoJobButton", kTextStartJob);
    Button1 = button("Button1", kTextPrintJob);

    auto* left = new QVBoxLayout;
    left->addWidget(JobList, 1);
    auto* labelButtons = new QHBoxLayout;
    labelButtons->addWidget(NewLabelButton);
    labelButtons->addWidget(DeleteLabelButton);
    labelButtons->addWidget(DeleteAllJobsButton);
    labelButtons->addStretch();
    left->addLayout(labelButtons);

    auto* right = new QVBoxLayout;
    auto* gridTools = new QHBoxLayout;
    for (QToolButton* b : {InsertTextRowButton, DeleteTextRowButton, InsertTextColButton, DeleteTextColButton,
                           DeleteAllTextButton, LoadTextButton})
        gridTools->addWidget(b);
    gridTools->addStretch();
    right->addLayout(gridTools);
    right->addWidget(LabelTextGrid, 1);
    auto* options = new QGridLayout;
    options->addWidget(texts_.text(kTextSeparator, new QLabel(this)), 0, 0);
    options->addWidget(LFDelimiterComboBox, 0, 1);
    options->addWidget(SeparatorEdit, 0, 2);
    options->addWidget(texts_.text(kTextColumnOrder, new QLabel(this)), 1, 0);
    options->addWidget(MColOrderEdit, 1, 1, 1, 2);
    options->setColumnStretch(3, 1);
    right->addLayout(options);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(right, 3);

    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {OpenJobButton, SaveJobButton, AutoJobButton, Button1})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(OkButton);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);
    resize(980, 520);

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(OpenJobButton, &QPushButton::clicked, this, [this] {
        commitEdits();
        logic_.OpenJob();
        refresh();
    });
    connect(SaveJobButton, &QPushButton::clicked, this, [this] {
        commitEdits();
        logic_.SaveJob();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        commitEdits();
        logic_.PrintJob();
        refresh();
    });
    connect(NewLabelButton, &QPushButton::clicked, this, [this] {
        commitEdits();
        logic_.NewLabelButtonClick();
        refresh();
    });
    connect(DeleteLabelButton, &QPushButton::clicked, this, [this] {
        commitEdits();
        logic_.DeleteLabel();
        refresh();
    });
    connect(AutoJobButton, &QPushButton::clicked, this, [this] { AutoJobButtonClick(); });
    // Connects a tool button to a step of the logic that takes no arguments. The view's current
    // cell is handed over first, since a click into the grid has not told the logic; view row 0,
    // column 2 becomes cell (3, 1). The inner lambda copies the member pointer, as it outlives
    // this local.
    auto act = [this](QToolButton* b, void (JobEditorLogic::*step)()) {
        connect(b, &QToolButton::clicked, this, [this, step] {
            commitEdits();
            const QModelIndex i = LabelTextGrid->currentIndex();
            if (i.isValid()) logic_.grid.setCurrentCell(i.column() + 1, i.row() + 1);
            (logic_.*step)();
            refresh();
        });
    };
    act(InsertTextRowButton, &JobEditorLogic::InsertTextRow);
    act(DeleteTextRowButton, &JobEditorLogic::DeleteTextRow);
    act(InsertTextColButton, &JobEditorLogic::InsertTextCol);
    act(DeleteTextColButton, &JobEditorLogic::DeleteTextCol);
    act(DeleteAllJobsButton, &JobEditorLogic::DeleteAllJobs);
    act(DeleteAllTextButton, &JobEditorLogic::DeleteAllText);
    connect(LoadTextButton, &QToolButton::clicked, this, [this] { LoadTextButtonClick(); });

    connect(LFDelimiterComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // refresh() also sets this box; only a choice made by the user may write to the logic.
        if (filling_) return;
        logic_.delimiterItem = index;
        SeparatorEdit->setEnabled(index == JobEditorLogic::Individual);
    });
    // textEdited is sent for typing but not for setText(), so refresh() cannot trigger this and no
    // check of filling_ is needed, here or for the column order.
    connect(SeparatorEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_.separatorText = text; });
    connect(MColOrderEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_.colOrder = text; });
    // Comes at every way of closing the dialog, and still before exec() returns, so the import no
    // longer points at the grid when Execute() resets the entries.
    connect(this, &QDialog::finished, this, [this] { restoreImportTarget(); });
    ApplyLanguageTexts();
}

void TJobEditorDlg::ApplyLanguageTexts() {
    texts_.apply();
    // The job list reads its captions from the model, which the text list does not know, so the
    // view is told to fetch columns 0 to 2 again.
    Q_EMIT jobModel_->headerDataChanged(Qt::Horizontal, 0, 2);
}

// The shared import outlives this window and must not keep a pointer to logic_.grid, so it is
// given back while the members still exist. The global pointer is cleared only if it names this
// very window.
TJobEditorDlg::~TJobEditorDlg() {
    restoreImportTarget();
    if (JobEditorDlg == this) JobEditorDlg = nullptr;
}

void TJobEditorDlg::FormShow() {
    logic_.FormShow();
    refresh();
}

void TJobEditorDlg::Execute() {
    FormShow();
    exec();
    // The entries live only while the window is open.
    logic_.FormShow();
    refresh();
}

// filling_ stays set for the whole copy: otherwise selecting the row would run JobListClick() and
// the combo box would write back to the logic.
void TJobEditorDlg::refresh() {
    filling_ = true;
    jobModel_->reload();
    // jobListRow counts from 1, so 1 selects the first line; 0 gives an invalid index and no line
    // is selected.
    JobList->setCurrentIndex(jobModel_->index(logic_.jobListRow - 1, 1));
    static_cast<LabelGridView*>(LabelTextGrid)->syncFromLogic();
    LFDelimiterComboBox->setCurrentIndex(logic_.delimiterItem);
    SeparatorEdit->setText(logic_.separatorText);
    // Set here as well, because the combo box handler returns early while filling_ is set.
    SeparatorEdit->setEnabled(logic_.delimiterItem == JobEditorLogic::Individual);
    MColOrderEdit->setText(logic_.colOrder);
    filling_ = false;
}

// Runs when the user picks another job. The logic switches first and only then is the text grid
// redrawn from it. The job list is not reloaded, as a reset would drop the row just picked.
void TJobEditorDlg::jobListRowChanged(int row) {
    if (filling_ || row < 1) return;
    logic_.JobListClick(row);
    filling_ = true;
    static_cast<LabelGridView*>(LabelTextGrid)->syncFromLogic();
    filling_ = false;
}

// The model gets a typed text only when its editor is committed, and the reset in refresh() would
// close the editor and lose it. Both tables are asked, as the editor may be open in either.
void TJobEditorDlg::commitEdits() {
    platform::commitOpenEdit(JobList);
    platform::commitOpenEdit(LabelTextGrid);
}

// Lets the user choose a file, points the shared import at this grid, loads the file and opens the
// import window on it. The end comes later through that window's signals: importDone() when it has
// imported, ImportFinished(false) when it is cancelled.
void TJobEditorDlg::LoadTextButtonClick() {
    commitEdits();
    platform::FileChoice choice;
    choice.folder = ProgramOptions && ProgramOptions->UseCurrentDir ? QDir::currentPath()
                    : ProgramOptions                                ? ProgramOptions->DirText
                                                                    : QString();
    // Caption and patterns alternate between the bars, and the patterns of one entry are separated
    // by semicolons.
    choice.filters = platform::fileFilterList(
        GetLanguageText(kTextTextData) +
        QStringLiteral(" (*.xls,*.xlsx,*.xlsm,*.txt,*.csv) |*.xls;*.txt;*.csv;*.xlsx;*.xlsm|") +
        GetLanguageText(kTextTables) + QStringLiteral(" |*.tbl|") + GetLanguageText(kTextAllFiles) +
        QStringLiteral(" |*.*"));
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;
    texttable::ConvertTextLogic& import = texttable::convertText();
    // Only the first load notes the earlier target. A second load in the same session would find
    // this editor's own grid there and later restore that instead.
    if (!importTargetTaken_) {
        previousImportTarget_ = import.TargetGrid;
        importTargetTaken_ = true;
    }
    import.TargetGrid = &logic_.grid;
    import.WorkbookNo = 1;
    import.SourceFileName = answer.path;
    const texttable::ImportFileKind kind = JobEditorLogic::importKindByName(answer.path);
    const QString divString = ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | ");
    import.Delimiter = texttable::importDelimiter(kind, divString);
    // The kind chosen from the path sets both the delimiter and the loader; whatever is neither a
    // workbook nor a table is read as text.
    const texttable::ImportStatus status = kind == texttable::ImportFileKind::Workbook ? import.OpenWorkbook()
                                           : kind == texttable::ImportFileKind::Table
                                               ? import.LoadDelimitedFile()
                                               : import.LoadTextFile();
    if (!status.ok) {
        platform::showMessage(status.message, QString(), platform::PromptIcon::Error);
        // No import window opens after a failed load, so none of its signals would give the target
        // back.
        restoreImportTarget();
        return;
    }
    // The window is made at the first load and used again. Connecting at each load would run
    // importDone() several times for one import.
    if (!import_) {
        import_ = new TConvertTextDialog(this);
        connect(import_, &TConvertTextDialog::imported, this, [this] { importDone(); });
        connect(import_, &QDialog::finished, this, [this](int result) {
            if (result == QDialog::Rejected) {
                logic_.ImportFinished(false);
                static_cast<LabelGridView*>(LabelTextGrid)->syncFromLogic();
            }
            // While the editor is open it keeps the import for the next load; if it has been
            // closed meanwhile, the target goes back now. A second call does nothing.
            if (!isVisible()) restoreImportTarget();
        });
    }
    // Reached only when the file has loaded. ImportFinished() is the counterpart, with true after
    // an import and false after a cancel, so each way out of the import window has to call it.
    logic_.PrepareImport();
    static_cast<LabelGridView*>(LabelTextGrid)->syncFromLogic();
    import_->showLoaded();
}

void TJobEditorDlg::importDone() {
    logic_.ImportFinished(true);
    static_cast<LabelGridView*>(LabelTextGrid)->syncFromLogic();
}

// Gives the shared import back to whoever had it before. It may be called at any time and more
// than once: without a borrowed target it returns at once.
void TJobEditorDlg::restoreImportTarget() {
    if (!importTargetTaken_) return;
    if (import_) import_->hide();
    texttable::ConvertTextLogic& import = texttable::convertText();
    // If another grid has become the target since, that one stays; only a pointer to this window's
    // own grid is replaced.
    if (import.TargetGrid == &logic_.grid) import.TargetGrid = previousImportTarget_;
    importTargetTaken_ = false;
    previousImportTarget_ = nullptr;
}

void TJobEditorDlg::AutoJobButtonClick() {
    if (!AutoJobProcessDlg) return;
    // Shown modally over the editor; a window already open comes back as it was.
    const bool wasShown = AutoJobProcessDlg->isVisible();
    // A window that is already visible takes on modality only when it is shown anew, so it is
    // hidden before exec(). exec() leaves it hidden, hence the show() afterwards, which brings it
    // back without blocking the editor.
    if (wasShown) AutoJobProcessDlg->hide();
    AutoJobProcessDlg->exec();
    if (wasShown) AutoJobProcessDlg->show();
}

} // namespace labels
