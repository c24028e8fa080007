/*
 * Runs the modal value editor of a variable text. The rows live in logic_ and the grid only
 * mirrors them: a command fetches typed cells with pull(), lets logic_ change the rows and redraws
 * the grid with push(). Callers prepare logic_ first and then run exec(), whose show event loads
 * the form; OK leaves the written object in result_, Cancel leaves null. The entry functions at
 * the end share one dialog and turn that result into their answer.
 */
#include "ui/text/VTextEingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVObject.h"
#include "platform/GridEditing.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/dialogs/AutoNoDialog.h"
#include "texttable/dialogs/ComTxtImDlg.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "texttable/dialogs/SysVarConfigDlg.h"
#include "ui/common/LoadedJob.h"
#include "ui/surface/SpellCheck.h"

namespace {

constexpr uint32_t kTextCaption = 18501;
// The text carries a placeholder that OkButtonClick fills with the number of the offending row.
constexpr uint32_t kTextBadCopies = 42241;

// While the dialog is busy the cursor shows it.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs its own restore. Doing this in
    // constructor and destructor keeps the pair matched however the function is left.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TVTextEingabe::TVTextEingabe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VTextEingabe"));
    setModal(true);
    texts_.add(language::caption(kTextCaption, this));
    VarTextGrid = new QTableWidget(1, 3, this);
    VarTextGrid->setObjectName(QStringLiteral("VarTextGrid"));
    VarTextGrid->verticalHeader()->hide();
    // The header texts have consecutive ids: columns 0, 1 and 2 take 18506, 18507 and 18508.
    for (int column = 0; column < 3; ++column)
        texts_.add(language::header(uint32_t(18506 + column), VarTextGrid, column));
    VarTextGrid->setColumnWidth(0, 48);
    VarTextGrid->setColumnWidth(1, 229);
    VarTextGrid->setColumnWidth(2, 49);
    // The text column takes whatever width the other two leave, so the dialog can be resized
    // without a gap at the right.
    VarTextGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    NoTextLabel = new QLabel(this);
    Label3 = texts_.text(42940, new QLabel(QStringLiteral("Anzahl Elemente:"), this));
    UseVGraphicCheckBox = texts_.text(18511, new QCheckBox(this));
    auto tool = [this](const QString& caption, uint32_t hint, const char* fallback) {
        auto* b = new QToolButton(this);
        b->setText(caption);
        texts_.hint(hint, b);
        return b;
    };
    AutoNoSpeedButton = tool(QStringLiteral("1..n"), 18502, "Auto-No");
    ASCIISpeedButton = tool(QStringLiteral("TXT"), 18503, "ASCII-Import");
    ClipboardSpeedButton = tool(QStringLiteral("Clip"), 20622, "ASCII-Import");
    AddRowButton = tool(QStringLiteral("+"), 18504, "Zeile hinzufügen");
    DeleteRowButton = tool(QStringLiteral("−"), 18505, "Zeile entfernen");
    DeleteAllButton = tool(QStringLiteral("×"), 18510, "Alle Zeilen löschen");
    DelimiterSpeedButton = tool(QStringLiteral("|·|"), 20623, "Trennzeichen bereinigen");
    SysVarButton = tool(QStringLiteral("Var"), 18512, "Systemvariable");
    LayoutOrderButton = tool(QStringLiteral("⇄"), 20601, "Datenübernahme");
    SpellCheckingButton = tool(QStringLiteral("ABC"), 276, "Rechtschreibprüfung");
    // The buttons' short captions stand where their pictures were.
    const std::pair<QToolButton*, uint32_t> shortCaptions[] = {{AutoNoSpeedButton, 51310},
                                                               {ASCIISpeedButton, 51308},
                                                               {ClipboardSpeedButton, 51309},
                                                               {SysVarButton, 51311},
                                                               {SpellCheckingButton, 51307}};
    // Only these five buttons get a caption from the language texts; the other five keep the sign
    // passed to tool() and have just their hint translated.
    for (const auto& [button, id] : shortCaptions)
        texts_.text(id, button);
    OkButton = texts_.text(178, new QPushButton(this));
    CancelButton = texts_.text(179, new QPushButton(this));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would click the
    // focused one, Cancel included. With this off, Enter is left to the event filter.
    OkButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);

    auto* tools = new QHBoxLayout;
    for (QToolButton* b :
         {AutoNoSpeedButton, ASCIISpeedButton, ClipboardSpeedButton, AddRowButton, DeleteRowButton,
          DeleteAllButton, DelimiterSpeedButton, SysVarButton, LayoutOrderButton, SpellCheckingButton})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* count = new QHBoxLayout;
    count->addWidget(Label3);
    count->addWidget(NoTextLabel, 1);
    count->addWidget(UseVGraphicCheckBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(VarTextGrid, 1);
    layout->addLayout(count);
    layout->addLayout(buttons);
    resize(440, 420);

    // Enter anywhere, a cell being edited included, means OK.
    VarTextGrid->installEventFilter(this);
    // A filter on the application sees keys before the target widget does, which also reaches cell
    // editors the grid creates later. It sees the keys of other windows too, so eventFilter has to
    // sort those out.
    qApp->installEventFilter(this);

    connect(OkButton, &QPushButton::clicked, this, &TVTextEingabe::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TVTextEingabe::CancelButtonClick);
    connect(AddRowButton, &QToolButton::clicked, this, &TVTextEingabe::AddRowButtonClick);
    connect(DeleteRowButton, &QToolButton::clicked, this, &TVTextEingabe::DeleteRowButtonClick);
    connect(DeleteAllButton, &QToolButton::clicked, this, &TVTextEingabe::DeleteAllButtonClick);
    connect(ASCIISpeedButton, &QToolButton::clicked, this, &TVTextEingabe::ASCIIButtonClick);
    connect(ClipboardSpeedButton, &QToolButton::clicked, this, &TVTextEingabe::ClipboardSpeedButtonClick);
    connect(AutoNoSpeedButton, &QToolButton::clicked, this, &TVTextEingabe::AutoNoButtonClick);
    connect(SysVarButton, &QToolButton::clicked, this, &TVTextEingabe::SysVarButtonClick);
    connect(LayoutOrderButton, &QToolButton::clicked, this, &TVTextEingabe::LayoutOrderButtonClick);
    connect(DelimiterSpeedButton, &QToolButton::clicked, this, &TVTextEingabe::DelimiterSpeedButtonClick);
    connect(SpellCheckingButton, &QToolButton::clicked, this, &TVTextEingabe::SpellCheckingButtonClick);
    AddictSpell.UILanguage = ui::spellUiLanguage();
    // Runs last so that it covers all the texts registered above.
    ApplyLanguageTexts();
}

