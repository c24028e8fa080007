/*
 * Connects the model's upper-room hooks to the program options. connectModelToOptionValues
 * replaces a number of hooks by functions that look up ProgramOptions when called, so the order in
 * which options and hooks are created does not matter. Plate file options travel both ways:
 * readOptions copies them from the options into the model's structure, writeOptions brings them
 * back. The other hooks fill a structure or return a single value.
 */
#include "settings/ModelOptionSources.h"

#include "model/MatrixObj.h"
#include "model/ModelHooks.h"
#include "model/PlateFileEnvironment.h"
#include "model/files/PlotFileReader.h"
#include "model/VariableGraphic.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

// The option values the model reads, taken from ProgramOptions at each call:
// options made afresh are seen, and without options the model's own factory
// values answer.
namespace {

using model::PlateFileOptions;

// Copies field by field, with no checks. The colours are signed in the options and unsigned in the
// model; the casts keep the bit pattern, so a colour comes back from writeOptions unchanged. A
// field added here usually needs its counterpart there.
void readOptions(const TProgramOption& p, PlateFileOptions& o) {
    o.GridXSize = p.GridXSize;
    o.GridYSize = p.GridYSize;
    o.UseGrid = p.UseGrid;
    o.NoFillMode = p.NoFillMode;
    o.Resolution = p.Resolution;
    o.Relativ = p.Relativ;
    o.ToolSim = p.ToolSim;
    o.ShowTextFrames = p.ShowTextFrames;
    o.XOrigin = p.XOrigin;
    o.YOrigin = p.YOrigin;
    o.MaterialType = p.MaterialType;
    o.MaterialColor = p.MaterialColor;
    o.SurfaceColor = uint32_t(p.SurfaceColor);
    o.SubstrateColor = uint32_t(p.SubstrateColor);
    o.BreachColor = uint32_t(p.BreachColor);
    o.NoEngraveColor = uint32_t(p.NoEngraveColor);
    o.ProgramColor = uint32_t(p.ProgramColor);
    o.MSystem = p.MSystem;
    o.DefaultIndex = p.DefaultIndex;
    // The work area goes out to the model but is not taken back by writeOptions, where it depends
    // on the machine selected.
    o.XSize = p.XSize;
    o.YSize = p.YSize;
    o.SXPos = p.SXPos;
    o.SYPos = p.SYPos;
    o.UseSt = p.UseSt;
    o.UseAutoZ = p.UseAutoZ;
    o.ViceCorrection = p.ViceCorrection;
    o.RotaryUnit = p.RotaryUnit;
    o.InsideRingMode = p.InsideRingMode;
    o.MachineBufferedMultiple = p.MachineBufferedMultiple;
    o.VertCondensing = p.VertCondensing;
    o.RotaryRadius = p.RotaryRadius;
    o.Kerning = p.Kerning;
    o.DefaultParams = p.DefaultParams;
    o.PlateHeight = p.PlateHeight;
    o.PlateWidth = p.PlateWidth;
    o.EngBor = p.EngBor;
    o.PlateType = p.PlateType;
    o.DMLeft = p.DMLeft;
    o.DMRight = p.DMRight;
    o.DMTop = p.DMTop;
    o.DMBottom = p.DMBottom;
    o.IdealWidth = p.IdealWidth;
    o.NumLines = p.NumLines;
    o.NumCol = p.NumCol;
    o.FLine = p.FLine;
    o.TLine = p.TLine;
}

// The reverse of readOptions, with two differences. Flags arrive as numbers, and whatever is not 0
// counts as true. XSize and YSize are not copied. DefaultIndex changes only when it differs and
// SelectMachine accepts the new one; on a refusal the old machine stays while the other values are
// still taken over.
void writeOptions(const PlateFileOptions& o, TProgramOption& p) {
    p.GridXSize = o.GridXSize;
    p.GridYSize = o.GridYSize;
    p.UseGrid = o.UseGrid != 0;
    p.NoFillMode = o.NoFillMode != 0;
    p.Resolution = o.Resolution;
    p.Relativ = o.Relativ != 0;
    p.ToolSim = o.ToolSim != 0;
    p.ShowTextFrames = o.ShowTextFrames != 0;
    p.XOrigin = o.XOrigin;
    p.YOrigin = o.YOrigin;
    p.MaterialType = o.MaterialType;
    p.MaterialColor = o.MaterialColor;
    p.SurfaceColor = int32_t(o.SurfaceColor);
    p.SubstrateColor = int32_t(o.SubstrateColor);
    p.BreachColor = int32_t(o.BreachColor);
    p.NoEngraveColor = int32_t(o.NoEngraveColor);
    p.ProgramColor = int32_t(o.ProgramColor);
    p.MSystem = o.MSystem;
    // The machine's own values (work area and the rest) come with the choice.
    if (o.DefaultIndex != p.DefaultIndex && p.SelectMachine(o.DefaultIndex)) p.DefaultIndex = o.DefaultIndex;
    // The values from here on are assigned after the machine selection, so they prevail over
    // whatever the selection sets among them.
    p.SXPos = o.SXPos;
    p.SYPos = o.SYPos;
    p.UseSt = o.UseSt != 0;
    p.UseAutoZ = o.UseAutoZ != 0;
    p.ViceCorrection = o.ViceCorrection;
    p.RotaryUnit = o.RotaryUnit;
    p.InsideRingMode = o.InsideRingMode;
    p.MachineBufferedMultiple = o.MachineBufferedMultiple != 0;
    p.VertCondensing = o.VertCondensing != 0;
    p.RotaryRadius = o.RotaryRadius;
    p.Kerning = o.Kerning != 0;
    p.DefaultParams = o.DefaultParams;
    p.PlateHeight = o.PlateHeight;
    p.PlateWidth = o.PlateWidth;
    p.EngBor = o.EngBor != 0;
    p.PlateType = o.PlateType;
    p.DMLeft = o.DMLeft;
    p.DMRight = o.DMRight;
    p.DMTop = o.DMTop;
    p.DMBottom = o.DMBottom;
    p.IdealWidth = o.IdealWidth;
    p.NumLines = o.NumLines;
    p.NumCol = o.NumCol;
    p.FLine = o.FLine;
    p.TLine = o.TLine;
}

} // namespace

