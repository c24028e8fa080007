#pragma once
// The raster output window: the resolution in points per millimetre and the
// button that writes the current matrix page as raster HPGL.
#include <QDialog>
#include <functional>

#include "language/FormTexts.h"

class QLineEdit;
class QPushButton;

namespace ui {

class TRasterOutputDlg : public QDialog {
    Q_OBJECT
  public:
    // afterOutput runs after every attempt (the surface and toolbar show the single plate again).
    explicit TRasterOutputDlg(std::function<void()> afterOutput, QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QLineEdit* ScaleMMPTEdit;
    QPushButton* Button2; // create
    QPushButton* Button1; // close

    void Button2Click();

  private:
    std::function<void()> afterOutput_;
    language::FormTextList texts_;
};

} // namespace ui
