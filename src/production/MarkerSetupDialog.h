#pragma once
// The cable-marker label setup dialog: cable diameter, cover, overlap, blank
// feed, text copies, the printer mode, speed and heat, with a drawing of the
// whole marker. Modal; its rules live in MarkerSetupLogic.
#include <QDialog>
#include <QImage>
#include <memory>

#include "production/MarkerSetupLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;

class TMarkerSetupDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TMarkerSetupDialog(TMarker& marker, QWidget* parent = nullptr);
    ~TMarkerSetupDialog() override;

    // The plate's picture, filled by the opener before the dialog is shown.
    QImage Preview;

    QTabWidget* Pages;
    QComboBox* DiameterComboBox;
    QRadioButton* CoverRB[4];
    QSlider* ExtraCoverLengthFactorTrackBar;
    QLineEdit* ExtraCoverLengthFactorEdit;
    QSlider* PrinterOffSetTrackBar;
    QLineEdit* PrinterOffSetEdit;
    QLabel* CompleteLengthLabel;
    QLabel* CoverLengthLabel;
    QLabel* ExtraCoverLengthLabel;
    QLabel* PrinterOffSetLabel;
    QLineEdit* NoOfTextCopiesEdit;
    QLabel* MaxCopiesLabel;
    QCheckBox* VariableLabelLengthCheckBox;
    QCheckBox* UseRotateMarkerCheckBox;
    QCheckBox* UseTLColAsDiameterCheckBox;
    QLineEdit* DiameterColEdit;
    QGroupBox* PrinterModeRadioGroup;
    QRadioButton* ModeButtons[3];
    QCheckBox* CutLabelCheck;
    QCheckBox* ExtendedSpendpositionCheck;
    QLineEdit* ExtendedMeasureEdit;
    QCheckBox* UseDiameterControlCheckBox;
    QCheckBox* UseQuickStartCheckBox;
    QCheckBox* UseLabelPreviewCheck;
    QCheckBox* UseDelayStopAtSpendCheckBox;
    QLineEdit* SpendDelayEdit;
    QCheckBox* UseDiameterControlResultCheckBox;
    QCheckBox* UseRotatePreviewCheckBox;
    QComboBox* SpeedComboBox;
    QComboBox* TemperatureComboBox[4]; // 1A, 1B, 2A, 2B
    QToolButton* LinkEnableButton[2];
    QToolButton* LinkDisableButton[2];
    QLabel* SideLabels[2][2]; // "L", "R" per side
    QGroupBox* PreviewGroup;
    QWidget* PrevPaintBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* PrintSettingsButton;

    // Sets every caption from this form's texts; no design text survives.
    void ApplyLanguageTexts();

    labels::MarkerSetupLogic& logic() { return logic_; }
    const labels::MarkerSetupFields& fields() const { return f_; }

    // FormShow's work, also called by showEvent.
    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void toWidgets();
    void fromWidgets();
    void badNumber(QLineEdit* edit);
    QLineEdit* editOf(labels::MarkerSetupField field) const;
    QLabel* label(uint32_t id, const QString& design);

    TMarker& marker_;
    labels::MarkerSetupLogic logic_;
    labels::MarkerSetupFields f_;
    bool filling_ = false;
    bool closing_ = false; // OK or Cancel ends the run, not Escape
    struct Texts;
    std::unique_ptr<Texts> texts_;
    QButtonGroup* coverGroup_;
    QButtonGroup* modeGroup_;
};

namespace labels {

// The marker drawn to scale in a box, with the plate's picture in every text copy.
void drawMarkerPreview(QPainter& painter, QSize box, TMarker& marker, const QImage& preview);

constexpr uint32_t kTextMarkerSetupCaption = 31504; // the device's name, shared
constexpr uint32_t kTextMaxCopies = 31019;
constexpr uint32_t kTextBadNumber = 1;

// The label setup dialog over parent with the plate's picture; false when cancelled.
bool showMarkerSetup(QWidget* parent, const QImage& platePicture);

} // namespace labels
