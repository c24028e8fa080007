/*
 * Shows the job's layout record and passes the user's entries on to LayoutDatabaseLogic, which
 * holds the values and the rules. Show loads the current job into logic and from there into the
 * widgets, and must run before the dialog is opened. A choice of material or colour, or a search,
 * goes to logic first; showLogic then redraws what depends on it. OK collects the typed fields,
 * lets logic write the job and tells the main window. One dialog object serves both ways of
 * opening it.
 */
#include "ui/plate/LayoutDatabaseDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"

namespace ui {

namespace {

enum : uint32_t {
    kTextCaption = 33000,
    kTextCustomer = 33002,
    kTextDate = 33003,
    kTextMaterial = 33004,
    kTextShowHint = 33005,
    kTextSearchCode = 33006,
    kTextOk = 42165,
    kTextCancel = 42166,
};

// The QPointer turns null when the dialog is deleted along with its parent, so the next call makes
// a new one instead of using a dead pointer. The parent passed in counts only when the dialog is
// created.
TLayoutDatabaseDialog* instance(QWidget* parent) {
    static QPointer<TLayoutDatabaseDialog> dialog;
    if (!dialog) dialog = new TLayoutDatabaseDialog(parent);
    return dialog;
}

} // namespace

TLayoutDatabaseDialog::TLayoutDatabaseDialog(QWidget* parent)
    : QDialog(parent), CustomNameEdit(new QLineEdit(this)), DateEdit(new QLineEdit(this)),
      MaterialTypeComboBox(new QComboBox(this)), MaterialColorComboBox(new QComboBox(this)),
      SearchForMaterialCodeEdit(new QLineEdit(this)), CommentMemo(new QPlainTextEdit(this)),
      ShowCommentHintCheckBox(new QCheckBox(this)), MaterialSizeLabel(new QLabel(this)),
      MaterialCommentLabel(new QLabel(this)), LayoutCodeLabel(new QLabel(this)),
      LayoutCode2Label(new QLabel(this)), LightBarrierLabel(new QLabel(this)),
      OKButton(new QPushButton(this)), CancelButton(new QPushButton(this)),
      customerCaption_(new QLabel(this)), dateCaption_(new QLabel(this)), materialCaption_(new QLabel(this)),
      searchCaption_(new QLabel(this)) {
    setObjectName(QStringLiteral("LayoutDatabaseDialog"));
    SearchForMaterialCodeEdit->setObjectName(QStringLiteral("SearchForMaterialCodeEdit"));
    auto* grid = new QGridLayout;
    // Counts on only with the last widget of a line: caption and field share a row, and the
    // material line holds its caption and both combo boxes.
    int row = 0;
    grid->addWidget(MaterialSizeLabel, row++, 0, 1, 3);
    grid->addWidget(customerCaption_, row, 0);
    grid->addWidget(CustomNameEdit, row++, 1, 1, 2);
    grid->addWidget(dateCaption_, row, 0);
    grid->addWidget(DateEdit, row++, 1, 1, 2);
    grid->addWidget(materialCaption_, row, 0);
    grid->addWidget(MaterialTypeComboBox, row, 1);
    grid->addWidget(MaterialColorComboBox, row++, 2);
    grid->addWidget(searchCaption_, row, 0);
    grid->addWidget(SearchForMaterialCodeEdit, row++, 1, 1, 2);
    for (QLabel* l : {MaterialCommentLabel, LayoutCodeLabel, LayoutCode2Label, LightBarrierLabel})
        grid->addWidget(l, row++, 0, 1, 3);
    grid->addWidget(CommentMemo, row++, 0, 1, 3);
    grid->addWidget(ShowCommentHintCheckBox, row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Push buttons in a QDialog are auto-default otherwise, and Return in the search edit would
    // press one of them instead of just searching.
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);

    // activated fires only on a choice by the user, not on setCurrentIndex, so the refill in
    // showLogic does not call back into these handlers.
    connect(MaterialTypeComboBox, &QComboBox::activated, this, [this](int i) {
        logic.materialChosen(i, *ProgramOptions, catalogue_);
        showLogic();
    });
    connect(MaterialColorComboBox, &QComboBox::activated, this, [this](int i) {
        logic.colourChosen(i, *ProgramOptions, catalogue_);
        showLogic();
    });
    // editingFinished comes with Return and also when the edit loses the focus, so leaving the
    // field searches too.
    connect(SearchForMaterialCodeEdit, &QLineEdit::editingFinished, this, &TLayoutDatabaseDialog::Search);
    connect(OKButton, &QPushButton::clicked, this, &TLayoutDatabaseDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

// The children are deleted only by the base class, after logic and catalogue_ are gone. Without
// the disconnect, a late editingFinished could still call Search on those destroyed members.
TLayoutDatabaseDialog::~TLayoutDatabaseDialog() {
    // Hiding a dialog that is going away moves the focus out of the search edit.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TLayoutDatabaseDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kTextCaption));
    customerCaption_->setText(GetLanguageText(kTextCustomer));
    dateCaption_->setText(GetLanguageText(kTextDate));
    materialCaption_->setText(GetLanguageText(kTextMaterial));
    searchCaption_->setText(GetLanguageText(kTextSearchCode));
    ShowCommentHintCheckBox->setText(GetLanguageText(kTextShowHint));
    OKButton->setText(GetLanguageText(kTextOk));
    CancelButton->setText(GetLanguageText(kTextCancel));
}

// Return in the search edit searches on the key's release as well. The text is the same as for
// editingFinished, so the same colour is chosen; the event then goes on to QDialog.
void TLayoutDatabaseDialog::keyReleaseEvent(QKeyEvent* event) {
    if (SearchForMaterialCodeEdit->hasFocus() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        Search();
    QDialog::keyReleaseEvent(event);
}

void TLayoutDatabaseDialog::Show() {
    if (!CurrentJob || !ProgramOptions) return;
    // Each showing gets a new catalogue, and all choices up to the next Show work with this one,
    // so that positions in the lists and entries in the catalogue stay matched.
    catalogue_ = MaterialCatalogue();
    logic.show(*CurrentJob, *ProgramOptions, catalogue_);
    CustomNameEdit->setText(logic.customer);
    DateEdit->setText(logic.date);
    CommentMemo->setPlainText(logic.comment.join(QLatin1Char('\n')));
    MaterialSizeLabel->setText(logic.materialSize);
    showLogic();
}

// Redraws only what follows from the chosen material and colour. Customer, date and comment are
// left out, so that text the user has typed survives another choice of material.
void TLayoutDatabaseDialog::showLogic() {
    MaterialTypeComboBox->clear();
    MaterialTypeComboBox->addItems(logic.materialNames);
    // logic counts materials and colours from 1, the combo boxes from 0: index 1 is row 0.
    MaterialTypeComboBox->setCurrentIndex(logic.MaterialIndex - 1);
    MaterialColorComboBox->clear();
    // The shipped captions are for display only; logic keeps its own names, and these are what
    // search compares and ok stores.
    MaterialColorComboBox->addItems(language::shippedCaptions(logic.colourNames));
    MaterialColorComboBox->setCurrentIndex(logic.ColorIndex - 1);
    MaterialCommentLabel->setText(language::shippedCaption(logic.materialComment));
    LayoutCodeLabel->setText(logic.layoutCode);
    LayoutCode2Label->setText(logic.layoutCode2);
    LightBarrierLabel->setText(logic.lightBarrier);
    ShowCommentHintCheckBox->setChecked(logic.showHint);
}

void TLayoutDatabaseDialog::Search() {
    if (!ProgramOptions) return;
    logic.search(SearchForMaterialCodeEdit->text(), *ProgramOptions, catalogue_);
    showLogic();
}

// Material and colour are already in logic from the user's choices; only the typed fields and the
// tick are fetched here.
void TLayoutDatabaseDialog::OKButtonClick() {
    if (!CurrentJob || !ProgramOptions) return;
    logic.customer = CustomNameEdit->text();
    logic.date = DateEdit->text();
    const QString memo = CommentMemo->toPlainText();
    // Splitting an empty text would give a list with one empty line, which would then be stored in
    // the job as a comment line.
    logic.comment = memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n'));
    logic.showHint = ShowCommentHintCheckBox->isChecked();
    logic.ok(*CurrentJob, *ProgramOptions, catalogue_);
    // The hooks run after logic.ok, so that the main window redraws from the new job data.
    ui::callHook(ui::mainWindowHooks().updatePlateInfo);
    ui::callHook(ui::mainWindowHooks().updateWindow);
    accept();
}

bool showLayoutTemplateRecord(QWidget* parent) {
    TLayoutDatabaseDialog* dialog = instance(parent);
    dialog->Show();
    return dialog->exec() == QDialog::Accepted;
}

// open returns at once, so the caller learns nothing of the outcome; OKButtonClick does all the
// work. The dialog outlives this call because instance keeps it.
void showLayoutTemplateRecordLater(QWidget* parent) {
    TLayoutDatabaseDialog* dialog = instance(parent);
    dialog->Show();
    dialog->open();
}

} // namespace ui
