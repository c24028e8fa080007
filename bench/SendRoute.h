#pragma once
// The engraving output as the user starts it: a fresh installation (the
// factory INI files of the program folder, the start of the main window's
// options and globals), a job of 1,000 plates of 80 x 25 mm with three
// variable text lines in an engraving font (one a counter), its matrix taken
// from the sheet layout of 10 x 100 plates, and the window's "mit Maschine"
// command for the machine of a protocol, which writes the command file and
// copies it to the file chosen. Each machine of the factory list is set to
// send to a file, as this system has no engraver on its ports.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "BenchHarness.h"
#include "core/IniFile.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "ui/JobDefaults.h"
#include "ui/MainWindowServices.h"
#include "ui/OutputCommands.h"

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

    Route() {
        TOptionPaths paths;
        paths.ProgramFolder = qvbench::programFolder();
        paths.UserDataRoot = folder.path() + QStringLiteral("/user");
        paths.DocumentsFolder = folder.path() + QStringLiteral("/documents");
        settings::createUserData();
        settings::createProgramOptions(paths);
        sendEveryMachineToFile();
        ProgramOptions->LoadOptions();
        ui::connectOptionsToLowerLayers();
        render::createEngineState();
        // The command file lies in the program folder; the shared laid-out one stays untouched.
        machine::createOutputState(folder.path());
        model::createModelGlobals();
        texttable::createTextTableGlobals();
        model::connectTextLayout();
        model::connectPlateMatrix();
        ApplyJobDefaults();
        VarExpansionOn = true;
        ProgramOptions->LoadMachines();
        ProgramOptions->SelectMachine(ProgramOptions->DefaultIndex);
        target = folder.path() + QStringLiteral("/Sent.plt");
        makeJob();
    }

    void sendEveryMachineToFile() {
        core::IniFile machines;
        const QString path = ProgramOptions->MachinesIniPath();
        if (!machines.load(path)) {
            error = "the factory machines.ini is missing";
            return;
        }
        const int count = machines.readInteger(QStringLiteral("GENERAL"), QStringLiteral("MACHINES"), 0);
        for (int i = 1; i <= count; ++i)
            machines.writeBool(QStringLiteral("MACHINE%1").arg(i), QStringLiteral("SENDTOFILE"), true);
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

    // One Send to the machine, the user naming the target file; false when
    // the program did not arrive there or an error was shown.
    bool send(int machine) {
        auto* prompts = dynamic_cast<platform::ScriptedPromptService*>(&platform::prompts());
        if (!prompts) return false;
        prompts->clear();
        prompts->answerFile(target);
        markTarget();
        ui::OutputCommandHost host;
        ui::SendToMachine(host, machine);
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

    // Writing the program's bytes as a plain program writes a new file. Not
    // over a file written before: ext4 writes a file cut to nothing and filled
    // again out to disk at its close, and what that costs falls on whatever
    // touches the file next.
    QString samePath() const { return folder.path() + QStringLiteral("/Same.plt"); }
    void writeSameBytes(const QByteArray& bytes) const {
        QFile same(samePath());
        same.open(QIODevice::WriteOnly | QIODevice::Truncate);
        benchmark::DoNotOptimize(same.write(bytes));
    }
    void removeSameBytes() const { QFile::remove(samePath()); }
};

inline Route& route() {
    static Route r;
    return r;
}

// The Send of the protocol's machine, first and repeated, against writing
// the same bytes; the program's digest is checked against the one kept.
inline void sendBenchmark(benchmark::State& state, const char* name, uint8_t protocol) {
    Route& r = route();
    if (!r.error.empty()) return qvbench::fail(state, r.error);
    const int machine = Route::machineOf(protocol);
    if (machine == 0) return qvbench::fail(state, "no factory machine speaks the protocol");
    QByteArray bytes;
    qvbench::Routine send;
    send.run = [&] { return r.send(machine); };
    send.before = [&r] {
        r.removeSameBytes(); // the last run's, so that the next is written new
    };
    send.baseline = [&] {
        if (bytes.isEmpty()) {
            QFile f(r.target);
            if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        }
        r.writeSameBytes(bytes);
    };
    qvbench::timeRoutine(state, name, send);
    if (state.error_occurred()) return;
    if (!r.send(machine)) return qvbench::fail(state, "the last Send failed");
    qvbench::checkKept(state, name, qvbench::fileDigest(r.target));
    state.SetBytesProcessed(state.iterations() * QFileInfo(r.target).size());
}

} // namespace sendroute
