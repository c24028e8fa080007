#pragma once
// The drawing surface's two output previews: "1" shows one plate with the
// texts of the current plate number, "2" the matrix page that holds it;
// "<", ">" and the number edit step through the plates or pages.
#include <QToolBar>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;

namespace ui {

class TMatrixToolbar : public QToolBar {
    Q_OBJECT
  public:
    // repaint redraws the drawing surface.
    TMatrixToolbar(std::function<void()> repaint, QWidget* parent = nullptr);

    QAction* OnScreenSingleSignPreviewButton;
    QAction* OnScreenMatrixPreviewButton;
    QAction* MatrixPreviousButton;
    QAction* MatrixNextButton;
    QLabel* PresentSignNoLabel;
    QLineEdit* PresentSignNoEdit;

    void OnScreenSingleSignPreviewButtonClick();
    void OnScreenMatrixPreviewButtonClick();
    void MatrixPreviousButtonClick();
    void MatrixNextButtonClick();
    void PresentSignNoEditExit();
    // Shows the mode and number as they are now (after a refused preview or a raster output).
    void syncWithMode();
    void ApplyLanguageTexts();

  private:
    void step(bool forward);
    void showNumber();
    std::function<void()> repaint_;
};

} // namespace ui
