// The main window's side of the KT label printer: its tab on the print
// panel, the converter of the run and the progress bar its jobs step.
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>

#include "devices/ValentinConvert.h"
#include "language/LanguageText.h"
#include "ui/output/KT2Panel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/output/PrintPanel.h"

namespace {
constexpr uint32_t kTextKT2Tab = 51301;
} // namespace

void TForm1::buildKT2Page() {
    if (!ValentinConverter) labels::createValentinConverter();
    KTPrintingPage = new ui::TKT2Panel(PrintOutputControl);
    KTPrintingPage->sendFile = [this] { SendFileToPrinterButton->trigger(); };
    KTPrintingPage->repaint = [this] { repaintSurface(); };
    PrintOutputControl->addTab(KTPrintingPage, GetLanguageText(kTextKT2Tab));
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
