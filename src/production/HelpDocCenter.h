#pragma once
// "Hilfe - Dokumentencenter": the PDF documents that ship in the program
// folder's "DOCS", one page at a time. The rules live in HelpDocCenterLogic.
#include <QDialog>
#include <functional>

#include "production/HelpDocCenterLogic.h"
#include "language/FormTexts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace labels {

class THelpDocCenter : public QDialog {
    Q_OBJECT
  public:
    // programFolder answers the folder that holds "DOCS" when the window is shown.
    explicit THelpDocCenter(std::function<QString()> programFolder, QWidget* parent = nullptr);

    HelpDocCenterLogic& logic() { return logic_; }
    void ApplyLanguageTexts();

    QComboBox* DirComboBox;
    QComboBox* DocComboBox;
    QPushButton* ShowDocButton;
    QPushButton* OpenWinPDFReaderButton;
    QPushButton* Button2;
    QPushButton* Button1;
    QToolButton* DecPageNoButton;
    QToolButton* IncPageNoButton;
    QLabel* NoOfPageLabel;
    QLineEdit* SetPageNoEdit;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QScrollArea* ScrollBox1;
    QLabel* PDFImage;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillCategories();
    void fillDocuments();
    void showPicture();
    void placePicture();

    HelpDocCenterLogic logic_;
    QWidget* canvas_;
    bool filling_ = false;
    language::FormTextList texts_;
};

} // namespace labels
