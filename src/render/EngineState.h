#pragma once
// The engine's drawing state: the one engine, the object being built or drawn
// and the canvas, which every builder reads as its implicit arguments, and the
// target flags that the outputs set around a walk. createEngineState() makes a
// fresh set (at start and in every test).
#include <cstdint>
#include <utility>

class QPainter;
class TEngrave;
class TQVObject;

// What the canvas of a drawing is; the walk treats some targets apart.
enum class TCanvasRole : uint8_t {
    Other,             // an image, a band, a thumbnail
    DrawingSurface,    // the main window's drawing surface (the editor screen)
    FullScreenPreview, // the full-screen preview's paint box
    PreviewMetafile    // the page the print path records (PreviewMetafileCanvas)
};

// Least left and top, greatest right and bottom over the character objects
// drawn by the last walk.
struct TCharacterExtent {
    int32_t Left = 1000000;
    int32_t Top = 1000000;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

extern TEngrave* Engrave;

extern TQVObject* CurrentObject; // the object being built or drawn
extern QPainter* CurrentCanvas;  // null: geometry only, nothing drawn
extern TCanvasRole CurrentCanvasRole;
extern double ObjectScaleX;   // Real48
extern double ObjectScaleY;   // Real48
extern double ObjectRotation; // radians
extern double ObjectSlant;    // radians
extern TCharacterExtent CharacterExtent;

// Target flags (bytes, 0 or 1).
extern uint8_t MachineOutputMode;  // the machine output builds geometry; nothing is drawn
extern uint8_t JobTurnedForOutput; // the machine output turned the job a quarter turn
extern uint8_t RenderToMetafile;   // a matrix page is recorded for the printer
extern uint8_t RenderToValentinBitmap;
extern uint8_t RenderToMarkerBitmap;
extern uint8_t LaserJobActive;  // a laser job renders: only what the next two ask for is drawn
extern uint8_t LaserRenderMode; // raster pass: normal objects (engraving type 1)
extern uint8_t LaserVectorPass; // vector pass: frames and cut-outs (types 2 and 3)
extern uint8_t PrintingToPrinter;
extern uint8_t DimensionPrintActive; // the dimension drawing prints; the screen transform stays
extern uint8_t MatrixPreviewOnScreen;
extern uint8_t OutputBusy;           // an output, a print, a save or a repaint runs
extern uint8_t SurfaceRepaintActive; // the drawing surface is repainted in full
extern uint32_t SurfaceColour;       // set by the surface repaint
extern int32_t CurrentPlateNo;       // 1-based plate whose variable texts are drawn

namespace render {

// Fresh engine and start values of every flag above.
void createEngineState();
void destroyEngineState();

// Sets a flag for a scope and puts the previous value back on every way out.
template <typename T> class FlagGuard {
  public:
    FlagGuard(T& flag, T value) : flag_(flag), previous_(std::exchange(flag, std::move(value))) {}
    ~FlagGuard() { flag_ = std::move(previous_); }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    T& flag_;
    T previous_;
};
template <typename T> FlagGuard(T&, T) -> FlagGuard<T>;

} // namespace render
