#pragma once
// The global counter settings ("Einstellungen Globaler Zähler"), shown
// without blocking the main window. The rules live in GlobalCounterPropLogic.
#include <QDialog>
#include <memory>

#include "language/FormTexts.h"
#include "texttable/dialogs/GlobalCounterPropLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TGlobalCounterPropDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TGlobalCounterPropDlg(std::unique_ptr<texttable::GlobalCounterPropLogic> logic,
                                   QWidget* parent = nullptr);
    ~TGlobalCounterPropDlg() override;
    void ApplyLanguageTexts();

    QComboBox* GlobalCounterListBox;
    QLabel* CounterLabel;
    QLabel* NoOfDigitsLabel;
    QLabel* FormatedCounterLabel;
    QPushButton* RefreshButton;
    QLineEdit* NewCounterEdit;
    QLineEdit* NewDigitsEdit;
    QCheckBox* CountCopyCheckBox;
    QLineEdit* CounterNameEdit;
    QLabel* CounterDirLabel;
    QPushButton* ChangeCounterDirButton;
    QPushButton* ChangeCounterButton;
    QLineEdit* PasswordEdit;
    QLineEdit* NewPasswordEdit;
    QPushButton* ChangePasswordButton;
    QPushButton* OkButton;

    void FormShow();
    texttable::GlobalCounterPropLogic& Logic() { return *logic_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void pull();
    void push();
    template <typename Step> void step(Step s) {
        pull();
        s();
        push();
    }
    std::unique_ptr<texttable::GlobalCounterPropLogic> logic_;
    language::FormTextList texts_;
};

namespace texttable {
// The main window's "Globaler Zähler": the one dialog of the run, on the
// program options' counters.
void showGlobalCounterDialog(QWidget* parent);
} // namespace texttable
