/*
 * Shows the elements of an AutoNoLogic in a grid, one column each, and lets the user edit the
 * current one through line edits below it. Each button changes the logic first and then calls
 * refresh(), which rebuilds the grid and ends in loadEdits() to fill the edits. An edit that is
 * left writes its text back through editLeft(). The elements live only in logic_, so grid and
 * edits can be rebuilt at any moment. OK collects the edits, checks the plate count and lets the
 * logic produce the values. Cancel empties them.
 */
#include "texttable/dialogs/AutoNoDialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "platform/WindowClose.h"

using texttable::AutoNoLogic;

namespace {

constexpr uint32_t kTextCaption = 19001;
constexpr uint32_t kTextNotANumber = 1;
constexpr uint32_t kTextTooManyPlates = 42240;
constexpr uint32_t kTextBadElement = 42242;

} // namespace

// The QPointer turns null when the dialog is deleted, so the next call makes a new one instead of
// returning a dangling reference.
TAutoNoDialog& AutoNoDialog() {
    static QPointer<TAutoNoDialog> dialog;
    if (!dialog) dialog = new TAutoNoDialog;
    return *dialog;
}

TAutoNoDialog::TAutoNoDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AutoNoDialog"));
    setModal(true);
    texts_.add(language::caption(kTextCaption, this));
    // Row 0 shows an element's type and rows 1 to 3 its values. Column 0 holds the row titles, so
    // element n stands in column n + 1.
    AutoNoGrid = new QTableWidget(4, 2, this);
    AutoNoGrid->setObjectName(QStringLiteral("AutoNoGrid"));
    AutoNoGrid->horizontalHeader()->hide();
    AutoNoGrid->verticalHeader()->hide();
    AutoNoGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AutoNoGrid->setSelectionBehavior(QAbstractItemView::SelectColumns);
    AutoNoGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AutoNoGrid->setColumnWidth(0, 30);
    AutoNoGrid->setFixedHeight(AutoNoGrid->rowHeight(0) * 4 + 6);

    auto tool = [this](const QString& caption, uint32_t hint, const char* fallback) {
        auto* b = new QToolButton(this);
        b->setText(caption);
        texts_.hint(hint, b);
        return b;
    };
    VNoButton = tool(QStringLiteral("123"), 19007, "numerische Variable");
    VAlButton = tool(QStringLiteral("ABC"), 19008, "alphanumerische Variable");
    ConstButton = tool(QStringLiteral("K"), 19009, "Konstante");
    AddButton = tool(QStringLiteral("+"), 19010, "Spalte hinzufügen");
    DelButton = tool(QStringLiteral("−"), 19011, "Spalte entfernen");
    texts_.text(51312, VAlButton);
    texts_.text(51313, ConstButton);
    for (QToolButton* b : {VNoButton, VAlButton, ConstButton}) {
        b->setCheckable(true);
        // Auto-exclusive buttons of one parent form a group, so checking one mode unchecks the
        // other two. Add and Del are not checkable and stay out of it.
        b->setAutoExclusive(true);
    }
    StartEdit = new QLineEdit(this);
    StopEdit = new QLineEdit(this);
    StepEdit = new QLineEdit(this);
    EntryEdit = new QLineEdit(this);
    PlatesEdit = new QLineEdit(QStringLiteral("1"), this);
    OKButton = texts_.text(178, new QPushButton(this));
    CancelButton = texts_.text(179, new QPushButton(this));
    // Enter means OK, Escape Cancel.
    OKButton->setDefault(true);
    // Buttons in a dialog are auto-default at first. Switched off here, so that Cancel does not
    // become the default button when it gets the focus.
    CancelButton->setAutoDefault(false);

    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {VNoButton, VAlButton, ConstButton, AddButton, DelButton})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(texts_.text(19002, new QLabel(this)), StartEdit);
    form->addRow(texts_.text(19003, new QLabel(this)), StopEdit);
    form->addRow(texts_.text(19004, new QLabel(this)), StepEdit);
    form->addRow(texts_.text(19005, new QLabel(this)), EntryEdit);
    form->addRow(texts_.text(19006, new QLabel(this)), PlatesEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(AutoNoGrid);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 380);

    connect(VNoButton, &QToolButton::clicked, this, [this] {
        logic_.setNumeric();
        refresh();
    });
    connect(VAlButton, &QToolButton::clicked, this, [this] {
        logic_.setAlpha();
        refresh();
    });
    connect(ConstButton, &QToolButton::clicked, this, [this] {
        logic_.setConstant();
        refresh();
    });
    connect(AddButton, &QToolButton::clicked, this, [this] {
        logic_.addColumn();
        refresh();
    });
    connect(DelButton, &QToolButton::clicked, this, [this] {
        if (logic_.deleteColumn()) refresh();
    });
    connect(AutoNoGrid, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        // refresh() moves the current cell itself, and without the flag that would lead back into
        // refresh(). Column 0 holds titles and has no element behind it.
        if (refreshing_ || column < 1) return;
        logic_.selectColumn(column - 1);
        refresh();
    });
    // The number is the grid row the text belongs to. StartEdit and EntryEdit share row 1, because
    // a constant keeps its text there; loadEdits() enables only one of the two.
    connect(StartEdit, &QLineEdit::editingFinished, this, [this] { editLeft(StartEdit, 1); });
    connect(StopEdit, &QLineEdit::editingFinished, this, [this] { editLeft(StopEdit, 2); });
    connect(StepEdit, &QLineEdit::editingFinished, this, [this] { editLeft(StepEdit, 3); });
    connect(EntryEdit, &QLineEdit::editingFinished, this, [this] { editLeft(EntryEdit, 1); });
    connect(PlatesEdit, &QLineEdit::editingFinished, this, [this] { platesLeft(); });
    connect(OKButton, &QPushButton::clicked, this, &TAutoNoDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TAutoNoDialog::CancelButtonClick);
    // Registered before the texts are applied, because refresh() reads stepRowTitle_ as the title
    // of row 3.
    texts_.add(language::field(19012, &stepRowTitle_));
    ApplyLanguageTexts();
}

