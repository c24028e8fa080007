#pragma once
// Small pictures of the engraving fonts: for each font file a 157 x 37 pixel
// bitmap beside it (same name, extension ".PRV") with the font's sample text,
// written once at start for fonts that have none; the font lists show them.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QPainter;

namespace ui {

inline constexpr int kFontPreviewWidth = 157;
inline constexpr int kFontPreviewHeight = 37;

// The preview file of a font file name in folder.
QString fontPreviewPath(const QString& folder, const QString& fontFile);

// Draws the sample text of the font file (in the engraving-font folder) with
// the painter's pen; a font that cannot be read draws nothing.
void DrawFontPreview(const QString& fontFile, QPainter& painter);

// Writes the preview of every font of the list that has none; existing ones
// stay. A folder that cannot be written to only leaves them missing.
// Returns how many were written.
int CreateFontPreviews(const QStringList& fontFiles);

// The engraving fonts of a folder: every "*.EF2" file name, hidden ones too,
// in the order the file system gives them. Empty when there is none.
QStringList engravingFontFiles(const QString& folder);
// The entry the engraving list holds when the folder has no font.
constexpr uint32_t kTextNoFontsFound = 102;
QString noFontsPlaceholder();

// The engraving fonts the object-settings roll-up lists, for the windows that
// offer the same choice; null while there is no roll-up. The roll-up installs
// the source when it is made.
const QStringList* rollUpEngravingFonts();
void setRollUpFontSource(std::function<const QStringList*()> source);

// The stored preview of a font; a null image when there is none.
QImage loadFontPreview(const QString& fontFile);

} // namespace ui
