#pragma once
// The steps of a walk that other parts of the program fill in: the plate
// matrix, variable texts, text layout, picture lists, contour offsets and
// fills, characters, kerning, barcodes and dimensioning. Each part installs
// its member at start; a step whose member is empty is skipped.
//
// RenderUi carries what a walk asks of the windows above it (status text,
// the mark tool, a later repaint, problems met). The walk collects these and
// hands them over once, after it has ended; the main window installs the real
// one, tests a recording fake.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "render/letters/PointBox.h"

class TQVObject;

namespace render {

struct GlyphBuildContext;

// A barcode drawn by the barcode step, for the walk to put on the canvas.
struct BarcodePicture {
    QImage image;
    int32_t x = 0; // plate position of the top-left corner (base plus offset)
    int32_t y = 0;
    QSize pixelSize;           // size drawn on the canvas
    int32_t savedRotation = 0; // the block's rotation before the step; the walk puts it back
    // Without a picture: the background of pixelSize with these bars on it (canvas pixels
    // from the top-left corner).
    std::vector<QRectF> bars;
    QColor barColour;
    QColor background;
};

struct RenderHooks {
    // Plate matrix: the index of the first generated copy of a matrix page
    // (the objects before it are the sources), the page's size in plate
    // units, the text of a variable object for a plate, and the number of
    // plates its lines hold.
    std::function<int()> matrixFirstCopyIndex;
    std::function<QSize()> matrixPageSize;
    std::function<QString(const TQVObject& object, int32_t plateNo)> plateText;
    std::function<int32_t(const TQVObject& object)> plateTextCount;
    // Variable tokens ("@#…#@") of text replaced for a plate; may advance counters in text.
    std::function<QString(QString& text, int32_t plateNo)> expandTextVariables;
    // Places the character objects of a text block in its frame.
    std::function<void(TQVObject& block)> layoutTextBlock;
    // Picture lists: a plot file read into the copy (false when it cannot be
    // read), and a picture file loaded into the copy, which becomes a bitmap
    // object scaled into the list's box.
    std::function<bool(TQVObject& copy, const QString& fileName)> importPltFile;
    std::function<void(TQVObject& copy, const QString& fileName)> loadListPicture;
    // Tool-path correction and fill of CurrentObject's points.
    std::function<void(TQVObject& object)> correctAndFill;
    // Box of a group from its members; the walk asks only for groups that are not nested.
    std::function<void(int32_t groupId)> updateGroupBox;
    // Points of a character object without points: TrueType strokes, and an
    // engraving-font glyph (the object's scale Y applied, scale X left to the drawing)
    // with the box of its points where the step knows it without a walk over them.
    std::function<void(TQVObject& character)> buildTrueTypeText;
    std::function<std::optional<PointBox>(TQVObject& character)> buildEngravingCharacter;
    // Automatic kerning of a text block's characters.
    std::function<void(TQVObject& block)> applyAutoKerning;
    // A barcode block drawn into a picture; workingText is the expanded text
    // of a variable barcode, empty for a fixed one.
    std::function<std::optional<BarcodePicture>(TQVObject& block, const QString& workingText)> drawBarcode;
    // Dimensioning of the plate, drawn on CurrentCanvas after the objects.
    std::function<void()> drawDimensioning;
};

// The steps built so far: characters, automatic kerning, variable tokens,
// the plate matrix, the text block layout and the dimensioning.
RenderHooks defaultRenderHooks();
// The engraving-font character step of defaultRenderHooks(), for ctx; a walk
// whose installed step is this one calls it straight, with ctx taken once.
std::optional<PointBox> buildEngravingCharacterFor(TQVObject& character, const GlyphBuildContext& ctx);
bool isDefaultEngravingCharacterStep(const RenderHooks& hooks);
// Replaces the installed hooks (the defaults until the first call).
void installRenderHooks(RenderHooks hooks);
RenderHooks& renderHooks();

class RenderUi {
  public:
    virtual ~RenderUi() = default;
    // The third panel of the status bar after a walk: the overrun warning, or empty.
    virtual void showOverrunStatus(const QString& text) {}
    // An object reached beyond an oval plate: recompute the selection box and
    // make the mark tool current.
    virtual void selectMarkTool() {}
    // A drawing was asked for while a walk ran; draw again later.
    virtual void scheduleRepaint() {}
    // The walk has ended: the object list window refreshes when it is open.
    virtual void walkFinished() {}
    // A problem met during a walk, reported once per job. The default writes
    // a warning to the log; a window shown here must be shown after the paint.
    virtual void reportProblem(const QString& text, const QString& caption);
};

RenderUi& renderUi();
// Installs ui (null: the default) and returns the previous one.
std::unique_ptr<RenderUi> setRenderUi(std::unique_ptr<RenderUi> ui);

} // namespace render
