// The metafile import's back end: records into objects of the current job.
#include <QImage>
#include <cmath>
#include <memory>

#include "core/CodePage.h"
#include "core/Rounding.h"
#include "import/WmfReader.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "render/EngineState.h"
#include "render/Engrave.h"

namespace import {
namespace {

// A picture stretched to one pixel per plate unit stays below this many pixels.
constexpr int64_t kMostPicturePixels = 64LL * 1024 * 1024;

// Takes the drawing calls of readWmf and appends a selected object to the current job for each
// shape; a text becomes a block plus its characters. It keeps a reference to the options, which
// must outlive it, and needs a current job, which ImportWMF checks first.
class ObjectSink : public WmfSink {
  public:
    // A header value of 0 becomes 1, since every conversion divides by it.
    ObjectSink(const WmfImportOptions& o, uint16_t inch) : o_(o), inch_(inch ? inch : 1) {}

    void line(QPoint from, QPoint to) override {
        TQVObject& o = make(qokPolyline);
        setBox(o, {from.x(), from.y(), to.x(), to.y()});
        // The box is not sorted, so its corners still hold the line's start and end in their drawn
        // direction.
        o.AddPoint(o.BoxLeft, o.BoxTop, 1);
        o.AddPoint(o.BoxRight, o.BoxBottom, 1);
    }
    void polyline(const QPolygon& points, bool closed) override {
        if (points.isEmpty()) return;
        TQVObject& o = make(qokPolyline);
        const QRect r = points.boundingRect();
        setBox(o, {r.left(), r.top(), r.right(), r.bottom()});
        // A closed contour begins with a move to its start, which the loop then repeats as a drawn
        // point: an open-ended triangle of three points is stored as five.
        if (closed) o.AddPoint(x(points[0].x()), y(points[0].y()), 0);
        for (const QPoint& p : points)
            o.AddPoint(x(p.x()), y(p.y()), 1);
        // A polygon's closing edge is implied in the file; here a closed contour repeats its start.
        if (closed && points.back() != points.front()) o.AddPoint(x(points[0].x()), y(points[0].y()), 1);
    }
    void ellipse(const WmfBox& b) override { setBox(make(qokEllipse), b); }
    void rectangle(const WmfBox& b) override { setBox(make(qokRectangle), b); }
    void pixel(QPoint at, uint32_t) override {
        TQVObject& o = make(qokPolyline);
        setBox(o, {at.x(), at.y(), at.x() + 1, at.y() + 1});
        // Replaces the size from setBox, which varies with the rounding of both edges. At factor 1
        // and inch 1440 a pixel at 2 has edges 4 and 5, a width of 1, while one unit by itself is
        // 1.76, rounded to 2.
        o.Width = core::roundHalfEven(o_.factorX * 1 / inch_ * 2540);
        o.Height = core::roundHalfEven(o_.factorY * 1 / inch_ * 2540);
        o.AddPoint(o.BoxLeft, o.BoxTop, 1);
        o.AddPoint(o.BoxLeft, o.BoxTop, 1);
    }
    void text(const QByteArray& bytes, QPoint at, const WmfFont& f) override;
    void picture(const WmfPicture& pic) override;

    std::vector<int32_t> layouts; // text blocks to lay out once the reading is over

  private:
    // At factor 1 and inch 1440 a value of 720 gives 1270, plus posX. The position is added after
    // the rounding, so moving the import does not alter its shape.
    int32_t x(int32_t v) const { return core::roundHalfEven(o_.factorX * v / inch_ * 2540) + o_.posX; }
    int32_t y(int32_t v) const { return core::roundHalfEven(o_.factorY * v / inch_ * 2540) + o_.posY; }
    // The kind and the selection are set after the template is copied, so its own values cannot
    // stand. The selection matters later: ImportWMF groups what is selected. The job owns the
    // object that is returned.
    TQVObject& make(uint8_t kind) {
        auto o = std::make_unique<TQVObject>();
        if (DefaultObject) TQVJob::CopyObject(DefaultObject, o.get());
        o->Kind = kind;
        o->Selected = 1;
        return *CurrentJob->AddObject(std::move(o));
    }
    void setBox(TQVObject& o, const WmfBox& b) const {
        o.BoxLeft = x(b.left);
        o.BoxTop = y(b.top);
        o.BoxRight = x(b.right);
        o.BoxBottom = y(b.bottom);
        o.Width = std::abs(o.BoxRight - o.BoxLeft);
        o.Height = std::abs(o.BoxBottom - o.BoxTop);
    }

