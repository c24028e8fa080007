/*
 * Holds the one process-wide host and gives the default answers behind it. The engine's flags are
 * read from upperRoomHooks() on each call, so a hook set later takes effect at once. Label counts
 * come from the current job's print layout and plate through labelCount, with the two directions
 * exchanged on a turned sheet. Pictures are loaded by variableGraphic, plot files by the object
 * copy itself.
 */
#include "model/MatrixHost.h"

#include <QFileInfo>

#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/VariableGraphic.h"
#include "platform/Folders.h"

namespace model {
namespace {

std::unique_ptr<MatrixHost>& installed() {
    static std::unique_ptr<MatrixHost> host = std::make_unique<MatrixHost>();
    return host;
}

// Orientations 3 and 5 turn the sheet: labels across are counted along its height.
bool turnedSheet(uint8_t orientation) {
    return orientation == 3 || orientation == 5;
}

int32_t labelsAlongWidth() {
    if (!CurrentJob || !CurrentJob->PlateObject()) return 0;
    const TSheetLayout& l = CurrentJob->PrintLayout;
    return labelCount(l.PageWidth - l.MarginLeft - l.MarginRight, CurrentJob->PlateObject()->Width,
                      l.ColumnGap);
}

int32_t labelsAlongHeight() {
    if (!CurrentJob || !CurrentJob->PlateObject()) return 0;
    const TSheetLayout& l = CurrentJob->PrintLayout;
    return labelCount(l.PageHeight - l.MarginTop - l.MarginBottom, CurrentJob->PlateObject()->Height,
                      l.RowGap);
}

} // namespace

int32_t labelCount(int32_t available, int32_t size, int32_t gap) {
    // Keeps the division below from a zero size, and makes an available length used up by the
    // margins count 0.
    if (size <= 0 || available < size) return 0;
    int64_t n = available / size;
    // The quotient ignores the gaps, so n is lowered until they fit too: 100 available, size 30,
    // gap 10 starts at 3 (90 + 20 = 110, too long) and ends at 2 (70). The 64-bit n keeps the
    // products from overflowing.
    while (n > 0 && n * size + (n - 1) * int64_t(gap) > available)
        --n;
    return int32_t(n);
}

// The engine's flags are the render side's: it hands them in (no engine, no flag set).
bool MatrixHost::machineOutputMode() const {
    const auto& flag = upperRoomHooks().machineOutputMode;
    return flag && flag();
}

MatrixTarget MatrixHost::target() const {
    const auto& target = upperRoomHooks().matrixTarget;
    return target ? target() : MatrixTarget::DrawingSurface;
}

bool MatrixHost::matrixPreviewOnScreen() const {
    const auto& flag = upperRoomHooks().matrixPreviewOnScreen;
    return flag && flag();
}

int32_t MatrixHost::labelsAcross() const {
    if (!CurrentJob) return 0;
    return turnedSheet(CurrentJob->PrintLayout.Orientation) ? labelsAlongHeight() : labelsAlongWidth();
}

int32_t MatrixHost::labelsDown() const {
    if (!CurrentJob) return 0;
    return turnedSheet(CurrentJob->PrintLayout.Orientation) ? labelsAlongWidth() : labelsAlongHeight();
}

bool MatrixHost::loadVariableGraphic(const QString& fileName, QImage& picture) {
    const UpperRoomHooks& upper = upperRoomHooks();
    VariableGraphicOptions options;
    const QString folder = upper.programFolderOption ? upper.programFolderOption() : QString();
    options.errorPicture = platform::findFileNoCase(folder.isEmpty() ? platform::programFolder() : folder,
                                                    QStringLiteral("Fehler.jpg"));
    // Runs after the error picture is set, so the hook can replace it, but before the metafile
    // loader, which therefore stays this host's own virtual metafilePicture.
    if (upper.variableGraphicOptions) upper.variableGraphicOptions(options);
    options.metafile = [this](const QString& path, int32_t resolution) {
        return metafilePicture(path, resolution);
    };
    picture = variableGraphic(fileName, options);
    return !picture.isNull();
}

bool MatrixHost::importPltFile(TQVObject& copy, const QString& fileName) {
    return copy.ImportPltFile(fileName);
}

MatrixHost& matrixHost() {
    return *installed();
}

std::unique_ptr<MatrixHost> setMatrixHost(std::unique_ptr<MatrixHost> host) {
    std::unique_ptr<MatrixHost> previous = std::move(installed());
    // A null host becomes a new default one, so matrixHost() has an object to dereference.
    // References obtained from it earlier stay valid only while the caller keeps the returned
    // previous host.
    installed() = host ? std::move(host) : std::make_unique<MatrixHost>();
    return previous;
}

} // namespace model
