/*
 * Switches the drawing surface between a single plate and a matrix page, and steps through either.
 * The state is global: MatrixPreviewMode tells which preview is on, and CurrentPlateNo keeps a
 * plate number even while the edit shows a page number. The printing helpers convert between the
 * two, given the mode and the labels per page. The handlers change these globals first and then
 * call the repaint function passed in, which draws from them.
 */
#include "ui/output/MatrixToolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "printing/OnScreenPreview.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"

namespace ui {

namespace {
constexpr uint32_t kTextPlateNumber = 42223;
constexpr uint32_t kTextPageNumber = 42224;

// Both preview switches call this before they redraw.
void countersNotLoaded() {
    if (ProgramOptions) ProgramOptions->SetGlobalCountersLoaded(false);
}
} // namespace

TMatrixToolbar::TMatrixToolbar(std::function<void()> repaint, QWidget* parent)
    : QToolBar(parent), repaint_(std::move(repaint)) {
    setObjectName(QStringLiteral("MatrixToolbar"));
    // The group is exclusive, so checking one mode button unchecks the other.
    auto* modes = new QActionGroup(this);
    OnScreenSingleSignPreviewButton = addAction(QStringLiteral("1"));
    OnScreenSingleSignPreviewButton->setObjectName(QStringLiteral("OnScreenSingleSignPreviewButton"));
    OnScreenMatrixPreviewButton = addAction(QStringLiteral("2"));
    OnScreenMatrixPreviewButton->setObjectName(QStringLiteral("OnScreenMatrixPreviewButton"));
    for (QAction* a : {OnScreenSingleSignPreviewButton, OnScreenMatrixPreviewButton}) {
        a->setCheckable(true);
        modes->addAction(a);
    }
    OnScreenSingleSignPreviewButton->setChecked(true);
    MatrixPreviousButton = addAction(QStringLiteral("<"));
    MatrixPreviousButton->setObjectName(QStringLiteral("MatrixPreviousButton"));
    MatrixNextButton = addAction(QStringLiteral(">"));
    MatrixNextButton->setObjectName(QStringLiteral("MatrixNextButton"));
    PresentSignNoLabel = new QLabel(GetLanguageText(kTextPlateNumber), this);
    PresentSignNoLabel->setObjectName(QStringLiteral("PresentSignNoLabel"));
    PresentSignNoEdit = new QLineEdit(QStringLiteral("1"), this);
    PresentSignNoEdit->setObjectName(QStringLiteral("PresentSignNoEdit"));
    // With a validator set, QLineEdit reports editingFinished only for acceptable text, so an
    // empty edit or a 0 does not reach PresentSignNoEditExit by that way.
    PresentSignNoEdit->setValidator(new QIntValidator(1, INT32_MAX, PresentSignNoEdit));
    PresentSignNoEdit->setMaximumWidth(70);
    addWidget(PresentSignNoLabel);
    addWidget(PresentSignNoEdit);
    // Bound to triggered, which setChecked does not emit; syncWithMode can therefore move the
    // check mark without running a mode switch.
    connect(OnScreenSingleSignPreviewButton, &QAction::triggered, this,
            &TMatrixToolbar::OnScreenSingleSignPreviewButtonClick);
    connect(OnScreenMatrixPreviewButton, &QAction::triggered, this,
            &TMatrixToolbar::OnScreenMatrixPreviewButtonClick);
    connect(MatrixPreviousButton, &QAction::triggered, this, &TMatrixToolbar::MatrixPreviousButtonClick);
    connect(MatrixNextButton, &QAction::triggered, this, &TMatrixToolbar::MatrixNextButtonClick);
    connect(PresentSignNoEdit, &QLineEdit::editingFinished, this, &TMatrixToolbar::PresentSignNoEditExit);
}

void TMatrixToolbar::showNumber() {
    // Setting the text from code does not emit editingFinished, so this does not come back as a
    // typed number.
    PresentSignNoEdit->setText(QString::number(
        printing::shownPreviewNumber(CurrentPlateNo, MatrixPreviewMode, printing::previewLabelsPerPage())));
}

void TMatrixToolbar::syncWithMode() {
    (MatrixPreviewMode ? OnScreenMatrixPreviewButton : OnScreenSingleSignPreviewButton)->setChecked(true);
    PresentSignNoLabel->setText(GetLanguageText(MatrixPreviewMode ? kTextPageNumber : kTextPlateNumber));
    showNumber();
}

void TMatrixToolbar::ApplyLanguageTexts() {
    PresentSignNoLabel->setText(GetLanguageText(MatrixPreviewMode ? kTextPageNumber : kTextPlateNumber));
}

void TMatrixToolbar::OnScreenSingleSignPreviewButtonClick() {
    // Lets waiting events run first, so that OutputBusy is tested in its latest state.
    QApplication::processEvents();
    if (OutputBusy) {
        // The click has already moved the check mark, so a refused switch must set it back to the
        // mode still in force.
        syncWithMode();
        return;
    }
    countersNotLoaded();
    // Must precede syncWithMode, which takes button, caption and number from this flag.
    MatrixPreviewMode = false;
    syncWithMode();
    if (printing::printPanelValues().range == printing::RangeKind::Selection)
        texttable::leaveMarkedRowsView();
    // Row 0 is left out: a table of 5 rows passes 1 to 4.
    if (TextList) ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
    if (repaint_) repaint_();
}

void TMatrixToolbar::OnScreenMatrixPreviewButtonClick() {
    QApplication::processEvents();
    if (OutputBusy) {
        syncWithMode();
        return;
    }
    countersNotLoaded();
    if (CurrentSelection) CurrentSelection->DeselectAll();
    MatrixPreviewMode = true;
    OnScreenMatrixPreviewButton->setChecked(true);
    // With marked rows the preview starts again at 1; otherwise the current plate stays and the
    // edit shows the page number derived from it.
    if (AnyTextRowMarked()) {
        CurrentPlateNo = 1;
        PresentSignNoEdit->setText(QStringLiteral("1"));
    } else {
        PresentSignNoLabel->setText(GetLanguageText(kTextPageNumber));
        showNumber();
    }
    if (repaint_) repaint_();
    // Repeated after the repaint, so that a change the drawing made to this flag does not stand.
    countersNotLoaded();
    // A refused preview has left the mode again.
    if (!MatrixPreviewMode) syncWithMode();
}

void TMatrixToolbar::step(bool forward) {
    QApplication::processEvents();
    // No sync is needed on refusal, as the step buttons carry no check mark and nothing has
    // changed yet.
    if (OutputBusy) return;
    CurrentPlateNo = printing::steppedPreviewPlate(CurrentPlateNo, forward, MatrixPreviewMode,
                                                   printing::previewLabelsPerPage());
    // Set before the repaint, so that the surface is drawn with it on.
    VarExpansionOn = true;
    showNumber();
    if (repaint_) repaint_();
}

void TMatrixToolbar::MatrixPreviousButtonClick() {
    step(false);
}

void TMatrixToolbar::MatrixNextButtonClick() {
    step(true);
}

void TMatrixToolbar::PresentSignNoEditExit() {
    bool ok = false;
    const int32_t k = PresentSignNoEdit->text().trimmed().toInt(&ok);
    // Text that is no number leaves the current plate alone and draws nothing.
    if (!ok) return;
    // The same number means a page in matrix mode and a plate otherwise, so it is converted before
    // it is stored.
    CurrentPlateNo = printing::typedPreviewPlate(k, MatrixPreviewMode, printing::previewLabelsPerPage());
    if (repaint_) repaint_();
}

} // namespace ui
