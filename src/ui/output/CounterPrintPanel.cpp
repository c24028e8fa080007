/*
 * Collects the settings of a counter print run and carries the run out for CurrentJob. The button
 * handler passes the raw field texts to printing::checkCounterPrint, and the plan it returns is
 * what runCounterPrint prints. PrintAbort is shared with the rest of the output code and is
 * cleared on both sides of the run. Whether the run took place or not, the counter label is
 * refreshed and afterRun is called.
 */
#include "ui/output/CounterPrintPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "printing/CounterPrinting.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace ui {

namespace {
constexpr uint32_t kTextCopies = 41933;
constexpr uint32_t kTextPrintButton = 42219;
constexpr uint32_t kTextCount = 42220;
constexpr uint32_t kTextPrintTo = 42221;
constexpr uint32_t kTextCurrent = 42222;
} // namespace

TCounterPrintPanel::TCounterPrintPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CounterPrintSheet"));
    // The fields hold plain text without a validator; their content is judged as a whole when the
    // button is pressed.
    auto edit = [this](const char* name, const char* text) {
        auto* e = new QLineEdit(QString::fromLatin1(text), this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    PrintCounterCopiesEdit = edit("PrintCounterCopiesEdit", "1");
    PrintNoCounterEdit = edit("PrintNoCounterEdit", "0");
    PrintToCounterEdit = edit("PrintToCounterEdit", "0");
    // Both radio buttons have the panel as their parent, which makes Qt treat them as exclusive.
    // Reading PrintOrderToEndCheck alone therefore tells which mode is set.
    PrintOrderToNoCheck = texts_.text(kTextCount, new QRadioButton(this));
    PrintOrderToNoCheck->setObjectName(QStringLiteral("PrintOrderToNoCheck"));
    PrintOrderToNoCheck->setChecked(true);
    PrintOrderToEndCheck = texts_.text(kTextPrintTo, new QRadioButton(this));
    PrintOrderToEndCheck->setObjectName(QStringLiteral("PrintOrderToEndCheck"));
    PrintDocWithOrderMemo = new QPlainTextEdit(this);
    PrintDocWithOrderMemo->setObjectName(QStringLiteral("PrintDocWithOrderMemo"));
    PrintedLabel = new QLabel(this);
    PrintedLabel->setObjectName(QStringLiteral("PrintedLabel"));
    PrintWithOrderButton = texts_.text(kTextPrintButton, new QPushButton(this));
    PrintWithOrderButton->setObjectName(QStringLiteral("PrintWithOrderButton"));
    connect(PrintWithOrderButton, &QPushButton::clicked, this,
            &TCounterPrintPanel::PrintWithOrderButtonClick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(texts_.text(kTextCopies, new QLabel(this)), 0, 0);
    layout->addWidget(PrintCounterCopiesEdit, 0, 1);
    layout->addWidget(PrintOrderToNoCheck, 1, 0);
    layout->addWidget(PrintNoCounterEdit, 1, 1);
    layout->addWidget(PrintOrderToEndCheck, 2, 0);
    layout->addWidget(PrintToCounterEdit, 2, 1);
    layout->addWidget(texts_.text(kTextCurrent, new QLabel(this)), 3, 0);
    layout->addWidget(PrintedLabel, 3, 1);
    // The memo spans rows 0 to 3 beside the fields, and its column takes the spare width.
    layout->addWidget(PrintDocWithOrderMemo, 0, 2, 4, 1);
    layout->addWidget(PrintWithOrderButton, 0, 3);
    layout->setColumnStretch(2, 1);
    // Has to follow the last texts_.text call, since it captions the widgets entered in the list.
    texts_.apply();
}

// Without a job the label keeps its last text.
void TCounterPrintPanel::refresh() {
    if (CurrentJob) PrintedLabel->setText(QString::number(CurrentJob->PrintedCounter));
}

void TCounterPrintPanel::PrintWithOrderButtonClick() {
    printing::CounterFields fields;
    fields.copies = PrintCounterCopiesEdit->text();
    fields.count = PrintNoCounterEdit->text();
    fields.printTo = PrintToCounterEdit->text();
    fields.toEnd = PrintOrderToEndCheck->isChecked();
    // An empty memo still gives a list with one empty line, not an empty list.
    fields.orderLines = PrintDocWithOrderMemo->toPlainText().split(u'\n');
    // Every field and line is checked before anything is disabled or set.
    const std::optional<printing::CounterPrintPlan> plan = printing::checkCounterPrint(fields);
    // A missing plan, a running output or no job skips the whole block, so a refused click leaves
    // the selection and the job's points as they were.
    if (plan && !OutputBusy && CurrentJob) {
        if (CurrentSelection) CurrentSelection->DeselectAll();
        // Clears an abort left from earlier, as the flag is tested again right after the printer
        // settings step: if it is raised there, nothing is printed.
        PrintAbort = false;
        CurrentJob->ClearAllPoints();
        if (ProgramOptions && ProgramOptions->ShowPrinterSettings && printerSetup) printerSetup();
        if (!PrintAbort) {
            // The whole top-level window is disabled, not just this page, so that its controls
            // cannot change the job or start another output during the run.
            QWidget* main = window();
            main->setEnabled(false);
            printing::runCounterPrint(*plan);
            main->setEnabled(true);
        }
        // Keeps an abort of this run from reaching the next output.
        PrintAbort = false;
    }
    refresh();
    if (afterRun) afterRun();
}

} // namespace ui
