/*
 * Declares a dialog that keeps its data in a LaserParameterLogic and uses the widgets only to show
 * and edit it. The private pair push and pull moves values between the two, and the public
 * handlers call them around each step of the logic. The handlers are public, so they can be called
 * without a click.
 */
#pragma once
// The laser parameter dialog ("Laserparameter") of the current job.
#include <QDialog>
#include <array>

#include "settings/machines/LaserParameterLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
class QPushButton;

// The widgets are children in Qt's sense: the raw pointers below do not own them, and the dialog
// deletes them.
class TLaserparameter : public QDialog {
    Q_OBJECT
  public:
    explicit TLaserparameter(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // A caller that changes fields here does not alter the widgets, and the next pull overwrites
    // the fields it reads.
    settings::LaserParameterLogic& logic() { return logic_; }
    void FormShow();
    void LaserMat_ComboBoxSelect(int item);
    void SaveButtonClick();
    void DeleteButtonClick();
    void OkayButtonClick();

    QComboBox* materialCombo() const { return materialCombo_; }
    QComboBox* resolutionCombo() const { return dpiCombo_; }
    QScrollBar* rasterPowerBar() const { return bars_[0]; }
    QScrollBar* vectorSpeedBar() const { return bars_[3]; }
    QLabel* rasterPowerLabel() const { return barLabels_[0]; }
    QLineEdit* rasterFocusEdit() const { return rasterFocus_; }
    QLineEdit* passesEdit() const { return passes_; }
    QCheckBox* blackWhiteCheck() const { return blackWhite_; }
    QToolButton* saveButton() const { return saveButton_; }
    QToolButton* deleteButton() const { return deleteButton_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void push();
    void pull();
    settings::LaserParameterTexts texts() const;

    // Holds the values as of the last push or pull; edits made since then are only in the widgets.
    settings::LaserParameterLogic logic_;
    // True only while push runs.
    bool pushing_ = false;
    QLabel* materialLabel_;
    QComboBox* materialCombo_;
    QToolButton* saveButton_;
    QToolButton* deleteButton_;
    // Raster power, raster speed, vector power, vector speed.
    std::array<QScrollBar*, 4> bars_{};
    // Captions and value labels share the index order of bars_.
    std::array<QLabel*, 4> barCaptions_{};
    std::array<QLabel*, 4> barLabels_{};
    QComboBox* dpiCombo_;
    QLabel* rasterFreqLabel_;
    QLineEdit* rasterFreq_;
    QLabel* rasterFocusLabel_;
    QLineEdit* rasterFocus_;
    QCheckBox* doRaster_;
    QCheckBox* blackWhite_;
    QLabel* vectorFreqLabel_;
    QLineEdit* vectorFreq_;
    QLabel* passesLabel_;
    QLineEdit* passes_;
    QLabel* vectorFocusLabel_;
    QLineEdit* vectorFocus_;
    QCheckBox* doVector_;
    QCheckBox* autoFocus_;
    QLabel* copiesLabel_;
    QLineEdit* copies_;
    QLabel* corrLabel_;
    QLineEdit* corr_;
    QLabel* spoolLabel_;
    QLineEdit* spool_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
