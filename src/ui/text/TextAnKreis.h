#pragma once
// The dialog "Text an Kreis" and the Modify command that opens it on the one
// selected text block.
#include <QDialog>
#include <array>

#include "ui/text/TextAnKreisLogic.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TTextAnKreis : public QDialog {
    Q_OBJECT
  public:
    explicit TTextAnKreis(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Prepares the fields for the block; OK then applies them to it.
    void FormShow(TQVObject* block, double unitFactor, const QString& unitName, const QString& unitFormat);
    ui::TextAnKreisLogic& logic() { return logic_; }
    ui::TextAnKreisLogic::Host host;

    void OkButtonClick();
    void CancelButtonClick() { reject(); }

    QToolButton *ObenButton, *RechtsButton, *UntenButton, *LinksButton;
    QCheckBox* SpiegelCheckBox;
    QLineEdit *TempEdit, *BHoeheEdit;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showPlacement(int placement);
    void push();

    ui::TextAnKreisLogic logic_;
    TQVObject* block_ = nullptr;
    bool filling_ = false;
    std::array<QLabel*, 4> images_{}; // top, right, bottom, left
    QLabel *TempLabel, *BHoehe, *massLab1, *MassLab2;
    QPushButton *OkButton, *CancelButton;
};

extern TTextAnKreis* TextAnKreis;
