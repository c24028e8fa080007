/*
 * Carries out the output commands: engraving on a machine, printing the job, sending a file raw,
 * and moving or scaling the layout by positions read from a laser pointer. Devices are reached
 * through gRoutes, a table of replaceable functions, so the rules here do not depend on how a
 * device is driven. The commands first check the global job, selection or busy flag they need,
 * then call a route and report through prompts. The host passed in is told when to repaint or
 * refresh the plate info.
 */
#include "ui/output/OutputCommands.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>

#include "devices/Globals.h"
#include "devices/Spooler.h"
#include "language/LanguageText.h"
#include "machine/EngraveJob.h"
#include "machine/lasers/LaserJob.h"
#include "machine/MachineQuery.h"
#include "machine/ShownJobKeeper.h"
#include "machine/Transport.h"
#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/JobLock.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace ui {

namespace {

// Leaves outputDialog empty, to be set through outputRoutes(). Callers test a route before calling
// it, so an empty one makes the command do nothing or report failure.
OutputRoutes realRoutes() {
    OutputRoutes r;
    r.print = [] { return printing::RunPrinterOutput(false); };
    r.engrave = [] { return machine::EngraveJob(); };
    r.engraveLaser = [] { return machine::EngraveLaserJob(); };
    r.sortByCutterWidth = [] {
        if (CurrentJob) machine::SortByCutterWidth(*CurrentJob);
    };
    r.queryMachine = [](char code, machine::MachineQueryReply& reply) {
        return machine::QueryMachine(code, reply);
    };
    r.readLaserPointer = [](int32_t& x, int32_t& y) { return machine::ReadLaserPointerPosition(x, y); };
    r.printRaw = [] { return Spooler && Spooler->PrintRaw(); };
    return r;
}

// Built at program start; the functions look up globals such as CurrentJob and Spooler only when
// called, so these may be created or replaced later.
OutputRoutes gRoutes = realRoutes();

void message(const QString& text, const QString& caption, platform::PromptIcon icon) {
    platform::prompts().message(text, caption, icon, platform::PromptButtons::Ok);
}

// A selection to change, in a job that may be changed.
bool selectionGiven() {
    if (!CurrentSelection || CurrentSelection->SelectedObjectCount() == 0) {
        message(GetLanguageText(kTextNoObjectsSelected), GetLanguageText(kTextErrorCaption),
                platform::PromptIcon::Error);
        return false;
    }
    // Asked last, so the job's lock matters only once there is something to change.
    return requireEditableJob();
}

// Two opposite corners as read from the machine: (100, 50) and (40, 90) give a width of 60 and a
// height of 40.
struct Corners {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Distances, whichever corner was taken first; 64 bits so no difference overflows.
    int64_t width() const { return std::llabs(int64_t(x2) - x1); }
    int64_t height() const { return std::llabs(int64_t(y2) - y1); }
};

// Asks for both corners in turn; false when the machine did not tell one.
bool readCorners(Corners& c) {
    const QString caption = GetLanguageText(kTextMeasureSizeCaption);
    auto corner = [&](const QString& text, int32_t& x, int32_t& y) {
        // The message holds the command until the user confirms that the pointer is on the corner;
        // only then is the position read.
        platform::prompts().message(text, caption, platform::PromptIcon::Question,
                                    platform::PromptButtons::Ok);
        return gRoutes.readLaserPointer && gRoutes.readLaserPointer(x, y);
    };
    // If the first corner cannot be read, the second is not asked for.
    return corner(GetLanguageText(kTextFirstCorner), c.x1, c.y1) &&
           corner(GetLanguageText(kTextFirstCorner + 1), c.x2, c.y2);
}

// A zero size would shrink everything to nothing and leave a divisor of 0 behind.
bool sizeUsable(const Corners& c) {
    if (c.width() > 0 && c.height() > 0) return true;
    message(GetLanguageText(kTextMeasuredSizeZero), QString(), platform::PromptIcon::Warning);
    return false;
}

// Guards the divisions by the present size; zero or a negative size would give useless scale
// factors.
bool divisorsUsable(int64_t width, int64_t height) {
    if (width > 0 && height > 0) return true;
    message(GetLanguageText(kTextNothingToScale), QString(), platform::PromptIcon::Warning);
    return false;
}

// A word after the output: where it went and how much.
void tellDelivery(const QString& note) {
    if (!note.isEmpty()) message(note, GetLanguageText(printing::kTextOutputCaption), platform::PromptIcon::Information);
}

void engraveOnActiveMachine(OutputCommandHost& host, bool laser) {
    const auto& route = laser ? gRoutes.engraveLaser : gRoutes.engrave;
    // No panel range comes along: the machine writes the labels a filled table makes, as the panel
    // counts them; without one, the count an earlier output left holds.
    printing::followFilledTableLabels();
    // Note and flag are reset before the route runs, so what is read afterwards belongs to this
    // output and not to an earlier one.
    machine::clearDeliveryNote();
    machine::setShownJobUnchanged(false);
    if (route && route()) tellDelivery(machine::deliveryNote());
    // Called whether the output succeeded, failed or had no route, so the host can always end its
    // output state.
    host.machineOutputEnded();
    // An output that left the shown job as it found it leaves the surface's picture valid.
    if (!machine::takeShownJobUnchanged()) host.repaintSurface();
}

} // namespace

