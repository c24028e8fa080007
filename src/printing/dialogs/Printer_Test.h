#pragma once
// "Drucker Systeminfo": the selected printer's page metrics for the user.
#include <QDialog>
#include <array>

#include "language/FormTexts.h"

class QLabel;
class QPushButton;

class TPrinter_Test : public QDialog {
    Q_OBJECT
    // First, so that the buttons made in the initialisers find it.
    language::FormTextList texts_;

  public:
    explicit TPrinter_Test(QWidget* parent = nullptr);
    ~TPrinter_Test() override;
    void ApplyLanguageTexts();

    // Label1 to Label26 (index 0 is unused).
    std::array<QLabel*, 27> Label{};
    QPushButton* Button1; // "Übertragen"
    QPushButton* Abbruch; // "Ende"
    QPushButton* Button2; // "Aktualisieren"
    // Set from showing until "Ende": every measurement then rewrites Label1 to Label10.
    bool ShowMetrics = false;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void AbbruchClick();
    void RefreshPrinterInfo();
    // Escape and the window manager's close: as "Ende".
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
};
