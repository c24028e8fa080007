#pragma once
// The import filter's dialog: the file's measured size, the size to make it
// (absolute or in percent), the position, the angle and the inversion.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace import {
class ImportFilter;
}

namespace ui {

class TImportFilterDialog : public QDialog {
  public:
    TImportFilterDialog(import::ImportFilter& filter, QWidget* parent = nullptr);

    // OK applies the import and closes; a refused field keeps the dialog open.
    void accept() override;
    // Cancel, Escape and the window's close take the import back.
    void reject() override;

  private:
    void load();  // filter fields into the widgets
    void store(); // widgets into the filter fields
    // Runs a rule of the filter on the current texts and shows the result.
    template <typename Rule> void apply(Rule rule);

    import::ImportFilter& filter_;
    QLabel *fileLabel_, *widthLabel_, *heightLabel_;
    QLineEdit *width_, *height_, *widthPercent_, *heightPercent_, *positionX_, *positionY_, *rotation_;
    QCheckBox *proportional_, *inverted_;
    QLabel* unitLabels_[4] = {};
    bool loading_ = false;
};

} // namespace ui
