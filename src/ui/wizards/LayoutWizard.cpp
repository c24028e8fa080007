/*
 * Builds the four wizard pages in code and keeps their widgets in step with the rules object
 * logic_. A field edit, a table change or a page step goes through handle(): pull() copies the
 * fields into logic_, one of its methods runs, and push() writes the outcome back, page number and
 * button states included. Setting widgets in push() raises signals of its own, so pushing_ is up
 * meanwhile and the handlers return at once. showLayoutWizard() makes one form and reuses it, and
 * Execute() loads the opening values through FormShow() before the modal loop starts.
 */
#include "ui/wizards/LayoutWizard.h"

#include <array>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"

// Null until showLayoutWizard() makes the form. The destructor sets it back to null, so a form
// deleted along with its parent is built anew at the next call instead of being used through a
// dangling pointer.
TLayoAs* LayoAs = nullptr;

namespace {

enum : uint32_t {
    kTextCaption = 6501,
    kTextSizeHeading = 6502,
    kTextWidth = 6503,
    kTextHeight = 6504,
    kTextFrameHeading = 6505,
    kTextPercent = 6506,
    kTextAbsolute = 6507,
    kTextSides = 6508,
    kTextOffset = 6509,
    kTextMultiplier = 6510,
    kTextLeft = 6511,
    kTextRight = 6512,
    kTextTop = 6513,
    kTextBottom = 6514,
    kTextRowsHeading = 6515,
    kTextRows = 6516,
    kTextShare = 6517,
    kTextAbsoluteValues = 6518,
    kTextRelativeValues = 6519,
    kTextNote = 6520,
    kTextColumnsHeading = 6521,
    kTextColumns = 6522,
    kTextFromRow = 6523,
    kTextToRow = 6524,
    kTextGap = 6525,
    kTextColumnHeading = 6526,
    kTextRowNumber = 6527,
    kTextRowSize = 6528,
    kTextPrevious = 6529,
    kTextNext = 6530,
    kTextColumnNumber = 6531,
    kTextColumnWidth = 6532,
    kTextColumnLeft = 6533,
    kTextCancel = 6534,
    kTextFinish = 6535,
    kTextVariable = 6536,
};

// Changes only the weight of the label's own font, so family and size stay those of the form. The
// callers pass an empty text and register the label in texts_, which supplies the caption.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// QLineEdit::setText moves the cursor to the end and drops selection and undo history. Since
// push() runs after each keystroke in many fields, an equal text must be left alone or typing in
// the middle of a number would break.
void setTextQuietly(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

// A table cell has no item until one is set, so rows just added by setRowCount() get theirs here.
// Writing an item raises cellChanged, which is why push() calls this only with pushing_ up.
void setCell(QTableWidget* grid, int row, int column, const QString& text) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
    // Column 0 shows the row number, which is derived from the position in the list and must not
    // be typed over.
    if (column == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

} // namespace

// Widgets first, connections last: the setChecked() calls made while the pages are built therefore
// reach no handler, and logic_ is first filled by FormShow().
TLayoAs::TLayoAs(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LayoAs"));
    texts_.add(language::caption(kTextCaption, this));
    auto* root = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    root->addWidget(Pages, 1);

    auto edit = [this](QWidget* parent, const char* name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(90);
        return e;
    };
    // The label stays empty until push() writes the job's unit name into it. A new length field
    // has to get its label here to follow a change of unit.
    auto unit = [this](QWidget* parent) {
        auto* l = new QLabel(parent);
        unitLabels_.push_back(l);
        return l;
    };
    // The label takes the field's own parent, so the field must already sit on its page. As its
    // buddy, the field gets the focus when the caption's shortcut is pressed. A null suffix leaves
    // column 2 empty, as for plain counts.
    auto row = [&](QGridLayout* grid, int r, uint32_t caption, QLineEdit* field, QLabel* suffix) {
        auto* label = texts_.text(caption, new QLabel(field->parentWidget()));
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        if (suffix) grid->addWidget(suffix, r, 2);
    };

    // Page 1: plate size and frame.
    auto* page1 = new QWidget(Pages);
    auto* p1 = new QVBoxLayout(page1);
    p1->addWidget(texts_.text(kTextSizeHeading, heading(QString(), page1)));
    auto* sizeGrid = new QGridLayout;
    BreiteEdit = edit(page1, "BreiteEdit");
    HoeheEdit = edit(page1, "HoeheEdit");
    row(sizeGrid, 0, kTextWidth, BreiteEdit, unit(page1));
    row(sizeGrid, 1, kTextHeight, HoeheEdit, unit(page1));
    p1->addLayout(sizeGrid);
    p1->addWidget(texts_.text(kTextFrameHeading, heading(QString(), page1)));
    // Radio buttons exclude each other by parent widget. This pair hangs on page1 and the pair for
    // the row sizes on page2, so the two choices stay independent without button groups.
    PercentRadioButton = texts_.text(kTextPercent, new QRadioButton(page1));
    AbsoluteRadioButton = texts_.text(kTextAbsolute, new QRadioButton(page1));
    PercentRadioButton->setChecked(true);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(PercentRadioButton);
    modeRow->addWidget(AbsoluteRadioButton);
    modeRow->addStretch();
    p1->addLayout(modeRow);
    marginPages_ = new QStackedWidget(page1);
    auto* percentPage = new QWidget(marginPages_);
    auto* percentGrid = new QGridLayout(percentPage);
    BegrenzungXEdit = edit(percentPage, "BegrenzungXEdit");
    TBOffsetEdit = edit(percentPage, "TBOffsetEdit");
    TBMultiplierEdit = edit(percentPage, "TBMultiplierEdit");
    row(percentGrid, 0, kTextSides, BegrenzungXEdit, new QLabel(QStringLiteral("%"), percentPage));
    row(percentGrid, 1, kTextOffset, TBOffsetEdit, new QLabel(QStringLiteral("%"), percentPage));
    row(percentGrid, 2, kTextMultiplier, TBMultiplierEdit, nullptr);
    auto* absolutePage = new QWidget(marginPages_);
    auto* absoluteGrid = new QGridLayout(absolutePage);
    LeftMarginEdit = edit(absolutePage, "LeftMarginEdit");
    RightMarginEdit = edit(absolutePage, "RightMarginEdit");
    TopMarginEdit = edit(absolutePage, "TopMarginEdit");
    BottomMarginEdit = edit(absolutePage, "BottomMarginEdit");
    row(absoluteGrid, 0, kTextLeft, LeftMarginEdit, unit(absolutePage));
    row(absoluteGrid, 1, kTextRight, RightMarginEdit, unit(absolutePage));
    row(absoluteGrid, 2, kTextTop, TopMarginEdit, unit(absolutePage));
    row(absoluteGrid, 3, kTextBottom, BottomMarginEdit, unit(absolutePage));
    // The order counts: the handler of PercentRadioButton shows index 0 for percent and 1 for
    // absolute margins. The first page added is also the current one, which matches the button
    // checked above.
    marginPages_->addWidget(percentPage);
    marginPages_->addWidget(absolutePage);
    p1->addWidget(marginPages_);
    p1->addStretch();
    // Pages are added in the order of logic_.Page, which counts from 1: push() shows index Page -
    // 1, and focusPage() has its first fields in the same order.
    Pages->addWidget(page1);

    // Page 2: rows.
    auto* page2 = new QWidget(Pages);
    auto* p2 = new QVBoxLayout(page2);
    p2->addWidget(texts_.text(kTextRowsHeading, heading(QString(), page2)));
    auto* rowGrid = new QGridLayout;
    AnzRowEdit = edit(page2, "AnzRowEdit");
    Schwaerzungedit = edit(page2, "Schwaerzungedit");
    row(rowGrid, 0, kTextRows, AnzRowEdit, nullptr);
    row(rowGrid, 1, kTextShare, Schwaerzungedit, nullptr);
    p2->addLayout(rowGrid);
    LineSizeGrid = new QTableWidget(0, 2, page2);
    LineSizeGrid->setObjectName(QStringLiteral("LineSizeGrid"));
    texts_.add(language::header(kTextRowNumber, LineSizeGrid, 0));
    texts_.add(language::header(kTextRowSize, LineSizeGrid, 1));
    LineSizeGrid->verticalHeader()->hide();
    LineSizeGrid->setMinimumHeight(140);
    p2->addWidget(LineSizeGrid);
    AbsRadioButton = texts_.text(kTextAbsoluteValues, new QRadioButton(page2));
    RelRadioButton = texts_.text(kTextRelativeValues, new QRadioButton(page2));
    AbsRadioButton->setChecked(true);
    auto* sizeModes = new QHBoxLayout;
    sizeModes->addWidget(AbsRadioButton);
    sizeModes->addWidget(RelRadioButton);
    sizeModes->addStretch();
    p2->addLayout(sizeModes);
    auto* note = texts_.text(kTextNote, new QLabel(page2));
    note->setWordWrap(true);
    p2->addWidget(note);
    Pages->addWidget(page2);

    // Page 3: columns.
    auto* page3 = new QWidget(Pages);
    auto* p3 = new QVBoxLayout(page3);
    p3->addWidget(texts_.text(kTextColumnsHeading, heading(QString(), page3)));
    auto* colGrid = new QGridLayout;
    AnzColEdit = edit(page3, "AnzColEdit");
    FirstRowEdit = edit(page3, "FirstRowEdit");
    LastRowEdit = edit(page3, "LastRowEdit");
    ColSpaceEdit = edit(page3, "ColSpaceEdit");
    // The gap is not among the values stored in the job, so this field itself carries it from one
    // opening to the next. FormShow() of the logic keeps it for a job already laid out by the
    // wizard and resets it to 0 otherwise.
    ColSpaceEdit->setText(QStringLiteral("0"));
    row(colGrid, 0, kTextColumns, AnzColEdit, nullptr);
    row(colGrid, 1, kTextFromRow, FirstRowEdit, nullptr);
    row(colGrid, 2, kTextToRow, LastRowEdit, nullptr);
    row(colGrid, 3, kTextGap, ColSpaceEdit, unit(page3));
    p3->addLayout(colGrid);
    p3->addStretch();
    Pages->addWidget(page3);

    // Page 4: column properties.
    auto* page4 = new QWidget(Pages);
    auto* p4 = new QVBoxLayout(page4);
    p4->addWidget(texts_.text(kTextColumnHeading, heading(QString(), page4)));
    ColPropertyGrid = new QTableWidget(0, 3, page4);
    ColPropertyGrid->setObjectName(QStringLiteral("ColPropertyGrid"));
    texts_.add(language::header(kTextColumnNumber, ColPropertyGrid, 0));
    texts_.add(language::header(kTextColumnWidth, ColPropertyGrid, 1));
    texts_.add(language::header(kTextColumnLeft, ColPropertyGrid, 2));
    ColPropertyGrid->verticalHeader()->hide();
    p4->addWidget(ColPropertyGrid);
    Pages->addWidget(page4);

    auto* buttons = new QHBoxLayout;
    VTextFieldsCheck = texts_.text(kTextVariable, new QCheckBox(this));
    VTextFieldsCheck->setChecked(true);
    buttons->addWidget(VTextFieldsCheck);
    buttons->addStretch();
    PreviousButton = texts_.text(kTextPrevious, new QPushButton(this));
    NextButton = texts_.text(kTextNext, new QPushButton(this));
    CancelButton = texts_.text(kTextCancel, new QPushButton(this));
    CreateButton = texts_.text(kTextFinish, new QPushButton(this));
    for (QPushButton* b : {PreviousButton, NextButton, CancelButton, CreateButton}) {
        // With autoDefault on, as a dialog's buttons have it, a focused button would click itself
        // on Enter. Switched off, the key passes on to keyPressEvent(), which chooses between Next
        // and Finish.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // Handlers: each runs on the logic between copying the fields in and out.
    connect(PreviousButton, &QPushButton::clicked, this, &TLayoAs::PreviousButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TLayoAs::NextButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TLayoAs::CancelButtonClick);
    connect(CreateButton, &QPushButton::clicked, this, &TLayoAs::CreateButtonClick);
    // editingFinished comes on Enter as well as on loss of focus. On Enter the field's handler
    // therefore runs first, and only then does the key reach the dialog and turn the page.
    auto onExit = [this](QLineEdit* e, void (ui::LayoutWizardLogic::*f)()) {
        connect(e, &QLineEdit::editingFinished, this, [this, f] { handle([&] { (logic_.*f)(); }); });
    };
    // textEdited reports typing only, not setText(), so the texts written by push() cannot start
    // these handlers again.
    auto onChange = [this](QLineEdit* e, void (ui::LayoutWizardLogic::*f)()) {
        connect(e, &QLineEdit::textEdited, this, [this, f] { handle([&] { (logic_.*f)(); }); });
    };
    onExit(BreiteEdit, &ui::LayoutWizardLogic::BreiteEditExit);
    onExit(HoeheEdit, &ui::LayoutWizardLogic::HoeheEditExit);
    // The row count has both handlers: each keystroke rebuilds the row table, while leaving the
    // field deals with the one case the first skips, an empty text.
    onChange(AnzRowEdit, &ui::LayoutWizardLogic::AnzRowEditChange);
    onExit(AnzRowEdit, &ui::LayoutWizardLogic::AnzRowEditExit);
    onChange(Schwaerzungedit, &ui::LayoutWizardLogic::SchwaerzungeditChange);
    onExit(Schwaerzungedit, &ui::LayoutWizardLogic::SchwaerzungeditExit);
    onExit(AnzColEdit, &ui::LayoutWizardLogic::AnzColEditExit);
    onChange(ColSpaceEdit, &ui::LayoutWizardLogic::ColSpaceEditChange);
    onExit(FirstRowEdit, &ui::LayoutWizardLogic::FirstRowEditExit);
    onExit(LastRowEdit, &ui::LayoutWizardLogic::LastRowEditExit);
    onChange(BegrenzungXEdit, &ui::LayoutWizardLogic::BegrenzungXEditChange);
    onChange(TBOffsetEdit, &ui::LayoutWizardLogic::TBOffsetEditChange);
    onChange(TBMultiplierEdit, &ui::LayoutWizardLogic::TBMultiplierEditChange);
    // The numbers are the side indexes that MarginEditChange() uses for its own arrays: 0 left, 1
    // right, 2 top, 3 bottom.
    const std::pair<QLineEdit*, int> margins[] = {
        {LeftMarginEdit, 0}, {RightMarginEdit, 1}, {TopMarginEdit, 2}, {BottomMarginEdit, 3}};
    for (const auto& [e, side] : margins) {
        // false means still typing, where the logic accepts values down to 0; true on leaving
        // applies the plate's minimum margin. Typing 15 with a minimum of 10 has to pass through
        // 1.
        connect(e, &QLineEdit::textEdited, this,
                [this, side = side] { handle([&] { logic_.MarginEditChange(side, false); }); });
        connect(e, &QLineEdit::editingFinished, this,
                [this, side = side] { handle([&] { logic_.MarginEditChange(side, true); }); });
    }
    // One connection serves both buttons, because checking either toggles this one. The visible
    // margin page is switched directly here, as push() does not touch marginPages_.
    connect(PercentRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        marginPages_->setCurrentIndex(on ? 0 : 1);
        handle([&] { logic_.PercentRadioButtonClick(on); });
    });
    // A change of choice toggles both buttons, one off and one on. Testing on runs just the method
    // of the button newly chosen.
    connect(AbsRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on) handle([&] { logic_.AbsRadioButtonClick(); });
    });
    connect(RelRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on) handle([&] { logic_.RelRadioButtonClick(); });
    });
    // Our own writes and the number column are passed over. The logic counts rows from 1, hence r
    // + 1; a cell without an item counts as empty text.
    connect(LineSizeGrid, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (pushing_ || c != 1) return;
        const QString text = LineSizeGrid->item(r, c) ? LineSizeGrid->item(r, c)->text() : QString();
        handle([&] { logic_.LineSizeGridSetEditText(r + 1, text); });
    });
    connect(ColPropertyGrid, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (pushing_ || c == 0) return;
        const QString text = ColPropertyGrid->item(r, c) ? ColPropertyGrid->item(r, c)->text() : QString();
        handle([&] { logic_.ColPropertyGridSetEditText(r + 1, c, text); });
    });
    // Has to come after the last caption is registered in texts_, or the later ones would stay
    // without text.
    ApplyLanguageTexts();
}

