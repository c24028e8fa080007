#pragma once
// The serial settings of the GGIS protocol: handshake and parity.
#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

class TGGISPropertyDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TGGISPropertyDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    // Modal; on OK the checked buttons reach the options.
    bool Execute();
    void showValues(int handshake, int parity);
    void OKButtonClick();

    QRadioButton* handshakeButton(int i) const { return handshake_[size_t(i)]; }
    QRadioButton* parityButton(int i) const { return parity_[size_t(i)]; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  private:
    QGroupBox* handshakeGroup_;
    QGroupBox* parityGroup_;
    std::array<QRadioButton*, 2> handshake_{};
    std::array<QRadioButton*, 3> parity_{};
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
