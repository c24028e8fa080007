// The peer of the program's start: an empty Qt main window shown in a fresh
// process that loads nothing but Qt. It prints the first-run line of the
// harness and ends.
#include <QApplication>
#include <QMainWindow>
#include <QWindow>
#include <cstdlib>

#include "FirstRunMark.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double cpu0 = qvbench::clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const double t0 = qvbench::clockMilliseconds(CLOCK_MONOTONIC);
    QMainWindow window;
    window.resize(1280, 860); // the program's main window at a first start: the same pixels to show
    window.show();
    bool shown = false;
    for (int i = 0; i < 10000 && !shown; ++i) {
        shown = window.windowHandle() && window.windowHandle()->isExposed();
        if (!shown) QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    qvbench::printFirstRun(qvbench::clockMilliseconds(CLOCK_MONOTONIC) - t0,
                           qvbench::clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0, shown);
    std::_Exit(0);
}