void TLayoAs::ApplyLanguageTexts() {
    texts_.apply();
}

TLayoAs::~TLayoAs() {
    if (LayoAs == this) LayoAs = nullptr;
}

// The pull before f() matters beyond the edited field: push() rewrites the whole form, so a text
// not yet taken over from another field would be lost. The guard at the top stops signals raised
// by push() from nesting a second round inside the first.
template <typename F> void TLayoAs::handle(F&& f) {
    if (pushing_) return;
    pull();
    f();
    push();
}

// The one list that pull() and push() share. A new edit field must be entered here, with the array
// size raised, or its text never reaches the logic. The tables are not listed, since their cells
// pass through the cellChanged handlers.
std::array<std::pair<QLineEdit*, model::PlainNumberEdit*>, 15> TLayoAs::fieldPairs() {
    return {{
        {BreiteEdit, &logic_.BreiteEdit},
        {HoeheEdit, &logic_.HoeheEdit},
        {LeftMarginEdit, &logic_.LeftMarginEdit},
        {RightMarginEdit, &logic_.RightMarginEdit},
        {TopMarginEdit, &logic_.TopMarginEdit},
        {BottomMarginEdit, &logic_.BottomMarginEdit},
        {BegrenzungXEdit, &logic_.BegrenzungXEdit},
        {TBOffsetEdit, &logic_.TBOffsetEdit},
        {TBMultiplierEdit, &logic_.TBMultiplierEdit},
        {AnzRowEdit, &logic_.AnzRowEdit},
        {Schwaerzungedit, &logic_.Schwaerzungedit},
        {AnzColEdit, &logic_.AnzColEdit},
        {FirstRowEdit, &logic_.FirstRowEdit},
        {LastRowEdit, &logic_.LastRowEdit},
        {ColSpaceEdit, &logic_.ColSpaceEdit},
    }};
}

