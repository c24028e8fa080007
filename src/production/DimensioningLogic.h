#pragma once
// The rules of the dimensioning dialog "Bemaßung erstellen": what it shows of
// the [DIMENSIONING] settings, what each control writes at once and what OK
// stores, the legend grids filled from their workbooks, and the frame file's
// kind. Lengths are stored in 1/100 mm and shown in millimetres whatever the
// job's unit.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TProgramOption;

namespace labels {

// Texts of the frame caption when no frame is chosen.
QString noFrameChosenText(); // "Kein Rahmen gewählt."
QString noPdfChosenText();   // "Kein PDF Dokument gewählt."
QString frameFileFilter();   // filter of the frame file dialog

// What the controls show.
struct DimensioningFields {
    bool show = false; // "Bemaßung anzeigen"
    bool graphObjects = true;
    bool textFrames = false;
    bool texts = false;
    bool plateRadius = false;
    std::array<bool, 4> modeChecked{true, false, false, false};
    QString textSize, linePos, arrowSize, objLinePos; // millimetres
    bool maximize = false;
    int scaleIndex = 0;
    int paperIndex = 0;
    int orientationIndex = 0;
    QString frameCaption = noFrameChosenText();
    bool useBackground = false;
    bool useLabelValues = false;
    bool useMaterialValues = false;
    QString pdfDpi = QStringLiteral("72");
};

// A stored length shown in millimetres in the job's number format.
QString millimetresText(int32_t hundredths, const QString& numberFormat);
// A typed decimal number of millimetres as 1/100 mm; none when it is no number.
std::optional<int32_t> parseMillimetres(const QString& text);

// The fields for an opening; the show flag and the PDF resolution start as given.
DimensioningFields loadDimensioningFields(const TProgramOption& options, const QString& numberFormat,
                                          const DimensioningFields& current);
// OK: every field into the options (the show flag into ShowDimensioning);
// a length that is no number keeps its stored value.
void storeDimensioningFields(const DimensioningFields& fields, TProgramOption& options);

// The mode of the first checked radio button, none when none is checked.
std::optional<uint8_t> checkedMode(const std::array<bool, 4>& checked);

enum class FrameKind { None, Pdf, Wmf };
// By the caption's text: "pdf" anywhere means a PDF frame, else "wmf" a
// metafile (lower case only); the no-frame texts mean none.
FrameKind frameKindOf(const QString& caption);

// A legend grid: row 0 the headers, each further row one entry (name, text,
// X, Y, height; the three numbers in whole millimetres).
struct LegendGrid {
    std::vector<QStringList> rows;
    int columns() const;
};
QStringList legendHeader(const QString& title);
// The titles of the label's and the material's legend, in the chosen language.
QString labelLegendTitle();
QString materialLegendTitle();
// Writes the header row, then, when the workbook exists, resizes the grid to
// the first sheet's used range plus the header and copies its cells below the
// header. Without the workbook the grid keeps its rows.
void fillLegendGrid(LegendGrid& grid, const QString& title, const QString& workbookPath);

// One legend entry ready to print; lengths in whole millimetres.
struct LegendEntry {
    QString text;
    int x = 0;
    int y = 0;
    int height = 0;
};
// The entries of rows 1 to the last; the first value that is not a whole
// number is returned in bad (and the result is empty).
std::vector<LegendEntry> legendEntries(const LegendGrid& grid, QString* bad);

// "'x' ist kein gültiger Integerwert.": the conversion error of a printout.
QString conversionErrorText(const QString& value);
// The frame file cannot be opened or yields no picture.
QString fileErrorText(const QString& fileName);

// The page share of the scaling list (index 0 to 5: 50 % to 100 %); any
// other index counts as 100 %.
double pageShare(int index);

} // namespace labels
