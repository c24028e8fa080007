#pragma once
// The engine. Its drawing side walks the current job and, for every object,
// builds the object's point list (1/100 mm) and draws it on CurrentCanvas.
// One walk serves the screen, printer pages, label and marker bitmaps, laser
// bands and the machine output; they differ only in the target flags of
// EngineState.h and in the canvas and ScreenFactors set before the walk.
//
// A walk never pumps events and never runs inside another: a drawing asked
// for while one runs becomes a later repaint (RenderUi::scheduleRepaint).
#include <QPainter>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "render/EngineState.h"
#include "render/letters/EngravingGlyph.h"
#include "render/letters/PointBox.h"

class TQVJob;
class TQVObject;
class TScreenFactors;

class TEngrave {
  public:
    TEngrave();
    TEngrave(const TEngrave&) = delete;
    TEngrave& operator=(const TEngrave&) = delete;

    // --- The walk ---
    // Draws CurrentJob on canvas (null: builds the geometry and draws nothing)
    // under the current ScreenFactors: clears MachineOutputMode, then RenderJob.
    // CurrentCanvas is put back afterwards. False as for RenderJob.
    bool DrawJobOnCanvas(QPainter* canvas, TCanvasRole role = TCanvasRole::Other);
    // Builds and draws every object of CurrentJob on CurrentCanvas. False when
    // it did not run (inside another walk) or stopped on an error; either way
    // the temporary objects are gone and the flags are as before.
    bool RenderJob();
    // RenderJob for a machine output that writes only the objects from
    // firstWritten on (a matrix page's plate copies). The objects before it
    // are left out where their drawing gives the written ones nothing.
    bool RenderWrittenObjects(int firstWritten);
    // Deletes every object with the temporary flag, last first.
    void DeleteTemporaryObjects();
    // Called after text alignment, font or bold changes; nothing to do.
    void TextAttributesChanged() {}
    bool WalkRunning() const { return walkRunning_; }

    // --- Point transform and outlines ---
    // Slant (about the foot on the horizontal through the centre), then
    // rotation about the centre; radians, y downwards, each step rounded.
    static void RotatePoint(int32_t& x, int32_t& y, double slant, double rotation, int32_t cx, int32_t cy);
    // Appends (trunc x, trunc y) to CurrentObject.
    void AddPointToCurrent(uint8_t pen, double x, double y);
    // Draws CurrentObject's points through its own and its groups' transforms
    // and keeps its outer box; with MachineOutputMode or no canvas only the box.
    void DrawPolyObject();

    // Draws one object of the current job as the walk draws it (the selection's
    // redraw of its objects on the drawing surface).
    void DrawSelectedObject(QPainter& painter, TQVObject& object);

