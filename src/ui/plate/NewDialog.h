#pragma once
// "Neues Schild erstellen ...": the start page through which work begins.
// Made once with the main window; shown at start as the options say and by
// File > New. Its rules live in NewDialogLogic.
#include <QDialog>
#include <array>
#include <functional>

#include "language/FormTexts.h"
#include "ui/plate/NewDialogLogic.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

class TNewDialog : public QDialog, private ui::NewDialogHost {
    Q_OBJECT
  public:
    explicit TNewDialog(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();
    ~TNewDialog() override;

    ui::NewDialogLogic& logic() { return logic_; }
    // Shows the page modally.
    void ShowModal();
    // Shows or hides the commands whose partners (wizard, record dialog) are there.
    void updateCommands();

    QToolButton* SpeedButton1; // empty plate
    QToolButton* SpeedButton2; // layout wizard
    QToolButton* SpeedButton3; // open a plate
    QToolButton* SpeedButton4; // open a layout
    QToolButton* SpeedButton7; // matrix template
    QToolButton* SpeedButton6; // job transfer
    QToolButton* SpeedButton5; // "Quick-Layout": never shown
    QLabel* WelcomeLabel;
    QCheckBox* ShowStart;
    QPushButton* CloseButton;

    // The window manager's close: as "Schließen".
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    language::FormTextList texts_;
    // NewDialogHost
    void closePage() override;
    bool saveJob() override;
    void openJob() override;
    void repaint() override;
    void updatePlateInfo() override;
    void setWaitCursor(bool on) override;
    void plateSettings() override;
    bool layoutWizardAvailable() const override;
    void layoutWizard(bool newPlate) override;
    void templateDialog() override;
    void jobTransferWindow() override;

    void run(void (ui::NewDialogLogic::*command)());
    ui::NewDialogLogic logic_{*this};
    std::array<QWidget*, 6> rows_{};
};

extern TNewDialog* NewDialog;

namespace ui {
// File > New: the start page, modal. Tests replace how it is run.
void showStartPage();
using StartPageRunner = std::function<void(TNewDialog&)>;
StartPageRunner setStartPageRunner(StartPageRunner runner);
} // namespace ui
