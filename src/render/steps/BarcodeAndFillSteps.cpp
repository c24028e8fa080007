/*
 * Connects the renderer's hooks to the code for barcodes, fills, group boxes and list pictures.
 * Drawing a barcode gathers the global print, preview and job state into a target, resolves the
 * data to encode, and repacks the resulting drawing for the caller. The hooks are read again at
 * each barcode, so later changes to them take effect.
 */
#include "render/steps/BarcodeAndFillSteps.h"

#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/steps/BarcodeRendering.h"
#include "render/EngineState.h"
#include "render/ToolPathCorrection.h"

namespace render {

std::optional<BarcodePicture> drawBarcodeBlock(TQVObject& block, const QString& workingText) {
    const RenderHooks& hooks = renderHooks();
    BarcodeTarget target = barcodeTargetFromOptions();
    target.printingToPrinter = PrintingToPrinter != 0;
    target.vectorBars = PrintingToPrinter != 0;
    target.surfaceColour = SurfaceColour;
    target.pageTurn = MatrixPreviewOnScreen != 0 || CurrentCanvasRole == TCanvasRole::PreviewMetafile;
    target.layoutType = CurrentJob ? CurrentJob->LayoutType : 0;
    // An optional hook; without it the page size from barcodeTargetFromOptions stands.
    if (hooks.matrixPageSize) {
        const QSize page = hooks.matrixPageSize();
        target.pageWidth = page.width();
        target.pageHeight = page.height();
    }
    // Tokens in barcode data take the values of the first plate.
    auto expand = [&hooks](const QString& data) {
        QString text = data;
        // Without an expansion hook the data is encoded with its tokens as written.
        return hooks.expandTextVariables ? hooks.expandTextVariables(text, 1) : data;
    };
    const QString data = BarcodeData(block, workingText, SurfaceRepaintActive != 0, CurrentPlateNo, expand);
    // Read before the drawing call, which receives the block by mutable reference, so the picture
    // carries the rotation the block had beforehand.
    const int32_t rotation = block.Rotation;
    const std::optional<BarcodeDrawing> drawing = renderBarcodeObject(block, data, target);
    // No drawing means no picture; the caller has to check the optional.
    if (!drawing) return std::nullopt;
    BarcodePicture picture;
    picture.image = drawing->image;
    picture.x = drawing->x;
    picture.y = drawing->y;
    picture.pixelSize = drawing->pixelSize;
    picture.bars = drawing->bars;
    picture.barColour = drawing->barColour;
    picture.background = drawing->background;
    picture.savedRotation = rotation;
    return picture;
}

// Overwrites these four hooks and leaves the others in the struct as they were.
void addBarcodeAndFillSteps(RenderHooks& hooks) {
    hooks.correctAndFill = [](TQVObject& object) { correctAndFill(object); };
    hooks.updateGroupBox = [](int32_t groupId) { UpdateTopGroupBox(groupId); };
    hooks.drawBarcode = drawBarcodeBlock;
    // The inner callback looks up the matrix host only when a picture is loaded, not when the hook
    // is installed.
    hooks.loadListPicture = [](TQVObject& copy, const QString& fileName) {
        LoadListPicture(copy, fileName, [](const QString& name, QImage& picture) {
            return model::matrixHost().loadVariableGraphic(name, picture);
        });
    };
}

} // namespace render
