/*
 * Shows the selected printer's page metrics as rows of a caption and a value. Each showing and the
 * refresh button measure the printer and fill all value labels, while an observer rewrites the
 * measured ones whenever metrics are reported and ShowMetrics is set. The constructor registers
 * that observer and the destructor removes it.
 */
#include "printing/dialogs/Printer_Test.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "language/FormTexts.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "platform/PrinterObject.h"
#include "printing/dialogs/DialogButtons.h"
#include "printing/JobPrinter.h"
#include "printing/PrinterInfo.h"

namespace {

enum : uint32_t {
    kTextCaption = 52260,
    kTextTransfer = 52274,
    kTextEnd = 52275,
    kTextRefresh = 52276,
};

// Caption label and value label, in the order the window shows them; their
// captions are the printer information's texts in the same order.
struct Row {
    int caption;
    int value;
};
// The numbers are indexes into Label, not grid places: the first row pairs caption label 12 with
// value label 11, the second 13 with 1. Values 1 to 10 follow in order, which lets the value loops
// write to Label[i + 1].
constexpr Row kRows[] = {
    {12, 11}, {13, 1}, {14, 2}, {15, 3},  {16, 4},  {17, 5},  {18, 6},
    {19, 7},  {20, 8}, {21, 9}, {22, 10}, {23, 24}, {25, 26},
};

// Rows 1 to 10 take consecutive text ids, so row 3 gets the first value caption plus 2. Whatever
// lies above 11 gets the largest-paper text, so a new row needs its own case.
uint32_t rowCaption(size_t row) {
    if (row == 0) return printing::kTextPrinterCaption;
    if (row <= 10) return printing::kTextFirstValueCaption + uint32_t(row - 1);
    return row == 11 ? printing::kTextSmallestPaper : printing::kTextLargestPaper;
}

} // namespace

TPrinter_Test::TPrinter_Test(QWidget* parent)
    : QDialog(parent), Button1(texts_.text(kTextTransfer, new QPushButton(this))),
      Abbruch(texts_.text(kTextEnd, new QPushButton(this))),
      Button2(texts_.text(kTextRefresh, new QPushButton(this))) {
    texts_.add(language::caption(kTextCaption, this));
    setModal(false);
    // Index 0 stays null, so that the index equals the label number.
    for (int i = 1; i < int(Label.size()); ++i)
        Label[i] = new QLabel(this);
    auto* grid = new QGridLayout;
    for (size_t line = 0; line < std::size(kRows); ++line) {
        const Row& row = kRows[line];
        texts_.text(rowCaption(line), Label[row.caption]);
        grid->addWidget(Label[row.caption], int(line), 0);
        grid->addWidget(Label[row.value], int(line), 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(printing::buttonRow({Button1, Button2}, {Abbruch}));
    connect(Button1, &QPushButton::clicked, this, &TPrinter_Test::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPrinter_Test::Button2Click);
    connect(Abbruch, &QPushButton::clicked, this, &TPrinter_Test::AbbruchClick);
    // The lambda holds this, so it must not outlive the window. It keeps being called while the
    // window is hidden, which is why it tests ShowMetrics first.
    printing::setMetricsObserver([this](const printing::PageMetrics& m) {
        if (!ShowMetrics) return;
        const QStringList texts = printing::measuredLabelTexts(m);
        for (int i = 0; i < texts.size(); ++i)
            Label[i + 1]->setText(texts[i]);
    });
    ApplyLanguageTexts();
}

void TPrinter_Test::ApplyLanguageTexts() {
    texts_.apply();
}

TPrinter_Test::~TPrinter_Test() {
    printing::setMetricsObserver({});
}

void TPrinter_Test::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TPrinter_Test::FormShow() {
    // Set before measuring, so that metrics reported during the refresh already reach the labels.
    ShowMetrics = true;
    RefreshPrinterInfo();
}

void TPrinter_Test::RefreshPrinterInfo() {
    printing::capturePrinterPage();
    const platform::PrinterObject& printer = platform::printerObject();
    const printing::PrinterInfoTexts t = printing::printerInfoTexts(
        printing::measureSelectedPrinter(), CurrentJob ? CurrentJob->PrinterName : QString(),
        model::unitNumberFormat(), printer.minimumPaper(), printer.maximumPaper());
    Label[11]->setText(t.printerName);
    for (int i = 0; i < t.values.size(); ++i)
        Label[i + 1]->setText(t.values[i]);
    Label[24]->setText(t.smallest);
    Label[26]->setText(t.largest);
}

void TPrinter_Test::Button1Click() {
    if (CurrentJob)
        SetPrinterPaperSize(CurrentJob->PrintLayout.PageWidth, CurrentJob->PrintLayout.PageHeight);
    printing::capturePrinterPage();
}

void TPrinter_Test::Button2Click() {
    RefreshPrinterInfo();
}

// The flag is cleared first, so that later measurements leave the closed window alone. The
// qualified QDialog::reject is needed: the class's own reject() leads back here and would recurse
// without end.
void TPrinter_Test::AbbruchClick() {
    ShowMetrics = false;
    QDialog::reject();
}

void TPrinter_Test::reject() {
    AbbruchClick();
}
