#pragma once
// The run-time and price window: estimates how long the machine needs for
// the current job and what it costs (machine time, tool changes, material).
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TGroupLabel;

class TRunTimeWin : public QDialog {
    Q_OBJECT
  public:
    explicit TRunTimeWin(QWidget* parent = nullptr);

    TGroupLabel* GroupLabel1; // "Laufzeit"
    TGroupLabel* GroupLabel2; // "Preis"
    QLabel* Label1;           // travel speed
    QLineEdit* Edit4;
    QLabel* Label2; // "mm/s"
    QPushButton* CalculateButton;
    QLabel* Label3; // run time caption
    QLabel* Label4;
    QLabel* Label5; // tool changes caption
    QLabel* Label7;
    QLineEdit* Edit1;
    QLabel* Label8; // "DM/Std. x Laufzeit"
    QLineEdit* Edit2;
    QLabel* Label9; // "DM/Wechsel x Anzahl"
    QLineEdit* Edit3;
    QLabel* Label10; // material
    QLabel* Label11; // total caption
    QLabel* Label12;
    QPushButton* CloseButton;

    // Loads the prices, resets the results and shows the window modally.
    bool Execute();
    // Fills the edits and results as Execute does, without showing the window.
    void Prepare();
    // The estimate, then the price; false (labels kept) after a message.
    bool CalculateButtonClick();
    bool UpdatePrice();
    void ApplyLanguageTexts();

  private:
    std::optional<double> number(QLineEdit* edit);
    double hours_ = 0.0;
};

namespace ui {
void showRunTimeWin(QWidget* parent);
}
