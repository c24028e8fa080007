#pragma once
// The serial job conversion window "Automatische Jobkonvertierung"; the
// rules live in AutoJobSerialLogic.
#include <QDialog>

#include "production/autojobs/AutoJobSerialLogic.h"
#include "language/FormTexts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace labels {

class TAutoJobSerialDlg : public QDialog {
  public:
    explicit TAutoJobSerialDlg(QWidget* parent = nullptr);
    ~TAutoJobSerialDlg() override;

    AutoJobSerialLogic& logic() { return *logic_; }
    // Sets every caption from the language texts; a live switch runs it again.
    void ApplyLanguageTexts();

    QTabWidget* PageControl1 = nullptr;
    QPushButton* CloseButton = nullptr;
    // "Daten empfangen"
    QPlainTextEdit* SerialStatusMemo = nullptr;
    QLabel* WaitForDataLabel = nullptr;
    QPushButton* SerialStatusClearButton = nullptr;
    QPushButton* SerialStatusSimulateButton = nullptr;
    QPushButton* SerialStatusSimulatePrintButton = nullptr;
    QPushButton* ReceiveDataButton = nullptr;
    QPushButton* StartSerialButton = nullptr;
    QPushButton* StopSerialButton = nullptr;
    // "Daten senden"
    QPlainTextEdit* TextSendMemo = nullptr;
    QPlainTextEdit* DataSendMemo = nullptr;
    QPushButton* PrintTestLabelButton = nullptr;
    QPushButton* PrintTextAreaButton = nullptr;
    QPushButton* OpsenComPortSendButton = nullptr;
    QPushButton* SaveOutPutButton = nullptr;
    QPushButton* ConvertButton = nullptr;
    // "Einstellungen"
    QComboBox* PortComboBox = nullptr;
    QComboBox* BaudRateComboBox = nullptr;
    QComboBox* DatabitsComboBox = nullptr;
    QComboBox* ParityComboBox = nullptr;
    QComboBox* HandShakeComboBox = nullptr;
    QComboBox* StopBitsComboBox = nullptr;
    QCheckBox* AutoJobStartCheckBox = nullptr;
    QPushButton* SaveDefaultButton = nullptr;
    // "Druckerfunktion"
    QLabel* SerialAktiveLabel = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPlainTextEdit* ResponseMemo = nullptr;
    QLineEdit* BCV1Edit = nullptr;
    QLineEdit* BCV2Edit = nullptr;
    QCheckBox* ExtStartCheckBox = nullptr;
    QPushButton* SendConfigButton = nullptr;
    QPushButton* FirmwareDownloadButton = nullptr;

    void SerialStatusSimulateButtonClick();
    void SerialStatusSimulatePrintButtonClick();
    void PrintTextAreaButtonClick();
    void SaveOutPutButtonClick();
    void ConvertButtonClick();
    void CloseButtonClick();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void copyPageIn();
    void copyPageOut();
    void showMemos();
    void showLabels();
    static QStringList linesOf(const QPlainTextEdit* memo);

    AutoJobSerialLogic* logic_ = nullptr;
    bool filling_ = false;
    language::FormTextList texts_;
};

// The language texts of the parity and handshake lists, which the auto-job
// window shows too.
void addSerialChoiceTexts(language::FormTextList& texts, QComboBox* parity, QComboBox* handshake);

// The window of the program, made at start; null until then.
extern TAutoJobSerialDlg* AutoJobSerialDlg;

} // namespace labels