// AbsoluteRowSizes is not read here because its radio buttons set it through their handlers.
// VTextFieldsCheck has no handler, so this is the only way its state gets into the logic.
void TLayoAs::pull() {
    for (const auto& [edit, field] : fieldPairs())
        field->setText(edit->text());
    logic_.PercentMode = PercentRadioButton->isChecked();
    logic_.VariableFields = VTextFieldsCheck->isChecked();
}

void TLayoAs::push() {
    pushing_ = true;
    for (const auto& [edit, field] : fieldPairs())
        setTextQuietly(edit, field->text());
    // Surplus rows are dropped and missing ones added empty; the loop then fills them, writing
    // only cells that differ.
    LineSizeGrid->setRowCount(int(logic_.RowSizeCells.size()));
    for (int i = 0; i < logic_.RowSizeCells.size(); ++i) {
        setCell(LineSizeGrid, i, 0, QString::number(i + 1));
        setCell(LineSizeGrid, i, 1, logic_.RowSizeCells[i]);
    }
    ColPropertyGrid->setRowCount(int(logic_.ColumnRows.size()));
    for (size_t i = 0; i < logic_.ColumnRows.size(); ++i) {
        setCell(ColPropertyGrid, int(i), 0, QString::number(i + 1));
        setCell(ColPropertyGrid, int(i), 1, logic_.ColumnRows[i].width);
        setCell(ColPropertyGrid, int(i), 2, logic_.ColumnRows[i].position);
    }
    // Qt refuses to uncheck the checked button of an exclusive pair, so both are set: whichever
    // call carries true does the switching, and the other has no effect.
    AbsRadioButton->setChecked(logic_.AbsoluteRowSizes);
    RelRadioButton->setChecked(!logic_.AbsoluteRowSizes);
    // Compared before the index is set, because afterwards the two would be equal. The focus moves
    // only on a page turn; moving it at each push would throw the user out of the field being
    // typed in.
    const bool turned = Pages->currentIndex() != logic_.Page - 1;
    Pages->setCurrentIndex(logic_.Page - 1);
    PreviousButton->setEnabled(logic_.PreviousEnabled);
    NextButton->setEnabled(logic_.NextEnabled);
    CreateButton->setEnabled(logic_.FinishEnabled);
    const QString unitName = CurrentJob ? CurrentJob->UnitName : QString();
    for (QLabel* l : unitLabels_)
        l->setText(unitName);
    // Lowered before focusPage(), so that a handler started by the focus change is not turned
    // away.
    pushing_ = false;
    if (turned) focusPage();
}