    // --- Shapes (points appended to CurrentObject) ---
    // The closed outline of the box with CurrentObject's corner radius (0 sharp,
    // above 0 rounded, below 0 inverted corners); the radius is clamped to half
    // the shorter side and stored back.
    void BuildRectanglePoints(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The closed ellipse inscribed in the box.
    void BuildEllipsePoints(int32_t left, int32_t top, int32_t width, int32_t height);

    // Switches of the developer toolbar. Slow drawing has no effect: a paint
    // shows nothing until it ends.
    bool DebugSwitch = false;
    bool SlowDrawing = false;
    int32_t ToolWidthOffset = 0;

  private:
    struct Turn {
        int32_t cx = 0, cy = 0;
        double sinSlant = 0, oneMinusCosSlant = 0, cosRot = 1, sinRot = 0;
        Turn() = default;
        Turn(int32_t x, int32_t y, double slant, double rotation);
        void apply(int32_t& x, int32_t& y) const;
    };

    // One walk of the objects: geometry, drawing, text blocks, dimensioning.
    void renderPass(bool expandVariables);
    void walkBody();
    int firstObjectIndex(bool withLaser) const;
    bool unwrittenLeftOut();
    void printerMapping();
    void expandVariableContent(int first, int last);
    void expandVariableText(TQVObject& source, const QString& text);
    void expandPictureList(TQVObject& source);
    QString variableWorkingText(TQVObject& source, bool textTokens);
    void buildAndDrawObject(TQVObject& object);
    void buildCharacter(TQVObject& object);
    void drawBitmapObject(TQVObject& object);
    void drawTextBlock(TQVObject& block);
    void drawFieldName(TQVObject& block);
    void drawCircleGuides(TQVObject& block);
    void runAutoKerning();
    void reportOnce(const QString& key, const QString& text);
    void flushUi();

    // DrawPolyObject, told the box of the object's points where it is known.
    void drawPolyObject(const render::PointBox* knownBox);
    // drawPolyObject for an engraving-font letter where nothing is drawn and
    // nothing turns it: its extent alone. False, changing nothing, otherwise.
    bool keepLetterExtent(TQVObject& letter, const render::PointBox* knownBox);
    // Sets a plain text block's frame: its box's corners, each side drawn or
    // not as its flags say; the marks go.
    static void setFramePoints(TQVObject& block);
    // drawPolyObject for the frame of a text block of a machine output where
    // nothing turns it, its points set by setFramePoints: its extent alone.
    // False, changing nothing, otherwise.
    bool keepFrameExtent(TQVObject& block);
    // takeObjectState and drawTextBlock, once the pass's object loop is over,
    // for the blocks of walkedBlockAt_ from index k on that are plain text
    // blocks of a machine output whose frames keepFrameExtent would keep.
    // Returns the index after the last one taken (k for none).
    size_t keepPlainFrames(size_t k);
    // Whether nothing turns a text block's frame, its group nested where nested(id) says.
    template <typename Nested> bool frameUnturned(const TQVObject& block, const Nested& nested);
    // buildAndDrawObject for the plain engraving-font letters of such a walk
    // from object index at on whose glyphs are kept and which share font,
    // height, tool width, scales and an unturned block: their points and
    // extents as the glyph step and keepLetterExtent give them. Returns the
    // index after the last one taken (at for none).
    int keepPlainLetters(int at);
    // Taken once per pass: whether the walk draws nothing and turns no page,
    // and whether its letters may go in runs.
    bool lettersAloneInPass() const;
    bool letterRunsInPass() const;
    bool letterUnturned(const TQVObject& letter);
    // The drawing state buildAndDrawObject leaves for an object nothing turns.
    void leaveUnturned();
    // That state, and the extent of o's points (scaled: about its box's corner).
    void keepUnturnedExtent(TQVObject& o, bool scaled, const render::PointBox* knownBox);
    void drawPointList();
    // Whether nothing turns o's points (nor the page), and its scale, if any, is
    // finite: where nothing is drawn, the walk then keeps their extent alone.
    bool extentAlone(const TQVObject& o, bool scaleCharacter) const;
    void flushRun();
    bool isNestedGroup(int32_t groupId) const;
    const TQVObject* groupBlock(int32_t groupId);
    const TQVObject* lookUpGroupBlock(int32_t groupId);
    void noteWalkedBlock(const TQVObject& block);
    void collectNestedGroups() const;
    void checkPlateOverrun(const TQVObject& object);

    bool walkRunning_ = false;
    // The first object a machine output writes, and the first a pass walks
    // because the objects before it are left out (1 for none).
    int firstWritten_ = 1;
    int firstWalked_ = 1;
    // The group ids of the text blocks left out (none: low above high).
    int32_t leftOutGroupLow_ = 1;
    int32_t leftOutGroupHigh_ = 0;
    bool repaintWanted_ = false;
    bool overrun_ = false;
    bool markToolWanted_ = false;
    std::vector<QString> problems_; // reported after the walk
    // Taken once per pass: whether the character step is the built-in one, and
    // what it reads of the job and the target flags, which a walk never changes.
    bool defaultCharacterStep_ = false;
    bool lettersAlone_ = false;
    bool lettersInRuns_ = false;
    render::GlyphBuildContext glyphContext_;
    const TQVJob* reportedJob_ = nullptr;
    QString reportedJobName_;
    QSet<QString> reported_;
    // Expanded texts of variable barcodes, by object, for the barcode step.
    std::vector<std::pair<const TQVObject*, QString>> barcodeTexts_;

    // Working state of one DrawPolyObject.
    std::vector<Turn> chain_;
    Turn ownTurn_;
    Turn groupTurn_;
    bool ownTurnOn_ = false;
    bool groupTurnOn_ = false;
    struct CachedPen {
        QRgb colour;
        double width;
        QPen pen;
    };
    const QPen& pen(QRgb colour, double width);
    std::vector<QPoint> run_;
    QRgb runColour_ = 0;
    double runWidth_ = 1.0;
    std::vector<CachedPen> pens_;
    // The solid black pen an outline leaves on its canvas, owed during a walk
    // until something other than the next outline uses the canvas: outline
    // after outline of one colour then keeps its pen.
    QPainter* blackOwedTo_ = nullptr;
    double blackOwedWidth_ = 1.0;
    void settleCanvasPen();
    bool fillWanted_ = false;
    // Ids in some object's group history, during a walk: worked out when first
    // asked for in a pass, and without a look at the objects where none that
    // the pass went over has a history.
    mutable std::vector<int32_t> nestedGroups_;
    mutable bool nestedGroupsKnown_ = false;
    bool objectsGoneOver_ = false; // the pass's object loop is over
    bool anyGroupHistory_ = false; // some object it went over has a history
    // The text blocks looked up during a walk, by the low bits of their group
    // ids: for the letters after them and for their frames at the walk's end.
    // An entry holds only in the walk it was made in: a new walk takes a new
    // number instead of emptying them all.
    struct SeenGroupBlock {
        const TQVJob* job = nullptr;
        int count = -1;
        int32_t groupId = 0;
        const TQVObject* block = nullptr;
        uint64_t walk = 0;
    };
    // A plate's copies take ids of their own, which must not push out its sources'.
    static constexpr size_t kSeenGroupBlocks = 32;
    std::array<SeenGroupBlock, kSeenGroupBlocks> seenGroupBlocks_{};
    uint64_t seenWalk_ = 1;
    // The text blocks a pass's object loop goes over, in order from object 1
    // on, are noted as they come: the first block of an id is its group's
    // block, which the letters after it and the frames ask for. Only while
    // each id noted or looked up in the walk keeps its entry, and with the
    // objects the loop started with (walkedCount_).
    bool walkedBlocksWhole_ = false;
    // Where the blocks are that a pass's object loop in runs of letters went over.
    std::vector<int> walkedBlockAt_;
    int walkedCount_ = 0;
    // The walk whose last pass went over every object, found none temporary
    // and ended with the objects it started with.
    uint64_t cleanWalk_ = 0;
    std::vector<QPoint> fill_;
    std::vector<int> contourLengths_;
};

// Appends an arc of the circle about (cx, cy) from startAngle to endAngle
// (1/10 degree) to object's points; an angle a lies at
// (cx - radius cos a, cy - radius sin a).
void BuildAngleArc(TQVObject& object, int32_t cx, int32_t cy, int32_t radius, int32_t startAngle,
                   int32_t endAngle);
// Radius and angle in [0, 2 pi) of (x, y); the origin gives (0, 0).
void CartesianToPolar(double& radius, double& angle, double x, double y);
// (round(radius cos angle), round(radius sin angle)).
void PolarToCartesian(double& x, double& y, double radius, double angle);
// Half axes of the usable area of an oval plate.
void OvalPlateHalfAxes(const TQVObject& plate, double& a, double& b);
// Whether (x, y) lies inside the oval of the plate's usable area.
bool PointInOvalPlate(const TQVObject& plate, double a, double b, int32_t x, int32_t y);

namespace render {

// What one drawing of a job needs besides the job: the canvas, its role and
// the screen transform for it.
struct RenderTarget {
    QPainter* painter = nullptr;
    TCanvasRole role = TCanvasRole::Other;
    double scale = 0.0; // pixels per 1/100 mm
    int32_t originX = 0;
    int32_t originY = 0;
};

// Draws job on the target: CurrentJob and ScreenFactors point at the job and
// the target's transform for the walk and are put back afterwards. The target
// flags stay as the caller set them. False as for TEngrave::RenderJob.
bool renderJob(TQVJob& job, const RenderTarget& target);

// 0x00BBGGRR to a colour.
QColor windowsColor(uint32_t bgr);

// Fills the selection's engine hooks: its selected objects are drawn by
// DrawSelectedObject, and its geometry walk is a walk without a canvas.
void connectSelectionToRenderer();

} // namespace render
