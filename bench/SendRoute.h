#pragma once
// The engraving output as the user starts it: the main window started as the
// program starts it over a fresh installation (its progress window, matrix
// host and language texts), a job of 1,000 plates of 80 x 25 mm with three
// variable text lines in an engraving font (one a counter), its matrix taken
// from the sheet layout of 10 x 100 plates, and the window's "mit Maschine"
// menu item of the machine of a protocol, which writes the command file and
// copies it to the file chosen. Each machine of the factory list is made
// active (in the menu) and set to send to a file, as this system has no
// engraver on its ports.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "BenchHarness.h"
#include "core/IniFile.h"
#include "machine/OutputState.h"
#include "machine/Transport.h"
#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/ProgressService.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/MachineList.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/output/OutputCommands.h"
#include "ui/surface/DrawingSurface.h"

namespace sendroute {

constexpr int kPlates = 1000;
constexpr int kColumns = 10;
constexpr int32_t kPlateWidth = 8000;
constexpr int32_t kPlateHeight = 2500;
constexpr const char* kFontName = "Norm West 1L (1451-3).EF2";

inline void addVariableLine(int32_t id, const QStringList& lines, int32_t copies, int32_t height, int32_t top) {
    TQVObject& b = *CurrentJob->AddObject(std::make_unique<TQVObject>());
    b.Kind = qokTextBlock;
    b.GroupId = id;
    b.TrueType = 0;
    b.Part.edit().FontName = QString::fromLatin1(kFontName);
    b.Part.edit().FontHeight = height;
    b.FlagSet = VariableTextFlag | TWHORLIMIT | TWXLEFT | TWYTOP;
    b.Part.edit().LineSpacing = 1.2;
    b.Part.edit().CharacterSpacing = 1.0;
    b.Part.edit().CondensingFactor = 0.9; // condensed to fit the plate
    b.EngravingType = 1;
    b.EngravingParameters = DefaultObject->EngravingParameters;
    b.BoxLeft = 300;
    b.BoxTop = top;
    b.Width = kPlateWidth - 600;
    b.Height = height;
    b.BoxRight = b.BoxLeft + b.Width;
    b.BoxBottom = b.BoxTop + b.Height;
    b.UpdateAnchor();
    for (const QString& line : lines) {
        b.AddLine(line);
        b.AddLineCopies(copies);
    }
}

struct Route {
    QTemporaryDir folder;
    QString target; // the file the user names for the program
    std::string error;

    std::unique_ptr<TForm1> window;
    double triggerMs = 0.0, eventsMs = 0.0; // the last Send's menu item, and the window's events after it

    Route() {
        // A fresh installation: the user folder in the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path() + QStringLiteral("/user")));
        platform::setProgramFolder(qvbench::programFolder());
        window = ui::ProgramBlock({});
        if (!window || !shown(*window)) {
            error = "the main window did not start";
            return;
        }
        // The user makes each machine active and sending to a file in the configuration.
        sendEveryMachineToFile();
        ProgramOptions->LoadMachines();
        // The command file lies in the temporary folder; the shared laid-out one stays untouched.
        machine::createOutputState(folder.path());
        VarExpansionOn = true;
        target = folder.path() + QStringLiteral("/Sent.plt");
        makeJob();
        drawn(*window->Zeichenflaeche); // the user sees the job before sending it
    }

    // The process ends with the benchmarks, after the application: the window goes with it.
    ~Route() { (void)window.release(); }