OutputRoutes& outputRoutes() {
    return gRoutes;
}

// This also drops an outputDialog set from outside, which its owner must then set again.
void resetOutputRoutes() {
    gRoutes = realRoutes();
}

void Senden1Click(OutputCommandHost& host) {
    if (!CurrentJob || !ProgramOptions || OutputBusy) return;
    // A job meant for another device engraves nothing here; it only opens the output dialog, if
    // there is one.
    if (CurrentJob->OutputDevice != uint8_t(printing::OutputDevice::Engraver)) {
        if (gRoutes.outputDialog) gRoutes.outputDialog();
        return;
    }
    ProgramOptions->SelectMachine(ProgramOptions->DefaultIndex);
    engraveOnActiveMachine(host, false);
}

void SendToMachine(OutputCommandHost& host, int machine) {
    if (!CurrentJob || !ProgramOptions || OutputBusy) return;
    // A machine that cannot be selected ends the command before the job is sorted or anything is
    // sent.
    if (!ProgramOptions->SelectMachine(machine)) return;
    if (ProgramOptions->SortCutterWidth && gRoutes.sortByCutterWidth) gRoutes.sortByCutterWidth();
    // Read after the selection, so the chosen machine's name decides: one containing "QK" takes
    // the laser route.
    engraveOnActiveMachine(host, ProgramOptions->MachineName.contains(QStringLiteral("QK")));
    // The choice holds for this output only; later commands find the default machine selected
    // again.
    ProgramOptions->SelectMachine(ProgramOptions->DefaultIndex);
}

bool PrintJobOnPrinter() {
    if (!CurrentJob || OutputBusy || !gRoutes.print) return false;
    if (CurrentSelection) CurrentSelection->DeselectAll();
    CurrentJob->ClearAllPoints();
    // Emptied first, so a name found after the print comes from this printout; otherwise an
    // earlier PDF could be announced again.
    printing::setLastPrintoutFile(QString());
    const bool printed = gRoutes.print();
    if (printed && !printing::lastPrintoutFile().isEmpty())
        tellDelivery(GetLanguageText(printing::kTextPrintedToPdf).arg(QDir::toNativeSeparators(printing::lastPrintoutFile())));
    return printed;
}

void SetSendLayout(SendLayout layout) {
    if (CurrentJob) CurrentJob->LayoutType = uint8_t(layout);
}

bool SendFileToPrinter(const QString& path) {
    // Must come before the spooler's content is cleared below, which a transfer still running may
    // need.
    if (!Spooler || Spooler->RefuseWhileSpooling()) return false;
    platform::NamedFileError why;
    const std::optional<QByteArray> bytes = platform::readNamedFile(path, platform::limits::kPrintFile, &why);
    if (!bytes) {
        const QString reason = language::namedFileReason(why);
        message(GetLanguageText(kTextFileNotRead).arg(path) + (reason.isEmpty() ? QString() : u'\n' + reason),
                QString(), platform::PromptIcon::Error);
        return false;
    }
    // Removes earlier content, so that just the file's bytes are sent.
    Spooler->Clear();
    Spooler->AddString(*bytes);
    return gRoutes.printRaw && gRoutes.printRaw();
}

