#pragma once
// The DXF spool manager window and the small status window shown while it
// waits for the machine's verdict.
#include <QDialog>
#include <optional>

#include "language/FormTexts.h"
#include "ui/spool/DxfSpoolLogic.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QCheckBox;
class QPushButton;

namespace platform {
class TSerial;
}

namespace ui {

// The machine's verdict: two bytes on the spool port, the second one counts.
// The status window's Cancel ends the wait; a port that does not open is reported.
std::optional<char> WaitForMachineReply(platform::TSerial& port, QWidget* parent);

class TSpoolmanager : public QDialog {
  public:
    explicit TSpoolmanager(QWidget* parent = nullptr);
    ~TSpoolmanager() override;
    void ApplyLanguageTexts();

    // Shows the window with the folder read afresh.
    void showManager();
    DxfSpoolLogic& logic() { return logic_; }
    platform::TSerial& port() { return *Seriell; }

    QListWidget* DXFListe = nullptr;
    QLabel* Vorschau = nullptr;
    QPushButton* Button4 = nullptr; // "Aus&wahl"
    QPushButton* Button3 = nullptr; // "Gravur &Starten"
    QPushButton* Button2 = nullptr; // "A&ktualisieren"
    QPushButton* Button1 = nullptr; // "&Abbruch"
    QPushButton* Rot_90 = nullptr;
    QPushButton* Rot_180 = nullptr;
    QPushButton* HCenter = nullptr;
    QPushButton* VCenter = nullptr;
    QPushButton* X_Dec = nullptr;
    QPushButton* X_Inc = nullptr;
    QPushButton* Y_Dec = nullptr;
    QPushButton* Y_Inc = nullptr;
    QLineEdit* PosXEdit = nullptr;
    QLineEdit* PosYEdit = nullptr;
    QRadioButton* Klischee250 = nullptr;
    QRadioButton* Klischee100 = nullptr;
    QCheckBox* CheckBox1 = nullptr;

  private:
    void refreshView();
    void drawPreview();

    platform::TSerial* Seriell = nullptr;
    DxfSpoolLogic logic_;
    language::FormTextList texts_;
};

// The one manager of the main window, made on first use.
TSpoolmanager& spoolManager(QWidget* parent = nullptr);

} // namespace ui