void TVTextEingabe::ApplyLanguageTexts() {
    texts_.apply();
}

// Enter counts only while this is the topmost modal window, so a message or import dialog opened
// from here keeps its own Enter key. The cast also passes over watched objects that are not
// widgets. Returning true stops the key from reaching the cell editor or a parent; the open cell
// is still stored, because OkButtonClick begins with pull().
bool TVTextEingabe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible() && QApplication::activeModalWidget() == this) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (w && (w == this || isAncestorOf(w)) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            OkButtonClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVTextEingabe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Loading the form again then would clear result_ and overwrite cells not yet
    // pulled.
    if (!event->spontaneous()) FormShow();
}

// Clearing result_ first means a run that ends without OK reports nothing. The check box is set
// here because push() does not touch it, while pull() does read it back.
void TVTextEingabe::FormShow() {
    result_ = nullptr;
    logic_.FormShow();
    UseVGraphicCheckBox->setChecked(logic_.GraphicVariable);
    push();
}

// Rebuilds the grid from logic_.rows, so typed text that pull() has not fetched is lost. The grid
// owns its items, and setItem deletes the one it replaces. The number column is made read-only
// since pull() never reads it.
void TVTextEingabe::push() {
    const QList<ui::ValueRow>& rows = logic_.rows;
    VarTextGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto* number = new QTableWidgetItem(rows.at(r).number);
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        VarTextGrid->setItem(r, 0, number);
        VarTextGrid->setItem(r, 1, new QTableWidgetItem(rows.at(r).text));
        VarTextGrid->setItem(r, 2, new QTableWidgetItem(rows.at(r).copies));
    }
    VarTextGrid->setEditTriggers(logic_.editable ? QAbstractItemView::AllEditTriggers
                                                 : QAbstractItemView::NoEditTriggers);
    NoTextLabel->setText(logic_.countLabel);
}