void ReadLaserDotPosition(OutputCommandHost& host) {
    if (!selectionGiven()) return;
    int32_t x = 0, y = 0;
    if (gRoutes.readLaserPointer && gRoutes.readLaserPointer(x, y)) {
        // The box must be current, as the shift is measured from its corner: with the pointer at x
        // = 500 and MinX at 120, the selection moves by 380. It is computed again after the move
        // to match the new place.
        CurrentSelection->RecalcBoxQuiet();
        CurrentSelection->OffsetSelection(x - CurrentSelection->MinX, y - CurrentSelection->MinY);
        CurrentSelection->RecalcBoxQuiet();
        host.repaintSurface();
    }
    // Runs even when no position was read; the repaint is left to a real move.
    host.updatePlateInfo();
}

void ReadLaserPointerObjSize(OutputCommandHost& host) {
    if (!selectionGiven()) return;
    Corners c;
    if (readCorners(c) && sizeUsable(c)) {
        CurrentSelection->RecalcBoxQuiet();
        const int64_t width = CurrentSelection->BoxWidth(), height = CurrentSelection->BoxHeight();
        if (divisorsUsable(width, height)) {
            // Converted to double before dividing, to keep the fraction: 300 measured over a box
            // of 200 gives 1.5, where whole numbers would give 1.
            CurrentSelection->ScaleSelection(1, false, double(c.width()) / double(width),
                                             double(c.height()) / double(height));
            CurrentSelection->RecalcBoxQuiet();
            host.repaintSurface();
        }
    }
    host.updatePlateInfo();
}

void ReadLaserPointerPageSize(OutputCommandHost& host) {
    if (!selectionGiven() || !ProgramOptions || !CurrentJob) return;
    TQVObject* plate = CurrentJob->PlateObject();
    Corners c;
    if (plate && readCorners(c) && sizeUsable(c) &&
        divisorsUsable(ProgramOptions->PlateWidth, ProgramOptions->PlateHeight)) {
        // Both factors use the old plate size, so they must be computed before it is overwritten
        // below.
        const double sx = double(c.width()) / double(ProgramOptions->PlateWidth);
        const double sy = double(c.height()) / double(ProgramOptions->PlateHeight);
        TMarkObj& selection = *CurrentSelection;
        // The user's selection only opened the command; the scaling takes in the whole layout.
        selection.SelectAll();
        selection.ScaleSelection(1, false, sx, sy);
        selection.SelectAll();
        // Scaled about the box's corner; moved so the whole layout is scaled about the plate's origin.
        const int32_t left = selection.MinX, top = selection.MinY;
        // With sx = 1.5 and a left edge at 100, that edge belongs at 150, so everything moves by
        // 50.
        selection.MoveSelection(int32_t(std::lround(sx * left)) - left, int32_t(std::lround(sy * top)) - top,
                                false);
        // The program options and the plate object both hold the size and are set together, so
        // that they agree.
        ProgramOptions->PlateWidth = plate->Width = int32_t(c.width());
        ProgramOptions->PlateHeight = plate->Height = int32_t(c.height());
        const platform::PromptResult answer = platform::prompts().message(
            GetLanguageText(56104), GetLanguageText(56105), platform::PromptIcon::Question,
            platform::PromptButtons::YesNoCancel);
        // The new size is already in place, so No and Cancel alike only keep the old origin; Yes
        // makes the first measured corner the origin.
        if (answer == platform::PromptResult::Yes) {
            ProgramOptions->XOrigin = c.x1;
            ProgramOptions->YOrigin = c.y1;
            plate->EngravingParameters.edit().StartPoint = 0;
        }
        host.repaintSurface();
    }
    host.updatePlateInfo();
}

void MachineLaserPointerToggle() {
    if (!gRoutes.queryMachine) return;
    machine::MachineQueryReply reply;
    // The present state has to be read before it can be inverted; if that fails, nothing is sent.
    // The same reply, with the flag flipped, then goes along with the second command.
    if (!gRoutes.queryMachine('@', reply)) return;
    reply.LaserPointerOn = !reply.LaserPointerOn;
    gRoutes.queryMachine('L', reply);
}

} // namespace ui