void TLayoAs::focusPage() {
    // The keyboard goes to the page's first field, so that typing and Tab start there.
    QWidget* const first[] = {BreiteEdit, AnzRowEdit, AnzColEdit, ColPropertyGrid};
    const int page = Pages->currentIndex();
    // With the Tab reason a line edit selects its whole text, so the first key typed replaces the
    // old value.
    if (page >= 0 && page < 4) first[page]->setFocus(Qt::TabFocusReason);
}

// Needs a current job with a plate object, which the logic reads without a check. The pull comes
// first to hand over the gap text. The check box is set separately since push() leaves it out, and
// focusPage() is called because push() moves the focus only when the page changes.
void TLayoAs::FormShow() {
    pull();
    logic_.FormShow();
    VTextFieldsCheck->setChecked(logic_.VariableFields);
    push();
    focusPage();
}

void TLayoAs::Execute(bool newPlate) {
    logic_.NewPlateMode = newPlate;
    FormShow();
    exec();
}

void TLayoAs::NextButtonClick() {
    handle([&] { logic_.NextButtonClick(); });
}

void TLayoAs::PreviousButtonClick() {
    handle([&] { logic_.PreviousButtonClick(); });
}

// Nothing has to be undone: the logic writes to the job only from its CreateButtonClick().
void TLayoAs::CancelButtonClick() {
    repaint();
    reject();
}

