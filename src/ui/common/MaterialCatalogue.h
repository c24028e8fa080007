#pragma once
// The material catalogue that ships in the program folder's "Material"
// folder: "Material.INI" lists the materials, each naming a colour file that
// lists its colours. Read only. Materials and colours are known by their
// 1-based positions, never by name.
#include <QString>
#include <QStringList>
#include <cstdint>

class TQVJob;
class TProgramOption;

namespace ui {

// One colour of a material, with the defaults of a missing file or section.
struct MaterialColour {
    QString name = QStringLiteral(" ");
    QString comment;     // "Comment"
    QString layoutCode;  // "Comment2"
    QString layoutCode2; // "Comment3"
    bool showHint = false;
    uint32_t coreColor = 0;
    QString surfaceType = QStringLiteral(" "); // "Color" or "Bitmap"
    uint32_t surfaceColor = 0;
    QString surfaceBmpName = QStringLiteral(" ");
};

class MaterialCatalogue {
  public:
    // folder: the "Material" folder; empty means the program's own.
    explicit MaterialCatalogue(QString folder = QString());
    const QString& folder() const { return folder_; }

    QStringList materialNames() const;
    // The name of material i, listed or not; " " when it has none.
    QString materialName(int materialIndex) const;
    // The colours of material i; empty when its colour file is missing.
    QStringList colourNames(int materialIndex) const;
    MaterialColour colour(int materialIndex, int colorIndex) const;
    // Any other key of a colour's section; empty when missing.
    QString colourEntry(int materialIndex, int colorIndex, const QString& key) const;
    // The surface picture of a colour as a native path; empty when the name is
    // not a bare file name.
    QString surfacePicturePath(const MaterialColour& colour) const;

  private:
    QString colourFilePath(int materialIndex) const;
    QString folder_;
};

// The program folder's material folder ([DIR] PROGRAM, else the program folder).
QString materialFolder();

// Material index 0 counts as 1. Stores both indexes in the job and applies the
// colour's core colour (job, default border and fill colours) and surface.
void ApplyMaterialTo(TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue,
                     int materialIndex, int colorIndex);

} // namespace ui
