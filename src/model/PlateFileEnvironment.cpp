#include "model/PlateFileEnvironment.h"

#include <QDir>

#include "core/BinaryStream.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "platform/Folders.h"
#include "platform/FontResolver.h"
#include "render/EngravingFontServices.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "model/TextTableBlock.h"

namespace model {

namespace {

std::unique_ptr<PlateFileEnvironment>& installed() {
    static std::unique_ptr<PlateFileEnvironment> env = std::make_unique<PlateFileEnvironment>();
    return env;
}

PlateFileMatrix matrixValues(const TMatrixObj& m) {
    return {m.MaterialWidth, m.MaterialHeight, m.GapY,        m.GapX,      m.PlateCount,  m.Columns,
            m.Rows,          m.MarginLeft,     m.MarginRight, m.MarginTop, m.MarginBottom};
}

void takeMatrixValues(const PlateFileMatrix& v, TMatrixObj& m) {
    m.MaterialWidth = v.MaterialWidth;
    m.MaterialHeight = v.MaterialHeight;
    m.GapY = v.GapY;
    m.GapX = v.GapX;
    m.PlateCount = v.PlateCount;
    m.Columns = v.Columns;
    m.Rows = v.Rows;
    m.MarginLeft = v.MarginLeft;
    m.MarginRight = v.MarginRight;
    m.MarginTop = v.MarginTop;
    m.MarginBottom = v.MarginBottom;
}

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

PlateFileSettings PlateFileEnvironment::settings() const {
    PlateFileSettings s = settings_;
    if (PlateMatrix) s.Matrix = matrixValues(*PlateMatrix);
    if (const TProgramOption* p = ProgramOptions) {
        readOptions(*p, s.Options);
        // The drawing grid follows the options until the main window keeps its own.
        s.Grid = {p->GridXSize, p->GridYSize, uint8_t(p->UseGrid ? 1 : 0)};
        s.Machines.clear();
        for (const TMachineConfigBlock& m : p->Machines)
            s.Machines.push_back({m.Active, m.XSize, m.YSize});
    }
    return s;
}

void PlateFileEnvironment::applySettings(const PlateFileSettings& s) {
    settings_ = s;
    if (PlateMatrix) takeMatrixValues(s.Matrix, *PlateMatrix);
    if (TProgramOption* p = ProgramOptions) writeOptions(s.Options, *p);
}

void PlateFileEnvironment::checkEngraveParamsChanged() {
    if (const TProgramOption* p = ProgramOptions) p->CheckEngraveParamsChanged();
}

QByteArray PlateFileEnvironment::textTableBlock() const {
    core::BinaryWriter w;
    texttable::writeTextTableBlock(w, TextList ? texttable::fullTextTable() : texttable::TextGrid());
    return w.take();
}

void PlateFileEnvironment::setSavedTextTable(const QByteArray& block) {
    if (!TLSaveList) return;
    try {
        core::BinaryReader r(block);
        texttable::TextGrid loaded = texttable::readTextTableBlock(r);
        // The view's full table lives in the saved copy the load replaces: bring it back first.
        texttable::leaveMarkedRowsView();
        *TLSaveList = std::move(loaded);
    } catch (const core::BinaryReadError&) {
        // The reader checked the block before the load was taken over.
    }
}

QStringList PlateFileEnvironment::screenFonts() const {
    return platform::installedFontFamilies();
}

bool PlateFileEnvironment::trueTypeFontInstalled(const QString& name) const {
    return platform::isFontInstalled(name);
}

QStringList PlateFileEnvironment::engravingFonts() const {
    QStringList names;
    const QStringList files = QDir(render::engravingFontFolder()).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".EF2"), Qt::CaseInsensitive)) names << f;
    return names;
}

QString PlateFileEnvironment::fontReplacementFile() const {
    const QString folder = ProgramOptions && !ProgramOptions->DirProgram.isEmpty()
                               ? platform::nativePath(ProgramOptions->DirProgram)
                               : platform::programFolder();
    return platform::findFileNoCase(folder, QStringLiteral("fntrep.ini"));
}

PlateFileEnvironment& plateFileEnvironment() {
    return *installed();
}

std::unique_ptr<PlateFileEnvironment> setPlateFileEnvironment(std::unique_ptr<PlateFileEnvironment> env) {
    std::unique_ptr<PlateFileEnvironment> previous = std::move(installed());
    installed() = env ? std::move(env) : std::make_unique<PlateFileEnvironment>();
    return previous;
}

} // namespace model
