#pragma once
// The matrix preview window: pages through the labels of the plate matrix,
// prints the page shown and hands over to the main print command.
#include <QDialog>
#include <QImage>
#include <functional>

#include "texttable/MatrixPreview.h"

class QLabel;
class QPushButton;

namespace ui {

class MatrixPreviewWin : public QDialog {
    Q_OBJECT
  public:
    explicit MatrixPreviewWin(QWidget* parent = nullptr);

    // Starts at the first page of PlateMatrix's label count.
    void startPaging();
    // Runs when the window's "print" button closes it; without one, the main print.
    void setPrintAll(std::function<void()> printAll) { printAll_ = std::move(printAll); }

    QLabel* PassLabel;
    QLabel* Maxlabel;
    QWidget* PreWinPaintBox;
    QPushButton* CloseButton;
    QPushButton* PrevButton;
    QPushButton* NextButton;
    QPushButton* FirstButton;
    QPushButton* LastButton;
    QPushButton* PrintSideButton;
    QPushButton* PrintAllButton;

    const printing::PreviewPaging& paging() const { return paging_; }
    const QImage& page() const { return page_; }

    void PrevButtonClick();
    void NextButtonClick();
    void FirstButtonClick();
    void LastButtonClick();
    void PrintSideButtonClick();
    void PrintAllButtonClick();
    void CloseButtonClick();

  protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowMatrix();
    printing::PreviewPaging paging_;
    QImage page_;
    std::function<void()> printAll_;
    bool rendering_ = false;
    bool closeAfterRender_ = false;
    // A closing key pressed here: the release of a key that closed a box over the window is not ours.
    bool closingKeyDown_ = false;
};

// Shows the window modally over parent (the machine send dialog's preview).
void showMatrixPreview(QWidget* parent, std::function<void()> printAll = {});
// The same for the current job as its print layout lays it out, from its first
// label, one label a row of the text table.
void showJobMatrixPreview(QWidget* parent);
// What showJobMatrixPreview sets on the plate matrix before it shows the window.
void prepareJobMatrixPreview();

} // namespace ui
