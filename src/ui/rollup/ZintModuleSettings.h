#pragma once
// "Eigenschaften Barcode": the libzint settings of one barcode object. The
// caller sets the object and runs EditBarcodeSettings; the dialog works on a
// copy and writes it into the object only on OK, so Cancel changes nothing.
#include <QDialog>
#include <functional>
#include <optional>

#include "ui/rollup/BarcodeSettingsLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQVObject;

class TZintModuleSettings : public QDialog {
    Q_OBJECT
  public:
    explicit TZintModuleSettings(QWidget* parent = nullptr);

    TQVObject* object = nullptr;

    // Shows the dialog for the object; true when OK wrote the settings into it.
    bool EditBarcodeSettings();
    // Runs the dialog modally; tests put their own in.
    std::function<bool(TZintModuleSettings&)> runModal;
    // The colour chooser of the ">>" buttons; nothing: the colour stays.
    std::function<std::optional<uint32_t>(uint32_t current)> chooseColour;

    // The controls from the object (the first part of EditBarcodeSettings).
    void Load();
    void ReadBarcodeSettings();
    void ShowBarcodeType();
    void BarcodeTypeComboBoxChange();
    // Checks the length edits, then writes the settings into the object; false keeps the dialog open.
    bool OKButtonClick();
    void CancelButtonClick();
    void ChangeFGButtonClick();
    void ChangeBGColorButtonClick();
    void ApplyLanguageTexts();

    const ui::BarcodeDialogValues& values() const { return values_; }
    uint32_t foreground() const { return foreground_; }
    uint32_t background() const { return background_; }

    QComboBox* BarcodeTypeComboBox;
    QLineEdit* BarCodePixelSizeEdit;
    QLineEdit* ModulWidthEdit;
    QCheckBox* CStandardCheck;
    QCheckBox* CGS1Check;
    QCheckBox* HIBCCheck;
    QCheckBox* CSubsetCCheck;
    QCheckBox* CMod43Check;
    QButtonGroup* OutputOptionRadioGroup;
    QFrame* FGColorPreview;
    QFrame* BGColorPreview;
    QPushButton* ChangeFGButton;
    QPushButton* ChangeBGColorButton;
    QCheckBox* ShowBarCodeTextCheck;
    QComboBox* FontComboBox;
    QLineEdit* FontSizeEdit;
    QGroupBox* ExtrasNoneGroupBox;
    QGroupBox* ExtrasQRCodeGroupBox;
    QRadioButton* QRSizeRadio;
    QRadioButton* QRLevelRadio;
    QComboBox* QRSizeComboBox;
    QComboBox* QRLevelComboBox;
    QGroupBox* ExtrasDatamatrixGroupBox;
    QComboBox* DataMatrixSizeComboBox;
    QGroupBox* ChecksumGroupBox;
    QCheckBox* CalcCheckSumCheckBox;
    QCheckBox* ViewCheckSumCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

  private:
    void showColours();
    ui::BarcodeChoice choice() const;

    ui::BarcodeDialogValues values_;
    uint32_t foreground_ = 0;
    uint32_t background_ = 0xFFFFFF;
    bool okPressed_ = false;
    std::vector<std::pair<QWidget*, uint32_t>> captions_;
};

// Program-wide: made at start, lives for the whole run.
extern TZintModuleSettings* ZintModuleSettings;
