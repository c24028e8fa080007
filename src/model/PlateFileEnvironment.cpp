/*
 * Supplies the default plate file environment and holds the one installed instance. Each call
 * looks up its hook in upperRoomHooks at that moment; where none is connected, it falls back to
 * the stored settings, an empty text table or the program folder, or does nothing. settings() and
 * applySettings() are counterparts: one gathers a snapshot from the stored copy, PlateMatrix and
 * the options hook, the other spreads it back to the same places.
 */
#include "model/PlateFileEnvironment.h"

#include <QDir>

#include "core/BinaryStream.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/ModelHooks.h"
#include "platform/Folders.h"
#include "platform/FontResolver.h"
#include "model/TextTableBlock.h"

namespace model {

namespace {

std::unique_ptr<PlateFileEnvironment>& installed() {
    // Built on first use, so the pointer holds a default environment before anything is installed.
    static std::unique_ptr<PlateFileEnvironment> env = std::make_unique<PlateFileEnvironment>();
    return env;
}

PlateFileMatrix matrixValues(const TMatrixObj& m) {
    // The values are matched by position and must follow the field order of PlateFileMatrix, where
    // GapY comes before GapX.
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

} // namespace

PlateFileSettings PlateFileEnvironment::settings() const {
    PlateFileSettings s = settings_;
    // A live PlateMatrix overrides the stored matrix, so changes made to it since the last
    // applySettings show up in the snapshot.
    if (PlateMatrix) s.Matrix = matrixValues(*PlateMatrix);
    // The options (and the grid that follows them) are the settings' to read.
    if (const auto& read = upperRoomHooks().readPlateFileOptions) read(s);
    return s;
}

void PlateFileEnvironment::applySettings(const PlateFileSettings& s) {
    // The full copy is kept even when the matrix and the hook take their parts, so settings() can
    // still return these values without them.
    settings_ = s;
    if (PlateMatrix) takeMatrixValues(s.Matrix, *PlateMatrix);
    if (const auto& write = upperRoomHooks().writePlateFileOptions) write(s.Options);
}

void PlateFileEnvironment::checkEngraveParamsChanged() {
    if (const auto& check = upperRoomHooks().checkEngraveParamsChanged) check();
}

// The table itself is the text table's: it hands in its block; without it the table is empty.
QByteArray PlateFileEnvironment::textTableBlock() const {
    if (const auto& block = upperRoomHooks().textTableBlock) return block();
    // An empty grid is still written as a proper block, so callers get the same format with or
    // without a table.
    core::BinaryWriter w;
    texttable::writeTextTableBlock(w, texttable::TextGrid());
    return w.take();
}

void PlateFileEnvironment::setSavedTextTable(const QByteArray& block) {
    if (const auto& set = upperRoomHooks().setSavedTextTable) set(block);
}

QStringList PlateFileEnvironment::screenFonts() const {
    return platform::installedFontFamilies();
}

bool PlateFileEnvironment::trueTypeFontInstalled(const QString& name) const {
    return platform::isFontInstalled(name);
}

QStringList PlateFileEnvironment::engravingFonts() const {
    QStringList names;
    const auto& folder = upperRoomHooks().engravingFontFolder;
    const QString glyphs = folder ? folder() : platform::programFolder() + QStringLiteral("/GLYPHS");
    const QStringList files = QDir(glyphs).entryList(QDir::Files, QDir::Name);
    // The suffix is compared without regard to case, so "a.ef2" is listed as well as "A.EF2".
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".EF2"), Qt::CaseInsensitive)) names << f;
    return names;
}

QString PlateFileEnvironment::fontReplacementFile() const {
    const auto& option = upperRoomHooks().programFolderOption;
    const QString program = option ? option() : QString();
    // An unset hook and an empty option both lead to the program folder.
    const QString folder = !program.isEmpty() ? platform::nativePath(program) : platform::programFolder();
    return platform::findFileNoCase(folder, QStringLiteral("fntrep.ini"));
}

PlateFileEnvironment& plateFileEnvironment() {
    return *installed();
}

std::unique_ptr<PlateFileEnvironment> setPlateFileEnvironment(std::unique_ptr<PlateFileEnvironment> env) {
    // The old environment is moved out first and handed to the caller, who then owns it. The next
    // line refills the slot at once, since plateFileEnvironment() dereferences it unchecked.
    std::unique_ptr<PlateFileEnvironment> previous = std::move(installed());
    installed() = env ? std::move(env) : std::make_unique<PlateFileEnvironment>();
    return previous;
}

} // namespace model