void TAutoNoDialog::ApplyLanguageTexts() {
    texts_.apply();
}

void TAutoNoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Resetting then would throw away what the user has entered.
    if (!event->spontaneous()) FormShow();
}

void TAutoNoDialog::FormShow() {
    logic_.FormShow();
    // Matches the count of 1 that the logic has just set.
    PlatesEdit->setText(QStringLiteral("1"));
    refresh();
}

// Rebuilds the whole grid from the logic. The table deletes an item when another is set in its
// cell, so no old items pile up.
void TAutoNoDialog::refresh() {
    refreshing_ = true;
    const auto& elements = logic_.elements;
    AutoNoGrid->setColumnCount(int(elements.size()) + 1);
    const QString labels[4] = {QString(), GetLanguageText(265).left(15), GetLanguageText(266).left(15),
                               stepRowTitle_};
    for (int r = 0; r < 4; ++r)
        AutoNoGrid->setItem(r, 0, new QTableWidgetItem(labels[r]));
    for (int c = 0; c < elements.size(); ++c) {
        const texttable::NumberingElement& e = elements.at(c);
        const QString cells[4] = {e.type, e.row1, e.row2, e.row3};
        for (int r = 0; r < 4; ++r)
            AutoNoGrid->setItem(r, c + 1, new QTableWidgetItem(cells[r]));
    }
    // Rebuilding can shift the current cell, so it is put back on the logic's current element
    // while the flag still mutes the handler.
    AutoNoGrid->setCurrentCell(0, logic_.current + 1);
    refreshing_ = false;
    loadEdits();
}

// Shows the current element by ElementMode: a constant uses EntryEdit alone, the other kinds use
// the three edits for start, end and step. setText() does not emit editingFinished, so loading
// writes nothing back.
void TAutoNoDialog::loadEdits() {
    const bool constant = logic_.ElementMode == AutoNoLogic::Constant;
    (constant                                     ? ConstButton
     : logic_.ElementMode == AutoNoLogic::Numeric ? VNoButton
                                                  : VAlButton)
        ->setChecked(true);
    const texttable::NumberingElement& e = logic_.elements.at(logic_.current);
    for (QLineEdit* edit : {StartEdit, StopEdit, StepEdit})
        edit->setEnabled(!constant);
    EntryEdit->setEnabled(constant);
    StartEdit->setText(constant ? QString() : e.row1);
    StopEdit->setText(constant ? QString() : e.row2);
    StepEdit->setText(constant ? QString() : e.row3);
    EntryEdit->setText(constant ? e.row1 : QString());
}

void TAutoNoDialog::editLeft(QLineEdit* edit, int row) {
    // A disabled edit was emptied by loadEdits(). Storing it would wipe row 1 of the element,
    // which the enabled edit of that row owns.
    if (!edit->isEnabled()) return;
    logic_.setRow(row, edit->text());
    const texttable::NumberingElement& e = logic_.elements.at(logic_.current);
    const QString cells[4] = {e.type, e.row1, e.row2, e.row3};
    // Only the changed cell is updated, so the grid's selection and the other edits stay as they
    // are.
    AutoNoGrid->item(row, logic_.current + 1)->setText(cells[row]);
}

// Returns whether the plate count was taken. After a refusal the edit goes back to the last count
// taken: with 5 stored, typing "abc" brings a message and then 5 again.
bool TAutoNoDialog::platesLeft() {
    switch (logic_.setPlates(PlatesEdit->text())) {
    case AutoNoLogic::PlatesAnswer::Taken:
        return true;
    case AutoNoLogic::PlatesAnswer::NotANumber:
        platform::showMessage(GetLanguageText(kTextNotANumber), windowTitle(), platform::PromptIcon::Warning);
        break;
    case AutoNoLogic::PlatesAnswer::TooMany:
        platform::showMessage(GetLanguageText(kTextTooManyPlates), windowTitle(),
                              platform::PromptIcon::Warning);
        break;
    }
    PlatesEdit->setText(QString::number(logic_.PlateCount));
    return false;
}

void TAutoNoDialog::OKButtonClick() {
    // A value typed and confirmed counts, whether or not its edit lost the focus.
    for (auto [edit, row] : {std::pair{StartEdit, 1}, {StopEdit, 2}, {StepEdit, 3}, {EntryEdit, 1}})
        if (edit->isEnabled()) logic_.setRow(row, edit->text());
    if (!platesLeft()) return;
    int column = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = logic_.ok(&column);
    // Restored before a message can appear, so the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!done) {
        // The column is counted from 1. The elements are still there after a failure, so the user
        // can correct the one named and press OK again.
        platform::showMessage(GetLanguageText(kTextBadElement).arg(column), windowTitle(),
                              platform::PromptIcon::Error);
        return;
    }
    accept();
}

void TAutoNoDialog::CancelButtonClick() {
    platform::dropFocusedEdit(this);
    logic_.NumberingResult.clear();
    logic_.ResetGrid();
    // The base class is called by name, because this class's reject() leads back here and would
    // recurse without end.
    QDialog::reject();
}

// QDialog calls this for Escape and for closing the window, so both clear the result just as the
// Cancel button does.
void TAutoNoDialog::reject() {
    CancelButtonClick();
}
