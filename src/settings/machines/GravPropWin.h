/*
 * Declares the dialog that shows and edits the engraving properties of the selected objects on
 * four tab pages. The window holds the controls, while an embedded GravPropLogic holds the values
 * and rules. Values go from the logic to the controls through push and return through pull, around
 * each check and on OK. The caller may set the function members; prepare must be set before the
 * dialog is shown, because FormShow calls it.
 */
#pragma once
// The engraving properties of the selected objects ("Gravureigenschaften").
#include <QDialog>
#include <array>
#include <functional>

#include "settings/machines/GravPropLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TGravPropWin : public QDialog {
    Q_OBJECT
  public:
    explicit TGravPropWin(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Before showing: the job's unit and number format.
    std::function<void(settings::GravPropLogic&)> prepare;
    // After OK changed the selection: repaint and refresh the object info.
    std::function<void()> afterOk;
    // The colour picker; false when cancelled. Colours as stored (0x00BBGGRR).
    std::function<bool(uint32_t&)> chooseColor;

    // Changes made here reach the controls only with the next push, and a pull overwrites
    // everything but the colours and the job and machine settings.
    settings::GravPropLogic& logic() { return logic_; }
    // Reloads logic and controls from CurrentSelection and drops unsaved input; showEvent calls
    // it.
    void FormShow();
    void OkButtonClick();
    void CancelButtonClick();
    void TypeRadioButtonClick(int type);
    void ChangeFillColorButtonClick();
    void ChangeBorderColorButtonClick();
    void FieldExit(int field);
    void AnzDBDurchlEditExit();

    QRadioButton* typeRadio(int type) const { return typeRadios_[size_t(type)]; }
    // Expects 1 to 9; anchor 5, the centre of the grid, is array entry 4.
    QRadioButton* anchorRadio(int anchor) const { return anchorRadios_[size_t(anchor - 1)]; }
    // Expects a number that passes GravPropLogic::isField; entry 6 stays null.
    QLineEdit* fieldEdit(int field) const { return fields_[size_t(field)]; }
    QLineEdit* passesEdit() const { return passes_; }
    QComboBox* fillCombo() const { return fillCombo_; }
    QCheckBox* useFillColorCheck() const { return useFillColor_; }
    QCheckBox* useBorderColorCheck() const { return useBorderColor_; }
    QTabWidget* pages() const { return pages_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void push();
    void pushFields();
    void pull();
    void pushColors();

    settings::GravPropLogic logic_;
    QTabWidget* pages_;
    // In tab order: object, engraving, cut-out, tool path.
    std::array<QWidget*, 4> pageWidgets_{};
    std::array<QRadioButton*, 4> typeRadios_{};
    std::array<QRadioButton*, 9> anchorRadios_{};
    QLabel* typeGroupLabel_;
    QLabel* anchorGroupLabel_;
    QLabel* colorGroupLabel_;
    QCheckBox* useFillColor_;
    QCheckBox* useBorderColor_;
    QLabel* fillColorLabel_;
    QLabel* borderColorLabel_;
    QLabel* fillColorPreview_;
    QLabel* borderColorPreview_;
    QPushButton* changeFillColor_;
    QPushButton* changeBorderColor_;
    // Indexed by field number like the logic's fields, as are the two label arrays below.
    std::array<QLineEdit*, settings::GravPropLogic::kFieldCount> fields_{};
    std::array<QLabel*, settings::GravPropLogic::kFieldCount> fieldLabels_{};
    std::array<QLabel*, settings::GravPropLogic::kFieldCount> unitLabels_{};
    QLabel* passesLabel_;
    QLineEdit* passes_;
    QLabel* correctionLabel_;
    std::array<QRadioButton*, 3> correctionRadios_{};
    QLabel* directionLabel_;
    std::array<QRadioButton*, 2> directionRadios_{};
    QLabel* fillLabel_;
    QComboBox* fillCombo_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