    // Events are handled until the window is on screen (or ten seconds pass).
    static bool shown(QWidget& w) {
        for (int i = 0; i < 10000; ++i) {
            if (w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed()) return true;
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return false;
    }

    // The surface drawn afresh (or ten seconds passed).
    static void drawn(ui::DrawingSurface& surface) {
        bool painted = false;
        const QMetaObject::Connection c =
            QObject::connect(&surface, &ui::DrawingSurface::viewPainted, [&painted] { painted = true; });
        surface.Invalidate();
        for (int i = 0; i < 10000 && !painted; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        QObject::disconnect(c);
    }

    void sendEveryMachineToFile() {
        core::IniFile machines;
        const QString path = ProgramOptions->MachinesIniPath();
        if (!machines.load(path)) {
            error = "the factory machines.ini is missing";
            return;
        }
        const int count = machines.readInteger(QStringLiteral("GENERAL"), QStringLiteral("MACHINES"), 0);
        for (int i = 1; i <= count; ++i) {
            machines.writeBool(QStringLiteral("MACHINE%1").arg(i), QStringLiteral("ACTIVE"), true);
            machines.writeBool(QStringLiteral("MACHINE%1").arg(i), QStringLiteral("SENDTOFILE"), true);
        }
        if (!machines.save()) error = "machines.ini could not be written";
    }

    // The job in the window: the plate, its three lines, and the sheet of 10 x 100 plates.
    static void makeJob() {
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = kPlateWidth;
        plate.Height = kPlateHeight;
        plate.EngraveBorder = 0;
        const QStringList names = {
            QStringLiteral("Dr. Annegret Musterfrau"), QStringLiteral("Bernd Beispielmann"),
            QStringLiteral("Carla Platzhalter"),       QStringLiteral("Dieter Vorlage"),
            QStringLiteral("Erika Mustermann"),        QStringLiteral("Friedrich Probe"),
            QStringLiteral("Gisela Entwurf"),          QStringLiteral("Hans Schablone"),
            QStringLiteral("Ingrid Modell"),           QStringLiteral("Jakob Muster")};
        const QStringList roles = {QStringLiteral("Leiterin Entwicklung"), QStringLiteral("Einkauf"),
                                   QStringLiteral("Vertrieb Sued"), QStringLiteral("Werkstatt")};
        addVariableLine(1, names, 100, 600, 300);
        addVariableLine(2, roles, 250, 400, 1150);
        addVariableLine(3, {QStringLiteral("@#CNT0_0217_0_1#@ - Gebaeude B")}, 1000, 400, 1800);

        TSheetLayout& sheet = CurrentJob->PrintLayout;
        sheet.PageWidth = kColumns * kPlateWidth;
        sheet.PageHeight = (kPlates / kColumns) * kPlateHeight;
        sheet.MultiPageWidth = sheet.PageWidth;
        sheet.MultiPageHeight = sheet.PageHeight;
        PlateMatrix->PlateCount = kPlates;
        PlateMatrix->ApplyPrintLayout();
    }

    // The machine of the factory list that speaks the protocol; 0 when none does.
    static int machineOf(uint8_t protocol) {
        for (size_t i = 0; i < ProgramOptions->Machines.size(); ++i)
            if (ProgramOptions->Machines[i].Protocol == protocol) return int(i) + 1;
        return 0;
    }

    // The window's menu item of the machine, as the menu opens; null when it has none.
    QAction* menuItem(int machine) const {
        Q_EMIT window->MachineMenu->aboutToShow(); // the menu fills itself as it opens
        const QList<QAction*> actions = window->MachineMenu->actions();
        const std::vector<settings::MachineMenuItem> items = settings::machineMenuItems(*ProgramOptions);
        for (size_t i = 0; i < items.size() && i < size_t(actions.size()); ++i)
            if (items[i].tag == machine) return actions[qsizetype(i)];
        return nullptr;
    }

    // One Send to the machine through the window's menu item, the user naming
    // the target file, up to the window's events handled after it; false when
    // the program did not arrive there or an error was shown.
    bool send(QAction* item) {
        if (!prepareSend()) return false;
        const auto a = std::chrono::steady_clock::now();
        item->trigger();
        const auto b = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(); // the window enabled and painted again
        const auto c = std::chrono::steady_clock::now();
        triggerMs = std::chrono::duration<double, std::milli>(b - a).count();
        eventsMs = std::chrono::duration<double, std::milli>(c - b).count();
        return arrived();
    }

    // The same Send without the window's services: the silent progress display
    // and matrix host, and a host that repaints nothing.
    bool sendWithoutWindow(int machine, double& ms) {
        if (!prepareSend()) return false;
        auto progress = platform::setProgressService(nullptr);
        auto matrixHost = model::setMatrixHost(std::make_unique<model::MatrixHost>());
        ui::OutputCommandHost host;
        const auto t0 = std::chrono::steady_clock::now();
        ui::SendToMachine(host, machine);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        model::setMatrixHost(std::move(matrixHost));
        platform::setProgressService(std::move(progress));
        return arrived();
    }

    bool prepareSend() {
        auto* prompts = dynamic_cast<platform::ScriptedPromptService*>(&platform::prompts());
        if (!prompts) return false;
        prompts->clear();
        prompts->answerFile(target);
        markTarget();
        return true;
    }
    bool arrived() const {
        auto* prompts = dynamic_cast<platform::ScriptedPromptService*>(&platform::prompts());
        for (const platform::ScriptedPromptService::Asked& asked : prompts->asked())
            if (asked.icon == platform::PromptIcon::Error) return false;
        QFile sent(target);
        char first = 0;
        return sent.open(QIODevice::ReadOnly) && sent.getChar(&first) && first != kMark;
    }

    // The user sends to the same file again: its first byte marked, so that a
    // Send that does not arrive there shows without the file taken away.
    static constexpr char kMark = '\0';
    void markTarget() const {
        QFile f(target);
        if (f.exists() && f.open(QIODevice::ReadWrite)) f.write(&kMark, 1);
    }

    // The floor: the program's bytes as durably as the Send writes them, each
    // system call once: a new file beside the target written and synced,
    // renamed over the one before, and the folder synced. False when a step failed.
    QString samePath() const { return folder.path() + QStringLiteral("/Same.plt"); }
    bool writeSameBytes(const QByteArray& bytes) const {
        const QByteArray hidden = QFile::encodeName(folder.path() + QStringLiteral("/.Same.plt.part"));
        const int fd = ::open(hidden.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
        bool ok = fd >= 0;
        for (qsizetype done = 0; ok && done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            ok = n > 0;
            done += n;
        }
        ok = ok && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        ok = ok && ::rename(hidden.constData(), QFile::encodeName(samePath()).constData()) == 0;
        const int dir =
            ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dir >= 0 && ::fsync(dir) == 0;
        if (dir >= 0) ::close(dir);
        return ok;
    }
    void removeSameBytes() const { QFile::remove(samePath()); }

    // The Send's own copy of its command file into a file of that name,
    // durably, as the Send ends; its time in ms, or a negative one when it failed.
    double copyCommandFile() const {
        const QString copied = folder.path() + QStringLiteral("/Copied.plt");
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = machine::CopyFileToTarget(CommandFile, copied, false);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return ok ? ms : -1.0;
    }
};

inline Route& route() {
    static Route r;
    return r;
}

// The Send of the protocol's machine through the window, first and repeated,
// up to the window's events after it, against writing the same bytes as
// durably ("ratio"); the Send's copy of its command file into the target alone
// ("copy_ms", its share of the Send "copy_share"); and, side by side, against the same Send without the
// window's services ("windowless_ms", "window_x"); of the window's Send, the menu item's own time
// ("menu_item_ms", "menu_item_x") and the events after it, the window enabled and painted again ("after_ms").
// The program's digest is checked against the one kept.
inline void sendBenchmark(benchmark::State& state, const char* name, uint8_t protocol) {
    Route& r = route();
    if (!r.error.empty()) return qvbench::fail(state, r.error);
    const int machine = Route::machineOf(protocol);
    if (machine == 0) return qvbench::fail(state, "no factory machine speaks the protocol");
    QAction* item = r.menuItem(machine);
    if (!item) return qvbench::fail(state, "the machine menu has no item for the machine");
    QByteArray bytes;
    std::vector<double> windowless, triggered, events, copies;
    bool windowlessOk = true, floorOk = true;
    qvbench::Routine send;
    send.run = [&] {
        const bool sent = r.send(item);
        triggered.push_back(r.triggerMs);
        events.push_back(r.eventsMs);
        return sent;
    };
    send.before = [&] {
        if (!qvbench::firstRunProcess()) {
            double ms = 0.0;
            windowlessOk = r.sendWithoutWindow(machine, ms) && windowlessOk;
            windowless.push_back(ms);
            if (const double copy = r.copyCommandFile(); copy >= 0.0) copies.push_back(copy);
        }
    };
    send.baseline = [&] {
        if (bytes.isEmpty()) {
            QFile f(r.target);
            if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        }
        floorOk = r.writeSameBytes(bytes) && floorOk;
    };
    qvbench::timeRoutine(state, name, send);
    r.removeSameBytes();
    if (state.error_occurred()) return;
    if (!windowlessOk) return qvbench::fail(state, "a Send without the window failed");
    if (!floorOk) return qvbench::fail(state, "the floor could not write its file durably");
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double windowlessMs = median(windowless);
    state.counters["windowless_ms"] = windowlessMs;
    state.counters["window_x"] = state.counters["median_ms"] / std::max(1e-6, windowlessMs);
    state.counters["menu_item_ms"] = median(triggered);
    state.counters["menu_item_x"] = median(triggered) / std::max(1e-6, windowlessMs);
    state.counters["after_ms"] = median(events);
    if (!copies.empty()) {
        state.counters["copy_ms"] = median(copies);
        state.counters["copy_share"] = median(copies) / std::max(1e-6, double(state.counters["median_ms"]));
    }
    if (!r.send(item)) return qvbench::fail(state, "the last Send failed");
    qvbench::checkKept(state, name, qvbench::fileDigest(r.target));
    state.SetBytesProcessed(state.iterations() * QFileInfo(r.target).size());
}

} // namespace sendroute
