#pragma once
// The plate matrix: the plate of CurrentJob repeated over a sheet of
// material in columns and rows, page after page. Nothing is stored: a page
// build appends to the job a copy of every source object for every plate of
// the page, shifted to that plate's place and given that plate's texts and
// pictures, has it drawn or sent (model::MatrixHost), and removes the copies.
//
// Plates count from 1 in reading order: plate p stands in column
// (p - 1) mod Columns and row (p - 1) div Columns. Lengths are 1/100 mm.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TQVJob;
class TQVObject;

namespace model {
struct MatrixOptions;
}

class TMatrixObj {
  public:
    TMatrixObj() = default; // every field 0

    int32_t GapY = 0; // between rows
    int32_t GapX = 0; // between columns
    int32_t MaterialWidth = 0;
    int32_t MaterialHeight = 0;
    int32_t PlateCount = 0; // plates of the current output, set by the print panel
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t SourceObjectCount =
        0;                  // object count when the last build began: objects 1 .. this - 1 are the sources
    int32_t MarginLeft = 0; // with MarginTop the place of plate 1
    int32_t MarginRight = 0;
    int32_t MarginTop = 0;
    int32_t MarginBottom = 0;
    int32_t FirstPlate = 0; // plates of the page being built, inclusive
    int32_t LastPlate = 0;
    int32_t PrintOffsetX = 0; // the print layout's offsets, exchanged for a turned sheet
    int32_t PrintOffsetY = 0;

    // Plates the object's lines cover: the sum of its copy counts, 1000000 when
    // its first line holds a variable token ("@#" and "#@").
    static int32_t TextLinePlateCount(const TQVObject& object);
    // The text of plate n: the line whose copy counts reach n, else line n, else
    // line 1; expanded for plate n. A counter that rewrites the raw line is
    // stored back into the object.
    QString GetPlateText(TQVObject& object, int32_t n) const;

    // Appends the copies of plates FirstPlate..LastPlate, the separator lines of
    // module printing and the plate borders, and has them drawn or output.
    void BuildMatrixPage();
    // Takes every generated copy out of the current job, last first, as room for the next page build.
    void RemoveMatrixCopies();

    // Takes sheet, columns, rows, gaps, margins and offsets from the job's print layout.
    void ApplyPrintLayout();
    // The page offsets and per-page material counts of the job's print layout, as every output
    // takes them (a count for the panel only looks).
    void ApplyPageOffsets();
    // The same for the current module of module printing: one line of modules.
    void ApplyModuleLayout();

  private:
    struct LineCopySums;
    struct LaidOutBlock;
    // Copies of plates already written, whose room the next plate's copies take.
    using UnusedCopies = std::vector<std::unique_ptr<TQVObject>>;
    // The copies of the last page, kept as room for the next page build (of
    // this output or the next): its copies take objects whose lists and shared
    // parts are in place instead of making and freeing a page of objects. It
    // holds no more than the largest page built. A copy of the matrix starts
    // without any.
    class CopyRoom {
      public:
        CopyRoom();
        CopyRoom(const CopyRoom&);
        CopyRoom& operator=(const CopyRoom&) { return *this; }
        ~CopyRoom();
        UnusedCopies objects;
    };
    CopyRoom room_;
    static int32_t textLinePlateCount(const TQVObject& object, const LineCopySums& sums);
    QString plateText(TQVObject& object, int32_t n, const LineCopySums& sums) const;
    void applyLayout(bool module, int32_t moduleCount);
    bool addPageOffsets(const TQVJob& job);
    void copySources(TQVJob& job, int32_t plate, int32_t dx, int32_t dy, int32_t maxGroupId,
                     int32_t startLabel, const model::MatrixOptions& options,
                     std::vector<std::optional<LineCopySums>>& sums, std::vector<LaidOutBlock>& laidOut,
                     UnusedCopies& unused);
    void addPictureListCopy(TQVJob& job, const TQVObject& source, int32_t plate, int32_t dx, int32_t dy,
                            int32_t startLabel, const model::MatrixOptions& options);
    void expandVariableCopy(TQVJob& job, TQVObject& source, TQVObject& block, int32_t plate,
                            const LineCopySums& sums, int32_t dx, int32_t dy, LaidOutBlock& laidOut,
                            UnusedCopies& unused);
    // Lays the copy out with the plate's text and its letters, and keeps the layout when it can.
    void layOutCopy(TQVJob& job, const TQVObject& source, TQVObject& block, const QString& text, bool ownId,
                    int32_t heightBefore, uint32_t flagsBefore, int32_t dx, int32_t dy, LaidOutBlock& laidOut,
                    UnusedCopies& unused);
    void removeCopies(UnusedCopies& unused);
    void addSeparatorLines(TQVJob& job, const model::MatrixOptions& options);
    void addPlateBorders(TQVJob& job, bool modulePrinting, bool lastModule,
                         const model::MatrixOptions& options);
};

namespace model {

// The program options a page build reads; ProgramOptions when there are any,
// else the values of a fresh installation.
struct MatrixOptions {
    bool vertCondensing = false; // [PROGRAM] VERTCONDENSING
    QString divString = QStringLiteral(" | ");
    bool kerning = false;        // [OBJDEF] KERNING
    int32_t borderAllowance = 0; // [OBJDEF] BORALLOWANCE
    uint32_t breachColor = 0x800000;
    bool lineAtStart = false; // [MODULEPRINTING]
    bool centerLine = true;
    bool lineAtEnd = false;
    int32_t lineThickness = 100;
    int32_t lineHeight = 100;         // percent of the plate height
    bool scaleVarGrafikImport = true; // [IMPORT]
    bool scaleVarGrafikMax = false;
    uint8_t protocol = 0;  // the active machine's protocol
    QString programFolder; // [DIR] PROGRAM

    static MatrixOptions current();
};

// Picture of a picture-list copy: the file loaded into the copy, which becomes a
// temporary bitmap object of the picture's size, scaled into the source's box
// when the options ask for it.
void loadMatrixListPicture(TQVObject& copy, const TQVObject& source, const QString& fileName,
                           const MatrixOptions& options);

} // namespace model
