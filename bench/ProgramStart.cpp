// The program's start as a user meets it: from nothing to the main window
// shown, over a fresh user folder and the factory files. The first start is
// timed in a fresh process beside the median of repeated ones. Its peer is an
// empty Qt main window shown in a fresh process of a program that loads only
// Qt (bench/peer): the window's own start (first_vs_empty) and the whole
// process from its launch (process_vs_empty, process_cpu_vs_empty), with each
// process's peak memory; the repeated starts are set against empty windows
// shown in this process (ratio). The window's menus are checked against
// ProgramStart.kept.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchHarness.h"
#include "model/Globals.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"

namespace {

// Events are handled until the window is on screen (or ten seconds pass).
bool waitUntilShown(QWidget& window) {
    for (int i = 0; i < 10000; ++i) {
        if (window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed()) return true;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return false;
}

std::string menuTitles(const TForm1& window) {
    std::string titles;
    for (QAction* menu : window.menuBar()->actions())
        titles += menu->text().toStdString() + "|";
    return titles;
}

void StartToMainWindow(benchmark::State& state) {
    platform::setProgramFolder(qvbench::programFolder());
    std::unique_ptr<QTemporaryDir> userFolder;
    std::unique_ptr<TForm1> window;
    const auto tearDown = [&] {
        if (!window) return;
        window.reset();
        model::destroyModelGlobals();
        render::destroyEngineState();
        settings::destroyProgramOptions();
        ui::resetUiFlags();
    };
    qvbench::Routine start;
    start.before = [&] {
        tearDown();
        // Each start is a fresh installation's first.
        userFolder = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", userFolder->path().toUtf8());
    };
    start.run = [&] {
        window = ui::ProgramBlock({});
        return window && waitUntilShown(*window);
    };
    start.baseline = [] {
        QMainWindow empty;
        empty.resize(1280, 860); // the main window at a first start
        empty.show();
        waitUntilShown(empty);
    };
    qvbench::timeRoutine(state, "StartToMainWindow", start);
    if (!state.error_occurred()) {
        const qvbench::FirstRun empty = qvbench::firstRunOfPeer(QApplication::applicationDirPath() + QStringLiteral("/bench_peer_EmptyWindow"));
        if (!empty.error.empty()) return qvbench::fail(state, "the empty window: " + empty.error);
        const auto quotient = [](double a, double b) { return a / std::max(1e-6, b); };
        state.counters["empty_first_ms"] = empty.ms;
        state.counters["empty_first_cpu_ms"] = empty.cpuMs;
        state.counters["empty_process_ms"] = empty.processMs;
        state.counters["empty_process_cpu_ms"] = empty.processCpuMs;
        state.counters["empty_peak_mb"] = empty.peakMb;
        state.counters["first_vs_empty"] = quotient(state.counters["first_ms"], empty.ms);
        state.counters["process_vs_empty"] = quotient(state.counters["first_process_ms"], empty.processMs);
        state.counters["process_cpu_vs_empty"] =
            quotient(state.counters["first_process_cpu_ms"], empty.processCpuMs);
        state.counters["peak_rss_mb"] = qvbench::peakMegabytes();
        qvbench::checkKept(state, "StartToMainWindow", menuTitles(*window));
    }
    tearDown();
}
BENCHMARK(StartToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
