#pragma once
// The properties of one machine of the list ("Maschineneigenschaften"): port,
// protocol, speeds, switches and the tool grid.
#include <QDialog>
#include <array>
#include <functional>

#include "settings/machines/MachinePropertyLogic.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TMachinePropertyDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TMachinePropertyDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Before showing: the job's unit and number format.
    std::function<void(settings::MachinePropertyLogic&)> prepare;
    // The machine whose list index (from 0) the caller set.
    int machine = 0;
    // Modal; true when OK stored the fields.
    bool Execute();

    settings::MachinePropertyLogic& logic() { return logic_; }
    void FillToolGrid();
    void EnablePortBoxes(bool enabled);
    // Column 2 opens the usage boxes over the cell below, column 3 the colour dialog.
    void selectToolCell(int row, int column);
    void OKButtonClick();

    QTabWidget* pages() const { return pages_; }
    QCheckBox* defaultCheck() const { return defaultCheck_; }
    QCheckBox* toolChangerCheck() const { return toolChangerCheck_; }
    QComboBox* portCombo() const { return portCombo_; }
    QComboBox* protocolCombo() const { return protocolCombo_; }
    QComboBox* baudCombo() const { return baudCombo_; }
    QCheckBox* sendToFileCheck() const { return sendToFileCheck_; }
    QCheckBox* networkCheck() const { return networkCheck_; }
    QLineEdit* zSizeEdit() const { return zSizeEdit_; }
    // The units after Z size, XY speed and Z speed.
    QLabel* unitLabel(int i) const { return unitLabels_[size_t(i)]; }
    QTableWidget* toolGrid() const { return toolGrid_; }
    QFrame* usagePanel() const { return usagePanel_; }
    QCheckBox* usageCheck(int bit) const { return usageChecks_[size_t(bit)]; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  private:
    void push();
    void pull();
    void usageClicked();
    std::array<QString, 3> usageCaptions() const;

    settings::MachinePropertyLogic logic_;
    bool settingUsage_ = false;
    int usageRow_ = -1;
    QTabWidget* pages_;
    QCheckBox* defaultCheck_;
    QLabel* portLabel_;
    QComboBox* portCombo_;
    QLabel* protocolLabel_;
    QComboBox* protocolCombo_;
    QLabel* baudLabel_;
    QComboBox* baudCombo_;
    QCheckBox* activeCheck_;
    QCheckBox* optimizeCheck_;
    QLabel* areaLabel_;
    QLabel* areaValue_;
    QLabel* zSizeLabel_;
    QLineEdit* zSizeEdit_;
    QLabel* xySpeedLabel_;
    QLineEdit* xySpeedEdit_;
    QLabel* zSpeedLabel_;
    QLineEdit* zSpeedEdit_;
    std::array<QLabel*, 3> unitLabels_{};
    QCheckBox* sendToFileCheck_;
    QCheckBox* networkCheck_;
    QCheckBox* autoFeederCheck_;
    QCheckBox* toolChangerCheck_;
    QCheckBox* useColorCheck_;
    QTableWidget* toolGrid_;
    QFrame* usagePanel_;
    std::array<QCheckBox*, 3> usageChecks_{};
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
