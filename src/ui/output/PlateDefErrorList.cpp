/*
 * Shows the findings of the sheet layout check in a read-only box. Execute fills the box and then
 * runs the window modally. The back button calls the print layout dialog and fills the box again
 * afterwards, so the list follows changes made there.
 */
#include "ui/output/PlateDefErrorList.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "printing/SheetLayoutRules.h"
#include "ui/output/PrinterLayoutDef.h"

namespace ui {

namespace {

constexpr uint32_t kTextNoWarnings = 27710;
constexpr uint32_t kTextCaption = 28500;
constexpr uint32_t kTextBack = 28501;
constexpr uint32_t kTextBackHint = 28502;
constexpr uint32_t kTextOk = 28503;

} // namespace

QStringList layoutWarningLines(const QStringList& warnings) {
    QStringList lines;
    for (const QString& w : warnings)
        lines << w << QString();
    if (lines.isEmpty()) lines << GetLanguageText(kTextNoWarnings);
    return lines;
}

TPlateDefErrorList::TPlateDefErrorList(QWidget* parent)
    : QDialog(parent), ErrorListMemo(new QPlainTextEdit(this)), BackButton(new QPushButton(this)),
      OKButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("PlateDefErrorList"));
    ErrorListMemo->setObjectName(QStringLiteral("ErrorListMemo"));
    ErrorListMemo->setReadOnly(true);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Push buttons in a dialog are auto-default, so Enter could press this one when it has the
    // focus. Enter is kept for OK.
    BackButton->setAutoDefault(false);
    OKButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ErrorListMemo, 1);
    layout->addLayout(buttons);
    resize(460, 300);
    connect(BackButton, &QPushButton::clicked, this, &TPlateDefErrorList::BackButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageTexts();
}

void TPlateDefErrorList::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kTextCaption));
    BackButton->setText(GetLanguageText(kTextBack));
    BackButton->setToolTip(GetLanguageText(kTextBackHint));
    OKButton->setText(GetLanguageText(kTextOk));
}

// Runs the check anew each time and replaces the whole text, so nothing is left of an earlier
// layout.
void TPlateDefErrorList::Fill() {
    QStringList warnings;
    CheckSheetLayout(warnings);
    ErrorListMemo->setPlainText(layoutWarningLines(warnings).join(QLatin1Char('\n')));
}

void TPlateDefErrorList::Execute() {
    Fill();
    exec();
}

void TPlateDefErrorList::BackButtonClick() {
    printerLayoutDef(parentWidget())->Execute();
    // The layout may have been corrected in the dialog, so the old warnings no longer count.
    Fill();
}

TPlateDefErrorList* plateDefErrorList(QWidget* parent) {
    // Goes null if the parent deletes the window, and the next call makes a new one. An existing
    // window keeps its first parent, whatever is passed.
    static QPointer<TPlateDefErrorList> window;
    if (!window) window = new TPlateDefErrorList(parent);
    return window;
}

} // namespace ui
