/*
 * Draws sample texts of engraving fonts into small bitmaps, stores them beside the fonts and loads
 * them again for display. CreateFontPreviews goes through a list of font files, skips those that
 * have a picture, and lets DrawFontPreview build the text glyph by glyph on a scratch object.
 * Reading and writing share fontPreviewPath, so both arrive at the same file name. Apart from
 * that, one replaceable function supplies the roll-up's font list to other windows.
 */
#include "ui/common/FontPreviews.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PictureFormats.h"
#include "render/letters/EngravingCharacters.h"
#include "render/letters/EngravingFontServices.h"

namespace ui {

namespace {

constexpr int32_t kSampleHeight = 300;
// Scales the sample height of 300 units to 25 pixels; with the top margin of 5 the text lies
// between rows 5 and 30 of the 37.
constexpr double kPixelsPerUnit = 25.0 / 300.0;
constexpr int kTopMargin = 5;

} // namespace

QString fontPreviewPath(const QString& folder, const QString& fontFile) {
    const QFileInfo info(fontFile);
    return QDir(folder).filePath(info.completeBaseName() + QStringLiteral(".PRV"));
}

void DrawFontPreview(const QString& fontFile, QPainter& painter) {
    TEngravingFontV2 font;
    font.FileName = QDir(render::engravingFontFolder()).filePath(fontFile);
    if (!font.LoadFromFile()) return;
    TQVObject o;
    // The copy has to come first, since the assignments below replace some of the copied values.
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, &o);
    o.Kind = qokCharacter;
    o.TrueType = 0;
    o.Part.edit().FontKind = 0;
    o.Part.edit().FontName = fontFile;
    o.BoxRight = 0;
    o.BoxTop = 0;
    o.BoxBottom = kSampleHeight;
    o.Part.edit().FontHeight = kSampleHeight;
    o.Rotation = o.Slant = 0;
    o.ScaleX = o.ScaleY = 1.0;
    o.EngravingParameters.edit().ToolWidth = 1;
    const render::GlyphBuildContext context;
    // Carried on from one character to the next, because a drawn point starts its line where the
    // point before it ended.
    QPointF pen;
    for (const QChar c : font.SampleText) {
        o.ClearLines();
        o.ClearPoints();
        o.AddLine(QString(c));
        // Each character's box starts where the last one ended: widths 200 and 150 give 0 to 200,
        // then 200 to 350.
        o.BoxLeft = o.BoxRight;
        o.BoxRight = o.BoxLeft + EngravingCharWidth(c.unicode(), fontFile, kSampleHeight, 1.0);
        BuildEngravingGlyph(o, font, context);
        for (const TPolyPoint& p : o.Points) {
            const QPointF next(core::roundHalfEven(p.X * kPixelsPerUnit),
                               core::roundHalfEven(p.Y * kPixelsPerUnit) + kTopMargin);
            // A point without Pen only moves the position, which leaves a gap between strokes.
            if (p.Pen) painter.drawLine(pen, next);
            pen = next;
        }
    }
}

QStringList engravingFontFiles(const QString& folder) {
    if (folder.isEmpty()) return {};
    // The ending is compared by hand: a name filter compiles a pattern at every listing.
    QStringList names;
    // Without a subdirectory flag only the folder itself is listed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.endsWith(QLatin1String(".ef2"), Qt::CaseInsensitive)) names.append(name);
    }
    return names;
}

namespace {
std::function<const QStringList*()>& rollUpFontSource() {
    // Made at the first call, so it exists whenever a caller installs or asks for a source.
    static std::function<const QStringList*()> source;
    return source;
}
} // namespace

const QStringList* rollUpEngravingFonts() {
    return rollUpFontSource() ? rollUpFontSource()() : nullptr;
}

void setRollUpFontSource(std::function<const QStringList*()> source) {
    rollUpFontSource() = std::move(source);
}

QString noFontsPlaceholder() {
    return GetLanguageText(kTextNoFontsFound);
}

int CreateFontPreviews(const QStringList& fontFiles) {
    const QString folder = render::engravingFontFolder();
    // Font files are found whatever the case of their names; so are their previews.
    QStringList present;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        present << entry.toUpper();
    int written = 0;
    for (const QString& name : fontFiles) {
        // The roll-up's entry for an empty folder is no font.
        if (name.isEmpty() || name == noFontsPlaceholder()) continue;
        const QString path = fontPreviewPath(folder, name);
        // Both sides are in upper case: "Block.ef2" leads to "BLOCK.PRV", which an existing
        // "block.prv" matches.
        if (present.contains(QFileInfo(path).fileName().toUpper())) continue;
        QImage picture(kFontPreviewWidth, kFontPreviewHeight, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is written.
            QPainter painter(&picture);
            painter.setPen(QPen(Qt::black, 1));
            DrawFontPreview(name, painter);
        }
        if (platform::writePictureFile(path, picture, "BMP")) ++written;
    }
    return written;
}

QImage loadFontPreview(const QString& fontFile) {
    // The format is named because the ending ".PRV" does not tell it.
    return QImage(fontPreviewPath(render::engravingFontFolder(), fontFile), "BMP");
}

} // namespace ui
