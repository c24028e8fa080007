#pragma once
// The "KT2" tab of the print panel: printing on the KT label printer, its
// test window and settings form, raw file transfer, and the light-barrier
// panel whose rules live in KT2PanelLogic.
#include <QWidget>
#include <functional>

#include "language/FormTexts.h"
#include "ui/output/KT2PanelLogic.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class TKT2Panel : public QWidget {
    Q_OBJECT
  public:
    explicit TKT2Panel(QWidget* parent = nullptr);

    QPushButton* KT_Print_Button;
    QPushButton* KT_Test_Button;
    QPushButton* Button5; // "Einstellungen"
    QPushButton* SendFileToPrinterButton;
    QRadioButton* UseINILBValueRadioButton;
    QRadioButton* UseManualLBValueRadioButton;
    QLineEdit* LightBarrierEdit;
    QLabel* LB_IniValueLabel;
    QPushButton* KT2TestPageButton;
    QPushButton* KT2InitLabelButton;
    QPushButton* SetLighBarrierValueButton;
    QPushButton* Button4; // ">"

    // The main window's raw file transfer and its repaint.
    std::function<void()> sendFile;
    std::function<void()> repaint;

    LightBarrierChoice choice() const;
    // The material's recommendation in the label, "(---)" for none.
    void showMaterialValue();

    void KT_Print_ButtonClick();
    void SetLighBarrierValueButtonClick();
    void Button4Click();
    // Captions the page in the current language; the main window's routine runs it.
    void ApplyLanguageTexts() { texts_.apply(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    language::FormTextList texts_;
};

} // namespace ui
