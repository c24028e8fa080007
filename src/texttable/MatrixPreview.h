#pragma once
// Matrix pages rendered onto any canvas (the preview, a printer page, a label
// or marker bitmap, a QPicture) and the paging of the matrix preview window.
// The caller sets the page (first and last plate of PlateMatrix) and, except
// for the fitted preview, the screen transform; both are as before afterwards,
// and so are the display switches.
#include <QSize>
#include <cstdint>

class QPainter;

namespace printing {

enum class MatrixPageTarget : uint8_t { Screen, Printer, LabelPrinterBitmap, MarkerBitmap };

// Set by closing the preview window (button, Enter or Escape); stops a page
// build at the next plate. A build clears it when it starts.
extern bool PreviewClosed;

// Draws the current page of PlateMatrix on painter with exactly one target
// flag set; tool simulation is on unless the target is the screen.
void renderMatrixPage(QPainter& painter, MatrixPageTarget target);
// The same on the screen, fitted and centred in a box of that size on the
// job's surface colour.
void showMatrixPage(QPainter& painter, QSize box);

// Pages of the preview window over the plates first..first + labels - 1.
class PreviewPaging {
  public:
    void start(int32_t firstPlate, int32_t labelCount, int32_t perPage);
    void next();
    void previous();
    void firstPage();
    void lastPage();

    int32_t page() const { return page_; }
    int32_t pageCount() const { return pageCount_; }
    int32_t firstPlate() const { return first_; } // of the page shown
    int32_t lastPlate() const { return last_; }
    bool canGoBack() const { return page_ > 1; }
    bool canGoForward() const { return page_ < pageCount_; }

  private:
    void show(int32_t page);
    int32_t rangeFirst_ = 1;
    int32_t rangeLast_ = 0;
    int32_t perPage_ = 0;
    int32_t page_ = 0;
    int32_t pageCount_ = 0;
    int32_t first_ = 1;
    int32_t last_ = 0;
};

} // namespace printing
