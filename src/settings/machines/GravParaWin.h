/*
 * Declares the parameter dialog as a thin layer of controls over one GravParaLogic object. The
 * owner sets prepare and afterOk, then shows the dialog; showing it calls FormShow(), which runs
 * prepare and loads the values. From then on the controls hold the latest input, and logic_
 * catches up each time a handler calls pull(). The public handlers and accessors allow the dialog
 * to be driven without mouse or keyboard.
 */
#pragma once
// The engraving parameters of the plate and the named material sets ("Parameter").
#include <QDialog>
#include <array>
#include <functional>

#include "settings/machines/GravParaLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;
class QTabWidget;

class TGravParaWin : public QDialog {
    Q_OBJECT
  public:
    explicit TGravParaWin(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Before showing: the job's unit and number format.
    std::function<void(settings::GravParaLogic&)> prepare;
    // After OK: repaint, refresh the options and the plate information.
    std::function<void()> afterOk;

    // Changes made through this reference are not visible until the next push, and a handler's
    // pull() overwrites those that have a control.
    settings::GravParaLogic& logic() { return logic_; }
    void FormShow();
    void OkButtonClick();
    void CancelButtonClick();
    void MatTypeComboChange(int item);
    void SaveParaButtonClick();
    void DeleteParaButtonClick();
    void UseSCheckBoxClick();
    void FieldExit(int field);
    void AnzDBDurchlEditExit();
    void OriginExit(bool y);
    void ViceExit(bool y);

    // Check boxes of the machine and G-code pages, in the order of the logic's flags.
    enum Check {
        // The order is used four times: for the array in flag(), for the text ids, for checks_,
        // and for the split into machine page (up to VertCondensing) and G-code page (from
        // Cooling).
        AutoZ,
        ViceCorr,
        RotaryUnit,
        InsideRing,
        EngraveBorder,
        BufferedMultiple,
        VertCondensing,
        Cooling,
        SprayCooling,
        SwarfRemoval,
        MoveXYFirst,
        kCheckCount
    };

    QComboBox* matTypeCombo() const { return matType_; }
    QLabel* useDefaultLabel() const { return useDefaultLabel_; }
    QLineEdit* fieldEdit(int field) const { return fields_[size_t(field)]; }
    QLineEdit* passesEdit() const { return passes_; }
    QComboBox* startPointCombo() const { return startPoint_; }
    QLineEdit* originEdit(bool y) const { return y ? yOrigin_ : xOrigin_; }
    QLineEdit* viceEdit(bool y) const { return y ? syPos_ : sxPos_; }
    QCheckBox* viceCheck() const { return useVice_; }
    QCheckBox* check(Check c) const { return checks_[size_t(c)]; }
    QLineEdit* spindleSpeedEdit() const { return spindle_; }
    QTabWidget* pages() const { return pages_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void push();
    void pushFields();
    void pull();
    void pushSets();
    void focusFailed(QWidget* field);
    bool* flag(Check c);

    settings::GravParaLogic logic_;
    // True while pushSets() refills the list; MatTypeComboChange() then does nothing.
    bool pushing_ = false;
    QLabel* matTypeLabel_;
    QComboBox* matType_;
    QToolButton* saveButton_;
    QToolButton* deleteButton_;
    QLabel* currentLabel_;
    QLabel* useDefaultLabel_;
    QTabWidget* pages_;
    // In tab order: engraving fields, cut-out fields, start position, machine, G-code.
    std::array<QWidget*, 5> pageWidgets_{};
    // Indexed by field number, not by row. Not each number is a field, so loops ask
    // GravPropLogic::isField() before they use an entry.
    std::array<QLineEdit*, settings::GravPropLogic::kFieldCount> fields_{};
    std::array<QLabel*, settings::GravPropLogic::kFieldCount> fieldLabels_{};
    std::array<QLabel*, settings::GravPropLogic::kFieldCount> unitLabels_{};
    QLabel* passesLabel_;
    QLineEdit* passes_;
    QLabel* startLabel_;
    QComboBox* startPoint_;
    QLabel* originLabel_;
    QLineEdit* xOrigin_;
    QLineEdit* yOrigin_;
    QLabel* viceLabel_;
    QCheckBox* useVice_;
    QLineEdit* sxPos_;
    QLineEdit* syPos_;
    // Units of X and Y origin, then of X and Y vice position.
    std::array<QLabel*, 4> lengthUnits_{};
    std::array<QCheckBox*, kCheckCount> checks_{};
    QLabel* radiusLabel_;
    QLineEdit* radius_;
    QLabel* radiusUnit_;
    QLabel* spindleLabel_;
    QLineEdit* spindle_;
    QLabel* coorLabel_;
    QComboBox* coor_;
    QLabel* tableHeightLabel_;
    QLineEdit* tableHeight_;
    QLabel* tableWidthLabel_;
    QLineEdit* tableWidth_;
    // Table height, table width, spindle speed; only the first two show the length unit.
    std::array<QLabel*, 3> tableUnits_{};
    QLabel* toolChangeLabel_;
    QComboBox* toolChange_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
