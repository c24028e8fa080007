#pragma once
// "Stempel erstellen": the slope of the ramp that the stamp relief gives
// every dark area along its border.
#include <QDialog>
#include <functional>

#include "language/FormTexts.h"

class QLabel;
class QPushButton;
class QSlider;

class TCreateStamp : public QDialog {
    Q_OBJECT
  public:
    // repaint runs after the picture has changed.
    explicit TCreateStamp(std::function<void()> repaint, QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QLabel* Steigung;
    QSlider* Stamp_Res;
    QPushButton* Stamp_Button;
    QPushButton* Button1;

    void FormShow();
    void Stamp_ResChange();
    void Stamp_ButtonClick();

  private:
    std::function<void()> repaint_;
    language::FormTextList texts_;
};
