// The main window's side of the KT label printer: its tab on the print
// panel, the converter of the run and the progress bar its jobs step.
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>

#include "labels/ValentinConvert.h"
#include "ui/KT2Panel.h"
#include "ui/MainWindow.h"
#include "ui/PrintPanel.h"

void TForm1::buildKT2Page() {
    if (!ValentinConverter) labels::createValentinConverter();
    KTPrintingPage = new ui::TKT2Panel(PrintOutputControl);
    KTPrintingPage->sendFile = [this] { SendFileToPrinterButton->trigger(); };
    KTPrintingPage->repaint = [this] { repaintSurface(); };
    PrintOutputControl->addTab(KTPrintingPage, QStringLiteral("KT2"));
    // The bar may go before the converter; the job then steps nothing.
    QPointer<QProgressBar> bar = PrintPanel->OutPutProgress;
    labels::ValentinHooks& hooks = labels::valentinHooks();
    hooks.progressRange = [bar](int minimum, int maximum) {
        if (bar) bar->setRange(minimum, maximum);
    };
    hooks.progressPosition = [bar](int position) {
        if (bar) bar->setValue(position);
    };
}
