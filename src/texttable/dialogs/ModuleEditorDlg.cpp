#include "texttable/dialogs/ModuleEditorDlg.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "platform/GridEditing.h"
#include "platform/PromptService.h"
#include "texttable/Globals.h"

namespace texttable {

constexpr uint32_t kTextCaptionError = 51;
constexpr uint32_t kTextNotANumber = 42059;
enum : uint32_t {
    kTextCaption = 52140,
    kTextInsertRow = 52141,
    kTextDeleteRow = 52142,
    kTextInsertColumn = 52143,
    kTextDeleteColumn = 52144,
    kTextInsertModule = 52145,
    kTextDeleteModule = 52146,
    kTextChangeModule = 52147,
    kTextShowComment = 52148,
    kTextModuleNumber = 52149,
    kTextComment = 52150,
    kTextCutAfterModule = 52151,
    kTextPauseAfterModule = 52152,
    kTextVariableWidth = 52153,
    kTextApply = 52154,
    kTextCancel = 52155,
    kTextCells = 52156,
    kTextModules = 52157,
    kTextCopies = 52158,
    kTextFontSize = 52159,
    kTextPositionX = 52160,
    kTextPositionY = 52161,
    kTextModuleStart = 52162,
    kTextModuleEnd = 52163,
};

static void conversionError(const QString& text) {
    platform::showMessage(GetLanguageText(kTextNotANumber).arg(text), GetLanguageText(kTextCaptionError),
                          platform::PromptIcon::Error);
}

// The working grid as the view sees it: row 0 and column 0 of the text table
// are the headers.
class ModuleGridModel : public QAbstractTableModel {
  public:
    explicit ModuleGridModel(TextGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(grid_.rowCount() - 1, 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(grid_.columnCount() - 1, 0);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        return grid_.cell(index.column() + 1, index.row() + 1);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        grid_.setCell(index.column() + 1, index.row() + 1, value.toString());
        Q_EMIT dataChanged(index, index);
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return orientation == Qt::Horizontal ? grid_.cell(section + 1, 0) : grid_.cell(0, section + 1);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

  private:
    TextGrid& grid_;
};

namespace {

// Command rows are drawn as coloured bars.
class CommandCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (!ModuleEditorLogic::isCommand(text)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const bool start = text.contains(u":#moduleprinting");
        p->save();
        p->fillRect(option.rect.adjusted(1, 1, -1, -1), start ? QColor(Qt::green) : QColor(Qt::yellow));
        const QString caption = start                          ? GetLanguageText(kTextModuleStart)
                                : text.contains(u":#labelend") ? GetLanguageText(kTextModuleEnd)
                                                               : QString();
        p->setPen(Qt::black);
        p->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
        p->restore();
    }
};

} // namespace

bool editTextTableModules(QWidget* parent) {
    static QPointer<TModuleEditorDlg> dialog;
    if (!dialog) dialog = new TModuleEditorDlg(parent);
    dialog->CopyTableIn(*TextList);
    if (!dialog->EditModules()) return false;
    dialog->CopyTableOut(*TextList);
    return true;
}

} // namespace texttable

using namespace texttable;

TModuleEditorDlg::TModuleEditorDlg(QWidget* parent) : QDialog(parent) {
    texts_.add(language::caption(kTextCaption, this));
    model_ = new texttable::ModuleGridModel(logic_.grid, this);
    ModuleTextList = new QTableView(this);
    ModuleTextList->setObjectName(QStringLiteral("ModuleTextList"));
    ModuleTextList->setModel(model_);
    ModuleTextList->setItemDelegate(new texttable::CommandCellDelegate(ModuleTextList));
    ModuleTextList->verticalHeader()->setDefaultSectionSize(22);
    platform::storeEditsOnEnter(ModuleTextList);
    ModuleTextList->installEventFilter(this);

    auto button = [this](uint32_t id) { return texts_.text(id, new QPushButton(this)); };
    InsertTextRowButton = button(kTextInsertRow);
    DeleteTextRowButton = button(kTextDeleteRow);
    InsertTextColButton = button(kTextInsertColumn);
    DeleteTextColButton = button(kTextDeleteColumn);
    InsertModuleEndButton = button(kTextInsertModule);
    DeleteModuleButton = button(kTextDeleteModule);
    ChangeModuleSettingsButton = button(kTextChangeModule);
    NoOfModuleCopiesEdit = new QLineEdit(QStringLiteral("1"), this);
    UseMarkerCheckBox = texts_.text(kTextShowComment, new QCheckBox(this));
    ModuleNoCountRadioButton = texts_.text(kTextModuleNumber, new QRadioButton(this));
    MarkerTextRadioButton = texts_.text(kTextComment, new QRadioButton(this));
    ModuleNoCountRadioButton->setChecked(true);
    MarkerTextEdit = new QLineEdit(this);
    MarkerTextSizeEdit = new QLineEdit(QStringLiteral("10"), this);
    MarkerXPosEdit = new QLineEdit(QStringLiteral("10"), this);
    MarkerYPosEdit = new QLineEdit(QStringLiteral("10"), this);
    CutLabelCheckBox = texts_.text(kTextCutAfterModule, new QCheckBox(this));
    PauseCheckBox = texts_.text(kTextPauseAfterModule, new QCheckBox(this));
    UseVariableWidthCheck = texts_.text(kTextVariableWidth, new QCheckBox(this));
    VarSizeColEdit = new QLineEdit(QStringLiteral("1"), this);
    VarSizeColEdit->setMaximumWidth(50);
    OkButton = button(kTextApply);
    CancelButton = button(kTextCancel);

    auto* cells = texts_.title(kTextCells, new QGroupBox(this));
    auto* cellsLayout = new QVBoxLayout(cells);
    for (QPushButton* b :
         {InsertTextRowButton, DeleteTextRowButton, InsertTextColButton, DeleteTextColButton})
        cellsLayout->addWidget(b);

    auto* modules = texts_.title(kTextModules, new QGroupBox(this));
    auto* m = new QGridLayout(modules);
    m->addWidget(InsertModuleEndButton, 0, 0);
    m->addWidget(DeleteModuleButton, 0, 1);
    m->addWidget(ChangeModuleSettingsButton, 1, 0, 1, 2);
    m->addWidget(texts_.text(kTextCopies, new QLabel(this)), 2, 0);
    m->addWidget(NoOfModuleCopiesEdit, 2, 1);
    m->addWidget(UseMarkerCheckBox, 3, 0, 1, 2);
    m->addWidget(ModuleNoCountRadioButton, 4, 0, 1, 2);
    m->addWidget(MarkerTextRadioButton, 5, 0);
    m->addWidget(MarkerTextEdit, 5, 1);
    m->addWidget(texts_.text(kTextFontSize, new QLabel(this)), 6, 0);
    m->addWidget(MarkerTextSizeEdit, 6, 1);
    m->addWidget(texts_.text(kTextPositionX, new QLabel(this)), 7, 0);
    m->addWidget(MarkerXPosEdit, 7, 1);
    m->addWidget(texts_.text(kTextPositionY, new QLabel(this)), 8, 0);
    m->addWidget(MarkerYPosEdit, 8, 1);
    m->addWidget(CutLabelCheckBox, 9, 0, 1, 2);
    m->addWidget(PauseCheckBox, 10, 0, 1, 2);

    auto* side = new QVBoxLayout;
    side->addWidget(cells);
    side->addWidget(modules);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(ModuleTextList, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(UseVariableWidthCheck);
    bottom->addWidget(VarSizeColEdit);
    bottom->addStretch(1);
    bottom->addWidget(OkButton);
    bottom->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(900, 560);

    connect(InsertTextRowButton, &QPushButton::clicked, this, [this] {
        commitEdit();
        logic_.InsertTextRow(currentRow());
        gridChanged(currentRow(), currentColumn());
    });
    connect(DeleteTextRowButton, &QPushButton::clicked, this, [this] {
        commitEdit();
        logic_.DeleteTextRow(currentRow());
        gridChanged(currentRow(), currentColumn());
    });
    connect(InsertTextColButton, &QPushButton::clicked, this, [this] {
        commitEdit();
        logic_.InsertTextColumn(currentColumn());
        gridChanged(currentRow(), currentColumn());
    });
    connect(DeleteTextColButton, &QPushButton::clicked, this, [this] {
        commitEdit();
        logic_.DeleteTextColumn(currentColumn());
        gridChanged(currentRow(), currentColumn());
    });
    connect(InsertModuleEndButton, &QPushButton::clicked, this,
            [this] { moduleAction(&texttable::ModuleEditorLogic::InsertModule); });
    connect(ChangeModuleSettingsButton, &QPushButton::clicked, this,
            [this] { moduleAction(&texttable::ModuleEditorLogic::ChangeModule); });
    connect(DeleteModuleButton, &QPushButton::clicked, this, [this] {
        commitEdit();
        logic_.DeleteModule(currentRow());
        gridChanged(currentRow(), currentColumn());
    });
    connect(ModuleTextList, &QTableView::clicked, this, [this](const QModelIndex& index) {
        logic_.LoadModuleOptions(index.row() + 1);
        pushOptions();
    });
    connect(OkButton, &QPushButton::clicked, this, &TModuleEditorDlg::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

TModuleEditorDlg::~TModuleEditorDlg() = default;

void TModuleEditorDlg::ApplyLanguageTexts() {
    texts_.apply();
    ModuleTextList->viewport()->update();
}

int TModuleEditorDlg::currentColumn() const {
    const QModelIndex i = ModuleTextList->currentIndex();
    return i.isValid() ? i.column() + 1 : 1;
}

int TModuleEditorDlg::currentRow() const {
    const QModelIndex i = ModuleTextList->currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

void TModuleEditorDlg::CopyTableIn(const texttable::TextGrid& grid) {
    logic_.CopyTableIn(grid);
    model_->reset();
}

void TModuleEditorDlg::CopyTableOut(texttable::TextGrid& grid) const {
    logic_.CopyTableOut(grid);
}

bool TModuleEditorDlg::EditModules() {
    logic_.Prepare();
    gridChanged(1, 1);
    for (int c = 1; c < logic_.grid.columnCount(); ++c)
        ModuleTextList->setColumnWidth(c - 1, logic_.grid.columnWidth(c));
    UseVariableWidthCheck->setChecked(logic_.useVariableWidth);
    VarSizeColEdit->setText(logic_.varSizeColumn);
    return exec() == QDialog::Accepted;
}

void TModuleEditorDlg::okClicked() {
    commitEdit();
    logic_.useVariableWidth = UseVariableWidthCheck->isChecked();
    logic_.varSizeColumn = VarSizeColEdit->text();
    QString bad;
    if (!logic_.Apply(&bad)) {
        texttable::conversionError(bad);
        return;
    }
    accept();
}

void TModuleEditorDlg::pullOptions() {
    texttable::ModuleEndControls& o = logic_.options;
    o.copies = NoOfModuleCopiesEdit->text();
    o.useMarker = UseMarkerCheckBox->isChecked();
    o.runningNumber = ModuleNoCountRadioButton->isChecked();
    o.markerText = MarkerTextEdit->text();
    o.markerSize = MarkerTextSizeEdit->text();
    o.markerX = MarkerXPosEdit->text();
    o.markerY = MarkerYPosEdit->text();
    o.cutLabel = CutLabelCheckBox->isChecked();
    o.pause = PauseCheckBox->isChecked();
}

void TModuleEditorDlg::pushOptions() {
    const texttable::ModuleEndControls& o = logic_.options;
    NoOfModuleCopiesEdit->setText(o.copies);
    UseMarkerCheckBox->setChecked(o.useMarker);
    (o.runningNumber ? ModuleNoCountRadioButton : MarkerTextRadioButton)->setChecked(true);
    MarkerTextEdit->setText(o.markerText);
    MarkerTextSizeEdit->setText(o.markerSize);
    MarkerXPosEdit->setText(o.markerX);
    MarkerYPosEdit->setText(o.markerY);
    CutLabelCheckBox->setChecked(o.cutLabel);
    PauseCheckBox->setChecked(o.pause);
}

void TModuleEditorDlg::moduleAction(bool (texttable::ModuleEditorLogic::*action)(int32_t, QString*)) {
    commitEdit();
    pullOptions();
    QString bad;
    if (!(logic_.*action)(currentRow(), &bad)) {
        texttable::conversionError(bad);
        return;
    }
    gridChanged(currentRow(), currentColumn());
}

void TModuleEditorDlg::commitEdit() {
    platform::commitOpenEdit(ModuleTextList);
}

void TModuleEditorDlg::gridChanged(int row, int column) {
    model_->reset();
    row = std::clamp(row, 1, std::max(logic_.grid.rowCount() - 1, 1));
    column = std::clamp(column, 1, std::max(logic_.grid.columnCount() - 1, 1));
    ModuleTextList->setCurrentIndex(model_->index(row - 1, column - 1));
}

bool TModuleEditorDlg::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed into an open cell editor reach the editor, not the grid.
    if (watched == ModuleTextList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = currentRow();
        const int column = currentColumn();
        const bool lastRow = row == logic_.grid.rowCount() - 1;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (lastRow) logic_.AppendRow();
            gridChanged(row + 1, column);
            return true;
        }
        if (key == Qt::Key_Down && lastRow) {
            logic_.AppendRow();
            gridChanged(row + 1, column);
            return true;
        }
        if (key == Qt::Key_Right && column == logic_.grid.columnCount() - 1) {
            logic_.AppendColumn();
            gridChanged(row, column + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