namespace settings {

void connectModelToOptionValues() {
    // Begins with the installed set, since installing replaces all of it: hooks not assigned below
    // keep their present function.
    model::UpperRoomHooks hooks = model::upperRoomHooks();
    // Without options the function returns with o untouched, so the values the caller put there
    // stand. The two other hooks that fill an options structure of this kind do the same.
    hooks.plotFitOptions = [](model::PlotFitOptions& o) {
        if (!ProgramOptions) return;
        o.scale = ProgramOptions->ScaleVarGrafikImport;
        o.stretch = ProgramOptions->ScaleVarGrafikMax;
    };
    hooks.matrixOptions = [](model::MatrixOptions& o) {
        const TProgramOption* p = ProgramOptions;
        if (!p) return;
        o.vertCondensing = p->VertCondensing;
        o.divString = p->DivString;
        o.kerning = p->Kerning;
        o.borderAllowance = p->BorAllowance;
        o.breachColor = uint32_t(p->BreachColor);
        o.lineAtStart = p->ModuleLineAtStart;
        o.centerLine = p->ModuleCenterLine;
        o.lineAtEnd = p->ModuleLineAtEnd;
        o.lineThickness = p->ModuleLineThickness;
        o.lineHeight = p->ModuleLineHeight;
        o.scaleVarGrafikImport = p->ScaleVarGrafikImport;
        o.scaleVarGrafikMax = p->ScaleVarGrafikMax;
        o.protocol = p->Protocol;
        // An empty folder is not handed over, so o keeps the one it already has.
        if (!p->DirProgram.isEmpty()) o.programFolder = p->DirProgram;
    };
    hooks.variableGraphicOptions = [](model::VariableGraphicOptions& o) {
        if (!ProgramOptions) return;
        o.metafileAsBitmap = ProgramOptions->ImportWmfAsBmp;
        o.metafileResolution = ProgramOptions->WmfResolution;
    };
    // Unlike matrixOptions, this hook passes an empty folder on, both when DirProgram is empty and
    // when there are no options.
    hooks.programFolderOption = [] { return ProgramOptions ? ProgramOptions->DirProgram : QString(); };
    // The fallback 0.5 equals the default of the UPCHARSIZE key, 5000 divided by 10000.
    hooks.upCharSize = [] { return ProgramOptions ? ProgramOptions->UpCharSize : 0.5; };
    hooks.downCharSize = [] { return ProgramOptions ? ProgramOptions->DownCharSize : 0.5; };
    // The result tells the caller whether s was filled: false means that there are no options and
    // that s is unchanged.
    hooks.readPlateFileOptions = [](model::PlateFileSettings& s) {
        const TProgramOption* p = ProgramOptions;
        if (!p) return false;
        readOptions(*p, s.Options);
        // The drawing grid follows the options until the main window keeps its own.
        s.Grid = {p->GridXSize, p->GridYSize, uint8_t(p->UseGrid ? 1 : 0)};
        // The list is emptied first because the caller may pass a filled structure. Inactive
        // machines are included, so that a position in this list is the same as in the options'
        // list.
        s.Machines.clear();
        for (const TMachineConfigBlock& m : p->Machines)
            s.Machines.push_back({m.Active, m.XSize, m.YSize});
        return true;
    };
    // Without options the values are dropped silently, as the hook has no result to report it.
    hooks.writePlateFileOptions = [](const PlateFileOptions& o) {
        if (ProgramOptions) writeOptions(o, *ProgramOptions);
    };
    hooks.checkEngraveParamsChanged = [] {
        if (ProgramOptions) ProgramOptions->CheckEngraveParamsChanged();
    };
    // The set takes effect only here; until then the model works with the hooks it had.
    model::installUpperRoomHooks(std::move(hooks));
}

} // namespace settings
