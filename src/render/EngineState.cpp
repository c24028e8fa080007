/*
 * Holds the drawing globals and the one engine, and brings them all back to their start values
 * between uses. Creating runs the teardown first, so a new engine begins with nothing left from
 * the last one.
 */
#include "render/EngineState.h"

#include <memory>

#include "render/Engrave.h"

TEngrave* Engrave = nullptr;

TQVObject* CurrentObject = nullptr;
QPainter* CurrentCanvas = nullptr;
TCanvasRole CurrentCanvasRole = TCanvasRole::Other;
double ObjectScaleX = 1.0;
double ObjectScaleY = 1.0;
double ObjectRotation = 0.0;
double ObjectSlant = 0.0;
TCharacterExtent CharacterExtent;

uint8_t MachineOutputMode = 0;
uint8_t JobTurnedForOutput = 0;
uint8_t RenderToMetafile = 0;
uint8_t RenderToValentinBitmap = 0;
uint8_t RenderToMarkerBitmap = 0;
uint8_t LaserJobActive = 0;
uint8_t LaserRenderMode = 0;
uint8_t LaserVectorPass = 0;
uint8_t PrintingToPrinter = 0;
uint8_t DimensionPrintActive = 0;
uint8_t MatrixPreviewOnScreen = 0;
uint8_t OutputBusy = 0;
uint8_t SurfaceRepaintActive = 0;
uint32_t SurfaceColour = 0xFFFFFF;
int32_t CurrentPlateNo = 1;

namespace render {
namespace {
// Owns the engine; the global Engrave is a plain pointer to it and must not be deleted.
std::unique_ptr<TEngrave> engine;
} // namespace

void createEngineState() {
    destroyEngineState();
    engine = std::make_unique<TEngrave>();
    Engrave = engine.get();
}

void destroyEngineState() {
    // Cleared before the delete, so that nothing reaches a dying engine through the global.
    Engrave = nullptr;
    engine.reset();
    // The object and the canvas are merely let go here, not deleted.
    CurrentObject = nullptr;
    CurrentCanvas = nullptr;
    CurrentCanvasRole = TCanvasRole::Other;
    ObjectScaleX = ObjectScaleY = 1.0;
    ObjectRotation = ObjectSlant = 0.0;
    CharacterExtent = TCharacterExtent();
    MachineOutputMode = JobTurnedForOutput = 0;
    RenderToMetafile = RenderToValentinBitmap = RenderToMarkerBitmap = 0;
    LaserJobActive = LaserRenderMode = LaserVectorPass = 0;
    PrintingToPrinter = DimensionPrintActive = MatrixPreviewOnScreen = 0;
    OutputBusy = SurfaceRepaintActive = 0;
    SurfaceColour = 0xFFFFFF;
    CurrentPlateNo = 1;
}

} // namespace render
