#pragma once
// The import filter's dialog: the file's measured size, the size to make it
// (absolute or in percent), the position, the angle and the inversion.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace import {
class ImportFilter;
}

namespace ui {

class TImportFilterDialog : public QDialog {
  public:
    TImportFilterDialog(import::ImportFilter& filter, QWidget* parent = nullptr);

    // OK applies the import and closes; a refused field keeps the dialog open.
    void accept() override;
    // The one way out without OK: Cancel, Escape, the window manager's close and close() take the
    // import back alike and keep the angle and inversion shown for the next showing.
    void reject() override;

    QLineEdit* rotationField() const { return rotation_; }
    QCheckBox* invertedBox() const { return inverted_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void load();  // filter fields into the widgets
    void store(); // widgets into the filter fields
    // Runs a rule of the filter on the current texts and shows the result.
    template <typename Rule> void apply(Rule rule);

    import::ImportFilter& filter_;
    QLabel *fileLabel_, *widthLabel_, *heightLabel_;
    QLineEdit *width_, *height_, *widthPercent_, *heightPercent_, *positionX_, *positionY_, *rotation_;
    QCheckBox *proportional_, *inverted_;
    QPushButton* cancel_ = nullptr;
    QLabel* unitLabels_[4] = {};
    bool loading_ = false;
};

} // namespace ui
