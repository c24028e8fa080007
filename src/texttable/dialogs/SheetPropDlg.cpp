/*
 * Builds the form for the separator-line settings and moves values between its controls and
 * logic_. Whenever the program shows the form, FormShow reloads the controls from the global
 * ProgramOptions, so edits left behind by Cancel are gone at the next use. OK copies the controls
 * into logic_, which checks and stores them; a rejected value brings up a message and the form
 * stays open. showSheetPropDialog keeps one form for repeated use.
 */
#include "texttable/dialogs/SheetPropDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/ModelHooks.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {
constexpr uint32_t kTextCaptionError = 51;
constexpr uint32_t kTextNotANumber = 42059;
enum : uint32_t {
    kTextCaption = 52420,
    kTextLineAtStart = 52421,
    kTextCenterLine = 52422,
    kTextLineAtEnd = 52423,
    kTextSeparatorLine = 52424,
    kTextThickness = 52425,
    kTextHeight = 52426,
    kTextModulePage = 52427,
    kTextOk = 178,
    kTextCancel = 179,
};
} // namespace

// Captions are registered in texts_ while the widgets are made and are filled in by
// ApplyLanguageTexts at the end, so that call has to come after the last registration.
TSheetPropDlg::TSheetPropDlg(QWidget* parent) : QDialog(parent) {
    texts_.add(language::caption(kTextCaption, this));
    LineAtStartCheck = texts_.text(kTextLineAtStart, new QCheckBox(this));
    MiddleLineCheck = texts_.text(kTextCenterLine, new QCheckBox(this));
    LineAtEndCheck = texts_.text(kTextLineAtEnd, new QCheckBox(this));
    LineThicknessEdit = new QLineEdit(this);
    LineHeightEdit = new QLineEdit(this);
    LineThicknessEdit->setObjectName(QStringLiteral("LineThicknessEdit"));
    LineHeightEdit->setObjectName(QStringLiteral("LineHeightEdit"));

    auto* group = texts_.title(kTextSeparatorLine, new QGroupBox);
    auto* grid = new QGridLayout(group);
    grid->addWidget(LineAtStartCheck, 0, 0, 1, 3);
    grid->addWidget(MiddleLineCheck, 1, 0, 1, 3);
    grid->addWidget(LineAtEndCheck, 2, 0, 1, 3);
    grid->addWidget(texts_.text(kTextThickness, new QLabel), 3, 0);
    grid->addWidget(LineThicknessEdit, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm")), 3, 2);
    grid->addWidget(texts_.text(kTextHeight, new QLabel), 4, 0);
    grid->addWidget(LineHeightEdit, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("%")), 4, 2);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);
    auto* tabs = new QTabWidget(this);
    // The tab starts without a title; the page entry for index 0 supplies it, so that index must
    // change if a page is put in front.
    tabs->addTab(page, QString());
    texts_.add(language::page(kTextModulePage, tabs, 0));

    auto* ok = texts_.text(kTextOk, new QPushButton(this));
    auto* cancel = texts_.text(kTextCancel, new QPushButton(this));
    ok->setObjectName(QStringLiteral("OkButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TSheetPropDlg::OkButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TSheetPropDlg::ApplyLanguageTexts() {
    texts_.apply();
}

void TSheetPropDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reloading then would wipe what the user has typed.
    if (!event->spontaneous()) FormShow();
}

void TSheetPropDlg::FormShow() {
    if (!ProgramOptions) return;
    // A format such as 0.00 has four characters; without the leading digit and the separator, 2
    // decimals are left.
    logic_.show(*ProgramOptions, model::unitNumberFormat().size() - 2);
    LineAtStartCheck->setChecked(logic_.lineAtStart);
    MiddleLineCheck->setChecked(logic_.centerLine);
    LineAtEndCheck->setChecked(logic_.lineAtEnd);
    LineThicknessEdit->setText(logic_.lineThickness);
    LineHeightEdit->setText(logic_.lineHeight);
}

void TSheetPropDlg::OkButtonClick() {
    if (!ProgramOptions) return;
    logic_.lineAtStart = LineAtStartCheck->isChecked();
    logic_.centerLine = MiddleLineCheck->isChecked();
    logic_.lineAtEnd = LineAtEndCheck->isChecked();
    logic_.lineThickness = LineThicknessEdit->text();
    logic_.lineHeight = LineHeightEdit->text();
    QString bad;
    // Nothing is stored when ok fails, so the options stay as they were and the user can correct
    // the text still standing in the field.
    if (!logic_.ok(*ProgramOptions, &bad)) {
        platform::showMessage(GetLanguageText(kTextNotANumber).arg(bad), GetLanguageText(kTextCaptionError),
                              platform::PromptIcon::Error);
        return;
    }
    accept();
}

namespace texttable {
void showSheetPropDialog(QWidget* parent) {
    // QPointer turns null when the parent deletes the dialog, and the next call then builds a new
    // one instead of using a dangling pointer.
    static QPointer<TSheetPropDlg> dialog;
    if (!dialog) dialog = new TSheetPropDlg(parent);
    dialog->exec();
}
} // namespace texttable
