#pragma once
// The plate on a maximised window of its own, drawn as the drawing surface
// draws it but without the selection's grips; the job is drawn as it will be
// output, turned plates turned. It stays open until closed and redraws the
// current job at every repaint.
#include <QWidget>
#include <functional>

class QPainter;
class QPushButton;

namespace ui {

constexpr uint32_t kTextCloseButton = 12501;

// The current job for the preview: print view on, text frames off, the
// plate's width and height exchanged for a job turned by 90 degrees, fitted
// into the box. The job and the drawing surface's view are as before
// afterwards. Draws nothing while an output runs.
void FSPaintBoxPaint(QPainter& painter, QSize box);

class TFullScreenPreview : public QWidget {
  public:
    // showWholeDocument: the main window's whole-page view, taken on closing.
    explicit TFullScreenPreview(std::function<void()> showWholeDocument, QWidget* parent = nullptr);

    QWidget* FSPaintBox = nullptr;
    QPushButton* CloseButton = nullptr;

    // The object-settings roll-up back as the options have it, the main view
    // on the whole document, the window closed.
    void CloseButtonClick();

    // The window is made once and kept: a change of language re-captions it.
    void ApplyLanguageTexts();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    std::function<void()> showWholeDocument_;
    // A closing key pressed here: the release of a key that closed a box over the window is not ours.
    bool closingKeyDown_ = false;
    bool closing_ = false;
};

} // namespace ui
