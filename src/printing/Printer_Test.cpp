/*
 * Shows the selected printer's measurements in a non-modal window and can hand the job's page size
 * to the printer. Values arrive in two ways: RefreshPrinterInfo measures on show and on the
 * refresh button, and a metrics observer registered in the constructor pushes page metrics while
 * ShowMetrics is set. Both write into the same Label array, so the index numbers in kRows bind the
 * table to both.
 */
#include "printing/Printer_Test.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "platform/PrinterObject.h"
#include "printing/DialogButtons.h"
#include "printing/JobPrinter.h"
#include "printing/PrinterInfo.h"

namespace {

// Caption label, value label, caption text; in the order the window shows them.
struct Row {
    int caption;
    int value;
    const char* text;
};
// Captions and values together use each Label index from 1 to 26 once. Values 1 to 10 must keep
// the order in which the texts arrive, because text i is written to Label[i + 1]: the first text
// lands in label 1, beside caption 13.
constexpr Row kRows[] = {
    {12, 11, "Aktueller Drucker: "},
    {13, 1, "Logische Papierbreite: "},
    {14, 2, "Logische Papierhöhe: "},
    {15, 3, "Physikalische Papierbreite:"},
    {16, 4, "Physikalische Papierhöhe_"},
    {17, 5, "Physikalischer Offset X:"},
    {18, 6, "Physikalischer Offset Y:"},
    {19, 7, "Logische Pixel X:"},
    {20, 8, "Logische Pixel Y:"},
    {21, 9, "Linker Rand:"},
    {22, 10, "Rechter Rand:"},
    {23, 24, "Kleinste Papierabmessung (BxH):"},
    {25, 26, "Größte Papierabmessung (BxH):"},
};

} // namespace

TPrinter_Test::TPrinter_Test(QWidget* parent)
    : QDialog(parent), Button1(new QPushButton(QStringLiteral("Übertragen"), this)),
      Abbruch(new QPushButton(QStringLiteral("Ende"), this)),
      Button2(new QPushButton(QStringLiteral("Aktualisieren"), this)) {
    setWindowTitle(QStringLiteral("Drucker Systeminfo"));
    setModal(false);
    for (int i = 1; i < int(Label.size()); ++i)
        Label[i] = new QLabel(this);
    auto* grid = new QGridLayout;
    int line = 0;
    for (const Row& row : kRows) {
        Label[row.caption]->setText(QString::fromUtf8(row.text));
        grid->addWidget(Label[row.caption], line, 0);
        grid->addWidget(Label[row.value], line, 1);
        ++line;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(printing::buttonRow({Button1, Button2}, {Abbruch}));
    connect(Button1, &QPushButton::clicked, this, &TPrinter_Test::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPrinter_Test::Button2Click);
    connect(Abbruch, &QPushButton::clicked, this, &TPrinter_Test::AbbruchClick);
    printing::setMetricsObserver([this](const printing::PageMetrics& m) {
        if (!ShowMetrics) return;
        const QStringList texts = printing::measuredLabelTexts(m);
        for (int i = 0; i < texts.size(); ++i)
            Label[i + 1]->setText(texts[i]);
    });
}

TPrinter_Test::~TPrinter_Test() {
    // The observer holds a bare this pointer; left registered, it would write to the labels of a
    // destroyed window.
    printing::setMetricsObserver({});
}

void TPrinter_Test::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TPrinter_Test::FormShow() {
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
    // Without a job no paper size is set, but the page is still captured.
    if (CurrentJob)
        SetPrinterPaperSize(CurrentJob->PrintLayout.PageWidth, CurrentJob->PrintLayout.PageHeight);
    printing::capturePrinterPage();
}

void TPrinter_Test::Button2Click() {
    RefreshPrinterInfo();
}

void TPrinter_Test::AbbruchClick() {
    // Keeps the observer from writing labels after the window is closed by this button. It stays
    // registered, and FormShow switches it on again.
    ShowMetrics = false;
    close();
}