// An open cell editor is committed first, because its text is not in the item until then. Grid row
// r is taken as logic row r, which holds as long as rows are added or removed in logic_ and
// followed by push(). Copy counts are stored as typed and checked only at OK.
void TVTextEingabe::pull() {
    platform::commitOpenEdit(VarTextGrid);
    for (int r = 0; r < logic_.rows.size() && r < VarTextGrid->rowCount(); ++r) {
        ui::ValueRow& row = logic_.rows[r];
        if (auto* t = VarTextGrid->item(r, 1)) row.text = t->text();
        if (auto* c = VarTextGrid->item(r, 2)) row.copies = c->text();
    }
    logic_.GraphicVariable = UseVGraphicCheckBox->isChecked();
}

// With no current cell Qt reports -1, which becomes 0 here. An empty table gives 0 as well, so the
// result need not be an existing row.
int TVTextEingabe::currentRow() const {
    return std::max(0, VarTextGrid->currentRow());
}

void TVTextEingabe::OkButtonClick() {
    pull();
    // The row is counted from 1 and 0 means all are valid. For 3 the message names row 3 and the
    // cursor goes to grid row 2, copies column. The dialog stays open and result_ stays null.
    if (const int bad = logic_.invalidCopiesRow()) {
        platform::showMessage(GetLanguageText(kTextBadCopies).arg(bad), windowTitle(),
                              platform::PromptIcon::Error);
        VarTextGrid->setCurrentCell(bad - 1, 2);
        return;
    }
    // Ok() may return null for a refused OK. The dialog still closes, and tookValues() then
    // reports that nothing changed.
    result_ = logic_.Ok();
    push();
    accept();
}

void TVTextEingabe::CancelButtonClick() {
    result_ = nullptr;
    logic_.Cancel();
    push();
    // The base class is named on purpose: the plain reject() is overridden below to call this
    // method and would recurse without end.
    QDialog::reject();
}

// QDialog calls this for Escape and for the window's close button, so those also go through
// logic_.Cancel().
void TVTextEingabe::reject() {
    CancelButtonClick();
}

void TVTextEingabe::AddRowButtonClick() {
    // Without this pull, the push below would redraw the grid from old rows and drop what was just
    // typed. The other commands that start with pull() do so for the same reason.
    pull();
    logic_.InsertValue(currentRow(), QString(), QStringLiteral("1"));
    push();
}

void TVTextEingabe::DeleteRowButtonClick() {
    pull();
    logic_.DeleteValue(currentRow());
    push();
}

void TVTextEingabe::DeleteAllButtonClick() {
    logic_.ResetGrid();
    push();
}

void TVTextEingabe::ASCIIButtonClick() {
    pull();
    platform::FileChoice choice;
    choice.caption = GetLanguageText(18509);
    choice.filters = platform::fileFilterList(
        QStringLiteral("Textdatei|*.txt|Formatierte Textdatei (TAB)|*.txt|Alle Dateien|*.*"));
    choice.folder = ProgramOptions ? ProgramOptions->DirText : QString();
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;
    TComTxtImDlg load(this);
    load.FileName = answer.path;
    load.LoadMode = answer.filter == 1 ? 1 : 0;
    if (!load.LoadLines()) return;
    // Paints the dialog at once where the closed windows covered it; the event loop does not get
    // to it until the rows are appended.
    repaint();
    WaitCursor wait;
    logic_.AppendValues(load.Lines);
    push();
}

void TVTextEingabe::ClipboardSpeedButtonClick() {
    pull();
    TClipboardDlg clipboard(this);
    if (!clipboard.Execute(QGuiApplication::clipboard()->text())) return;
    logic_.AppendValues(clipboard.Lines);
    push();
}

void TVTextEingabe::AutoNoButtonClick() {
    pull();
    TAutoNoDialog& numbering = AutoNoDialog();
    numbering.exec();
    WaitCursor wait;
    // The return value of exec() is not consulted, so NumberingResult() alone decides what is
    // appended.
    logic_.AppendValues(numbering.NumberingResult());
    push();
}

void TVTextEingabe::SysVarButtonClick() {
    pull();
    const QString seed = logic_.systemVariableSeed();
    TSysVarConfigDlg& editor = SysVarConfigDlg();
    // The outcome is read from the editor's result(), not from the returned string.
    const QString variable = editor.Execute(seed, 0);
    // Cancel keeps the values as they were.
    if (editor.result() != QDialog::Accepted) return;
    logic_.ReplaceWithSystemVariable(variable);
    push();
}

