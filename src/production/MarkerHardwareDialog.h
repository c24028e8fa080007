#pragma once
// The marker hardware dialog (modeless, from the configuration manager), the
// calibration dialog it opens, and the print-quality dialog of the label
// setup. The rules live in MarkerHardwareLogic.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "devices/MarkerHardwareLogic.h"
#include "language/FormTexts.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace labels {
// A form's (text id, target) table.
using FormTextTable = std::vector<std::pair<uint32_t, std::function<void(const QString&)>>>;
void applyTextTable(const FormTextTable& table);
} // namespace labels

class TMarkerHardwareDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TMarkerHardwareDialog(TMarker& marker, QWidget* parent = nullptr);

    QComboBox* MarkerNameComboBox;
    QLineEdit* BackwardsCorrEdit;
    QTabWidget* Pages;
    QLineEdit* TransportSensorCorrEdit;
    QLineEdit* HeadDifferenceEdit;
    QLineEdit* CutterPositionEdit;
    QLineEdit* SpendPositionEdit;
    QLineEdit* TapeFixEdit;
    QLineEdit* WrapUnitPositionEdit;
    QLineEdit* AirTransportPositionEdit;
    QLineEdit* AirIntervalEdit;
    QLineEdit* WrapCloseStepsEdit;
    QLineEdit* WrapOpenStepsEdit;
    QLineEdit* AirTransportLengthEdit;
    QLineEdit* DiameterCorrEdit;
    QComboBox* PortComboBox;
    QWidget* SerialPanel;
    QComboBox* BaudComboBox;
    QWidget* NetworkPanel;
    std::array<QLineEdit*, 4> IPAdrEdit{};
    QTableWidget* DiameterGrid1;
    QTableWidget* DiameterGrid2;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* CalibrateButton;
    QPushButton* UpdateFirmwareButton;

    // Sets every caption from this form's texts; no design text survives.
    void ApplyLanguageTexts();
    labels::MarkerHardwareLogic& logic() { return logic_; }

    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();
    // Escape and the window manager's close take the Cancel way.
    void reject() override;
    // When set, runs instead of the firmware update (tests).
    std::function<void()> updateFirmware;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showGridHeadings();
    void toWidgets();
    void edited(QLineEdit* edit, labels::MarkerHardwareEdit which);
    void badNumber(QWidget* focus);

    labels::MarkerHardwareLogic logic_;
    labels::MarkerHardwareFields f_;
    labels::FormTextTable texts_;
    TMarker& marker_;
    bool filling_ = false;
};

class TMarkerCalibrateDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TMarkerCalibrateDialog(TMarker& marker, QWidget* parent = nullptr);
    labels::MarkerCalibrateLogic& logic() { return logic_; }
    // Sets every caption from the language texts; a live switch runs it again.
    void ApplyLanguageTexts();

    QRadioButton* HeadDifferenceRadio;
    QRadioButton* CutterPositionRadio;
    std::array<QPushButton*, 2> MinusButton{};
    std::array<QPushButton*, 2> PlusButton{};
    std::array<QPushButton*, 2> ConfirmButton{};
    QLabel* CurrentLabel;
    QLabel* StartLabel;

  private:
    void update();
    labels::MarkerCalibrateLogic logic_;
    language::FormTextList texts_;
    QString currentText_;
    QString startText_;
};

// Stores nothing: OK and Cancel only close it.
class TMarkerPrintSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TMarkerPrintSettingsDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

  private:
    language::FormTextList texts_;
};

namespace labels {

constexpr uint32_t kTextHardwareCaption = 32500;
constexpr uint32_t kTextGridNumber = 32522;
constexpr uint32_t kTextGridPosition = 32523;
// The letters of the left and right heat of a print-head side.
constexpr uint32_t kTextLeftSide = 55462;
constexpr uint32_t kTextRightSide = 55463;

// The one hardware dialog, made on first use and shown beside its opener.
void showMarkerHardware(QWidget* parent);
// Re-captions the marker dialogs that exist (the language change).
void applyMarkerDialogsLanguage();
// Closes and forgets them (the window goes).
void forgetMarkerDialogs();

} // namespace labels