    const WmfImportOptions& o_;
    double inch_;
};

// The block has index 0 in a new group and the characters follow from 1, one for each UTF-16 unit.
// An empty text leaves the block alone.
void ObjectSink::text(const QByteArray& bytes, QPoint at, const WmfFont& f) {
    const QString text = core::decode8Bit(bytes);
    const int32_t group = CurrentJob->NewGroupId();
    TQVObject& block = make(qokTextBlock);
    block.GroupId = group;
    block.GroupIndex = 0;
    block.Part.edit().FontName = f.faceName;
    // Either sign of the font's height means the same size here.
    block.Part.edit().FontHeight = core::roundHalfEven(std::abs(f.height) / inch_ * 2540 * 0.78);
    // Weight 700 with italic gives 1 + 2 = 3; a weight below 500 leaves the first bit clear.
    block.FontStyle = uint8_t((f.weight >= 500 ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0));
    block.TrueType = 1;
    block.FlagSet = (block.FlagSet & ~VariableTextFlag) | TextFlag | TWVERSTRETCH | TWVERLIMIT;
    block.BoxLeft = block.BoxRight = x(at.x());
    block.BoxTop = block.BoxBottom = y(at.y());
    block.ReferenceKind = apBottomLeft;
    block.UpdateAnchor();
    block.Width = 0;
    block.Height = block.Part->FontHeight;
    block.UserGroup = 1;
    block.ClearLines();
    block.AddLine(text);
    const TQVObject& copy = block; // objects are held by pointer: appending moves none
    for (int i = 0; i < text.size(); ++i) {
        TQVObject& c = make(qokCharacter);
        // The copy of the block goes over the new object, so everything that differs for a
        // character, such as its kind, index and single letter, has to be set after it.
        TQVJob::CopyObject(&copy, &c);
        c.ClearLines();
        c.Kind = qokCharacter;
        c.Selected = 1;
        c.GroupId = group;
        c.GroupIndex = i + 1;
        c.Part.edit().FontName = f.faceName;
        c.Part.edit().FontHeight = DefaultObject ? DefaultObject->Part->FontHeight : copy.Part->FontHeight;
        c.TrueType = 1;
        c.Part.edit().FixedFrame = 0;
        c.ReferenceKind = apBottomLeft;
        c.Slant = 0;
        c.Rotation = 0;
        c.UserGroup = 1;
        c.AddLine(text.mid(i, 1));
        c.ClearPoints();
    }
    layouts.push_back(group);
}

void ObjectSink::picture(const WmfPicture& pic) {
    TQVObject& o = make(qokBitmap);
    const int32_t height = core::roundHalfEven(o_.factorY * pic.height / inch_ * 2540);
    const int32_t width = core::roundHalfEven(o_.factorX * pic.width / inch_ * 2540);
    o.BoxTop = y(pic.y);
    o.BoxLeft = x(pic.x);
    o.BoxBottom = o.BoxTop + height;
    o.BoxRight = o.BoxLeft + width;
    // The printed size from the resolution; without one, the place the record gives.
    o.Width = pic.pixelsPerMetreX > 0
                  ? core::roundHalfEven(pic.image.width() / (pic.pixelsPerMetreX / 1000.0) * 100)
                  : std::abs(width);
    // Each axis decides for itself. 300 pixels at 11811 per metre give 300 / 11.811 * 100, rounded
    // to 2540.
    o.Height = pic.pixelsPerMetreY > 0
                   ? core::roundHalfEven(pic.image.height() / (pic.pixelsPerMetreY / 1000.0) * 100)
                   : std::abs(height);
    const QImage rgb = pic.image.convertToFormat(QImage::Format_RGB32);
    // The product is formed in 64 bits because two 32-bit sizes could overflow. 10000 by 10000 is
    // over the limit, so such a picture keeps its own pixels while Width and Height still hold the
    // full size.
    const bool fits = o.Width > 0 && o.Height > 0 && int64_t(o.Width) * o.Height <= kMostPicturePixels;
    o.Part.edit().Picture = fits ? rgb.scaled(o.Width, o.Height) : rgb;
    o.PictureChanged = 1;
}

} // namespace

WmfImportResult ImportWMF(const QByteArray& data, const WmfImportOptions& options) {
    WmfImportResult result;
    if (!CurrentJob || !CurrentSelection) return result;
    // Done before reading, so that the selection afterwards holds the import and no older objects.
    // A header that cannot be read therefore also leaves nothing selected.
    CurrentSelection->DeselectAll();
    WmfHeader header;
    if (!readWmfHeader(data, header)) return result;
    const int first = CurrentJob->Count();
    ObjectSink sink(options, header.inch);
    result.outcome = readWmf(data, sink);
    if (result.outcome == WmfOutcome::Damaged) {
        // New objects sit at the end of the job from first on; deleting from the back keeps the
        // remaining indices valid.
        for (int i = CurrentJob->Count() - 1; i >= first; --i)
            CurrentJob->DeleteObject(i);
        CurrentSelection->DeselectAll();
        return result;
    }
    // Comes before the grouping, while each text block can still be addressed by the group id
    // noted in text().
    for (int32_t group : sink.layouts)
        LayoutTextBlock(group);
    result.made = CurrentJob->Count() - first;
    // A single object is neither grouped nor moved; it stays where its coordinates put it.
    if (CurrentSelection->SelectedObjectCount() > 1) {
        const int32_t id = CurrentJob->NewGroupId();
        CurrentSelection->GroupSelection(id, 1);
        if (Engrave) Engrave->DrawJobOnCanvas(nullptr); // every object's outer box
        CurrentSelection->RecalcGroupBox(id);
        // Brings the group's top left corner to the wanted position: with posX 0 and a group
        // starting at 1270, everything moves by -1270. The group box must be recalculated first,
        // as the shift is taken from it.
        if (const TQVObject* g = CurrentSelection->GroupObjectByKey(id))
            CurrentSelection->MoveSelection(options.posX - g->BoxLeft, options.posY - g->BoxTop, true);
    }
    CurrentSelection->RecalcBox();
    return result;
}

} // namespace import