void TVTextEingabe::LayoutOrderButtonClick() {
    pull();
    TSelectLayoutOrder& dialog = SelectLayoutOrder();
    texttable::SelectLayoutOrderLogic& order = dialog.logic();
    // A nonzero id means the text already exists as an object, which the dialog can edit through
    // the selection. A new text has no object yet, so its assignment is passed through the
    // dialog's fields and kept in logic_.
    if (logic_.EditedGroupId != 0) {
        // The dialog edits the selected variable texts: this one.
        if (CurrentSelection) {
            if (TQVObject* block = CurrentSelection->GroupObjectByKey(logic_.EditedGroupId)) {
                // The selection is replaced, not extended, so that no other selected text is
                // edited along with this one. It stays that way after the dialog closes.
                CurrentSelection->DeselectAll();
                CurrentSelection->SelectObject(block);
            }
        }
        dialog.exec();
        return;
    }
    order.SelectionMode = 0;
    order.ColumnList = logic_.NewColumnAssignment;
    order.LineBreakString = logic_.NewLineBreakString;
    order.UseLineBreak = logic_.NewUseLineBreak;
    order.UseSeparator = logic_.NewUseSeparator;
    order.SeparatorString = logic_.NewSeparatorString;
    dialog.exec();
    // The dialog is shared, so mode 1 is put back after the run; the branch above runs it without
    // setting a mode.
    order.SelectionMode = 1;
    logic_.NewColumnAssignment = order.ColumnList;
    logic_.NewLineBreakString = order.LineBreakString;
    logic_.NewUseSeparator = order.UseSeparator;
    logic_.NewSeparatorString = order.SeparatorString;
    logic_.NewUseLineBreak = order.UseLineBreak;
}

void TVTextEingabe::DelimiterSpeedButtonClick() {
    pull();
    logic_.CleanSeparators(ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | "));
    push();
}

void TVTextEingabe::SpellCheckingButtonClick() {
    pull();
    QPlainTextEdit memo;
    const QStringList before = logic_.values();
    // The values go to the checker as one text with a line per value: "Ab" and "Cd" become two
    // lines, and line r is matched to row r afterwards. This relies on each value being a single
    // line.
    memo.setPlainText(before.join(u'\n'));
    ui::checkSpelling(&memo, this);
    const QStringList after = memo.toPlainText().split(u'\n');
    // Stops at the shorter of the two lists, so with three rows and two lines the third row stays
    // as it was.
    for (int r = 0; r < logic_.rows.size() && r < after.size(); ++r)
        if (after.at(r) != before.at(r)) logic_.rows[r].text = after.at(r);
    push();
}

namespace ui {

TVTextEingabe& VTextEingabe() {
    // The dialog has no parent and is kept between runs. If it is ever destroyed, the QPointer
    // turns null and the next call makes a new one.
    static QPointer<TVTextEingabe> dialog;
    if (!dialog) dialog = new TVTextEingabe;
    return *dialog;
}

namespace {

// A text bound to table columns shows the table's values at once, as it prints them.
bool tookValues(TVTextEingabe& dialog) {
    // Null means Cancel or a refused OK, so the bound texts need no refill.
    if (!dialog.Result()) return false;
    refillVariableTexts();
    return true;
}

} // namespace

bool editVariableText(TQVObject& block, QWidget*) {
    TVTextEingabe& dialog = VTextEingabe();
    // There is only one dialog, so preparing it while it is open would replace the values being
    // edited.
    if (dialog.isVisible()) return false;
    dialog.logic().PrepareEdit(block);
    dialog.exec();
    return tookValues(dialog);
}

bool enterNewVariableText(const QRect& frame, QWidget*) {
    TVTextEingabe& dialog = VTextEingabe();
    if (dialog.isVisible()) return false;
    const QRect f = frame.normalized();
    // The differences of the corners are compared, as QRect's width() would be one more. Exactly
    // 100 still counts as small. A drag of 80 by 60 is treated as a click, 300 by 40 is turned
    // down, and 300 by 200 becomes the frame.
    const bool wide = std::abs(f.right() - f.left()) > 100, high = std::abs(f.bottom() - f.top()) > 100;
    if (!wide && !high) {
        // A click (or a frame within 1 mm) places a text of its natural size where it began.
        dialog.logic().PrepareNew(f.left(), f.top(), f.left(), f.top());
    } else {
        // A frame thin in one direction is no text frame.
        if (!wide || !high) return false;
        dialog.logic().PrepareNew(f.left(), f.top(), f.right(), f.bottom());
    }
    dialog.exec();
    return tookValues(dialog);
}

} // namespace ui
