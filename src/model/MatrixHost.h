#pragma once
// What a plate-matrix page build asks of the program around it: the output
// that runs it (target, drawing, machine program, progress window, stop
// request), the print panel and module printing, and the picture loaders.
// The outputs and the main window install the real host at start; the
// default one reads the engine's target flags, draws nothing and loads
// pictures from files. Tests install a recording fake.
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

class TQVObject;

namespace model {

// The canvas a matrix page is drawn on.
enum class MatrixTarget : uint8_t {
    DrawingSurface, // the main window's surface (the on-screen matrix preview)
    PreviewWindow,  // the matrix preview window's paint box
    Metafile,       // the printer's page (RenderToMetafile)
    ValentinBitmap, // the Carl Valentin label-printer bitmap
    MarkerBitmap,   // the cable-marker bitmap
    LaserImage,     // the laser raster image
    PlainBitmap     // any other bitmap target
};

// Module printing as the module-printing output sets it before a build.
struct ModulePrintState {
    bool running = false;    // module printing runs
    bool lastModule = false; // the module being built is the last of the run
    int32_t firstRow = 0;    // text-table rows of the current module
    int32_t lastRow = 0;
};

class MatrixHost {
  public:
    virtual ~MatrixHost() = default;

    // --- The engine's target flags (the defaults read the engine's state) ---
    virtual bool machineOutputMode() const; // MachineOutputMode
    // From RenderToMetafile, RenderToValentinBitmap, RenderToMarkerBitmap and LaserJobActive.
    virtual MatrixTarget target() const;
    virtual bool matrixPreviewOnScreen() const; // MatrixPreviewOnScreen

    // --- Drawing and machine output ---
    // Draws CurrentJob on the current target.
    virtual void drawJob() {}
    // Fills the sheet (screen pixels) in colour on the target's canvas (the
    // metafile, the Valentin bitmap, else the drawing surface) and draws the job
    // on that canvas once more.
    virtual void redrawOnSheet(const QRect& sheet, uint32_t colour) {}
    // Renders the job for output and writes its vectors (TEngrave.RenderJob,
    // TEngrave.OutputJobVectors).
    virtual void renderAndWriteVectors() {}
    // For the protocols whose driver writes a page's copies after the build:
    // whether this host writes each plate's copies as the build makes them
    // (renderAndWriteVectors after every plate), the page's other objects still
    // being written after the build. Asked once, before the first plate.
    virtual bool writesCopiesAsBuilt() { return false; }
    virtual void processMessages() {}

    // --- The progress window (machine output) ---
    // Shown with its Cancel button hidden and its cancel flag cleared.
    virtual void showProgress(const QString& caption, int32_t minimum, int32_t maximum, int32_t position) {}
    virtual void stepProgress() {}
    // Closed with its Cancel button shown again.
    virtual void closeProgress() {}

    // --- The matrix preview window's stop request ---
    virtual void clearStopRequest() {}
    virtual bool stopRequested() const { return false; }

    // --- Print panel and module printing ---
    virtual int32_t startLabel() const { return 1; } // StartWithLabelEdit, 1 = first label
    virtual ModulePrintState modulePrinting() const { return {}; }
    // Labels that fit across and down the sheet of the current job's print
    // layout; the default counts them on the job's sheet and plate.
    virtual int32_t labelsAcross() const;
    virtual int32_t labelsDown() const;

    // --- Pictures ---
    // LoadVariableGraphic: the picture named by fileName into picture by the
    // rules of variableGraphic (the error picture for a missing file); false
    // when the picture stays empty.
    virtual bool loadVariableGraphic(const QString& fileName, QImage& picture);
    // A metafile drawn at resolution times its size; the import layer installs
    // the player, the default draws nothing.
    virtual QImage metafilePicture(const QString& path, int32_t resolution) { return {}; }
    // TQVObject.ImportPltFile: a plot file into the copy's points; false when it
    // cannot be read.
    virtual bool importPltFile(TQVObject& copy, const QString& fileName);
};

MatrixHost& matrixHost();
// Installs host (null: the default) and returns the previous one.
std::unique_ptr<MatrixHost> setMatrixHost(std::unique_ptr<MatrixHost> host);

// Labels along one direction: the largest n with n labels of size s and n - 1
// gaps g in the available length a; 0 when a label is empty or does not fit.
int32_t labelCount(int32_t available, int32_t size, int32_t gap);

} // namespace model
