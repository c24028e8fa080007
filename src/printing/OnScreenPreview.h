#pragma once
// The drawing surface's two output previews: one plate with the texts of the
// current plate number, or the whole matrix page that holds it on its sheet,
// filled exactly as an output's page loop fills it. The raster output uses
// the same page set-up.
#include <QSize>
#include <cstdint>
#include <memory>

class QPainter;

namespace printing {

class OutputRangeRun;

// The page of plate (1-based) with perPage labels, its last plate never past
// lastPosition (labels x copies + blank start positions).
struct PreviewPageRange {
    int32_t page = 1;
    int32_t first = 1;
    int32_t last = 0;
    bool operator==(const PreviewPageRange&) const = default;
};
PreviewPageRange previewPageOf(int32_t plate, int32_t perPage, int32_t lastPosition);

// The number the toolbar's edit shows: the page in the matrix preview, the plate otherwise.
int32_t shownPreviewNumber(int32_t plate, bool matrixMode, int32_t perPage);
// "<" and ">": a page or a plate back or on; never below 1.
int32_t steppedPreviewPlate(int32_t plate, bool forward, bool matrixMode, int32_t perPage);
// A number typed into the edit: the first plate of that page, or that plate.
int32_t typedPreviewPlate(int32_t number, bool matrixMode, int32_t perPage);

// Labels per page of the matrix as last laid out; at least 1.
int32_t previewLabelsPerPage();

// The current job's matrix laid out for the page of CurrentPlateNo, with the
// print panel's range, start label and copies poured in; while it lives the
// output is busy and the plate's border shown. Everything is put back when
// it ends, whether it was refused or not.
class PreviewPageSetup {
  public:
    PreviewPageSetup();
    ~PreviewPageSetup();
    PreviewPageSetup(const PreviewPageSetup&) = delete;
    PreviewPageSetup& operator=(const PreviewPageSetup&) = delete;

    // False (after its message, once) when the layout holds no label or the range is refused.
    bool ready() const { return ready_; }
    PreviewPageRange page() const { return page_; }

  private:
    std::unique_ptr<OutputRangeRun> range_;
    bool ready_ = false;
    PreviewPageRange page_;
    uint8_t busy_ = 0;
    uint8_t border_ = 0;
};

// The matrix preview on a surface of that size: the sheet fitted and
// centred, its empty cells in the job's surface colour or picture, the
// caption, and the plates of the page. False when it was refused; the
// matrix preview mode is then left, so the refusal is shown once.
bool PreviewMatrix(QPainter& painter, QSize surface);

constexpr uint32_t kTextPreviewCaption = 42202;
constexpr uint32_t kTextPreviewPictureMissing = 42211;

} // namespace printing