// Runs through handle() so that the texts and the check box as they stand at this moment go into
// the blocks.
void TLayoAs::CreateButtonClick() {
    handle([&] { logic_.CreateButtonClick(); });
    accept();
}

void TLayoAs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Enter and Escape are the wizard's own keys: it takes the keyboard once it
    // shows, also where no window manager hands it over (a menu or the start
    // page may still hold it while the wizard opens).
    QTimer::singleShot(0, this, [this] {
        // The timer fires after the opening events, when the form may already be closed again; if
        // the form has been deleted, the context object cancels the call.
        if (isVisible()) activateWindow();
    });
}

void TLayoAs::keyPressEvent(QKeyEvent* event) {
    // On the press: an edit keeps the release of its keys to itself, and the
    // focus lies in an edit on most pages. A held key steps once.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        if (event->isAutoRepeat()) return;
        // Next is tried before Finish. On page 2 both are enabled, so Enter goes on to page 3
        // there and finishes only on page 4, where Next is disabled.
        if (key == Qt::Key_Escape)
            CancelButtonClick();
        else if (NextButton->isEnabled())
            NextButtonClick();
        else if (CreateButton->isEnabled())
            CreateButtonClick(); // the last page finishes
        return;
    }
    QDialog::keyPressEvent(event);
}

// Hides QWidget::repaint(): called within this class it redraws the drawing surface through the
// main window's hook, not the dialog.
void TLayoAs::repaint() {
    ui::callHook(ui::mainWindowHooks().repaintSurface);
}

// The plate size is not passed on, as the fullPage hook takes no arguments.
void TLayoAs::fitView(int32_t, int32_t) {
    ui::callHook(ui::mainWindowHooks().fullPage);
}

void TLayoAs::materialLayout() {
    ui::runMaterialLayoutHook();
}

namespace ui {

// The parent counts only for the call that makes the form; later calls reuse that form with its
// first parent.
void showLayoutWizard(QWidget* parent, bool newPlate) {
    if (!LayoAs) LayoAs = new TLayoAs(parent);
    LayoAs->Execute(newPlate);
}

} // namespace ui
