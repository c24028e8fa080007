#pragma once
// The printer-script editor ("Editor - Druckersprache"): the script memo beside
// a row of pages, the first of which offers every command of the catalogue
// "SYSTEM\KT2_Script.ini" with its parameter panel. One window for the run,
// shown without blocking.
#include <QDialog>
#include <functional>
#include <vector>

#include "devices/ScriptBuilders.h"
#include "devices/ScriptCatalogue.h"
#include "language/FormTexts.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class TPrinterScriptEditorDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TPrinterScriptEditorDlg(QWidget* parent = nullptr);
    ~TPrinterScriptEditorDlg() override;
    // The editor's texts and those of its pages.
    void ApplyLanguageTexts();

    // The script; it keeps its text for the run.
    QPlainTextEdit* PrintDataMemo = nullptr;
    // The pages beside the memo; "Editor" is the first.
    QTabWidget* pageTabs() const { return pages_; }
    // Run at each showing, after the tree was rebuilt (the other pages reload here).
    std::vector<std::function<void()>> showHooks;

    // Page "Editor".
    QTreeWidget* CMDTree = nullptr;
    QLabel* CommentLabel = nullptr;
    QPushButton* CopyCMDToScriptMemoButton = nullptr; // "<<< Befehl übernehmen"
    // Text-field layout.
    QWidget* FontPanel = nullptr;
    QComboBox* FontSet_ComboBox = nullptr;
    QComboBox* FontType_ComboBox = nullptr;
    QLineEdit* Index_Edit = nullptr;
    QLabel* IndexDimLabel = nullptr;
    QTableWidget* Option_Edit_Grid = nullptr; // title, value, unit
    // Chain.
    QWidget* ChainPanel = nullptr;
    QLineEdit* ChainIndex_Edit = nullptr;
    QLineEdit* ChainElement_Edit = nullptr;
    QLineEdit* ChainFixText_Edit = nullptr;
    QLineEdit* Chain_Edit = nullptr;
    QPushButton* Add_ChainVarElement_Button = nullptr;
    QPushButton* Add_ChainFixElement_Button = nullptr;
    QToolButton* SpeedButton4 = nullptr; // clears the chain
    // Counter.
    QWidget* CounterPanel = nullptr;
    QComboBox* CType_ComboBox = nullptr;
    QLineEdit* Counter_Index_Edit = nullptr;
    QLabel* CounterIndexDimLabel = nullptr;
    QTableWidget* COption_Edit_Grid = nullptr;
    // Text-block value.
    QWidget* TextBlockPanel = nullptr;
    QComboBox* TextBlock_ComboBox = nullptr;
    QLabel* ValueTitleLabel = nullptr;
    QLineEdit* Value_Edit = nullptr;
    QLabel* ValueDimLabel = nullptr;
    // Two fields.
    QWidget* FieldsPanel = nullptr;
    QLabel* Option1TitleLabel = nullptr;
    QLineEdit* Option1_Edit = nullptr;
    QLabel* Option1DimLabel = nullptr;
    QLabel* Option2TitleLabel = nullptr;
    QLineEdit* Option2_Edit = nullptr;
    QLabel* Option2DimLabel = nullptr;
    // Device command.
    QWidget* NumberPanel = nullptr;
    QLabel* NumberTitleLabel = nullptr;
    QLineEdit* Number_Edit = nullptr;
    QLabel* NumberDimLabel = nullptr;
    QWidget* ChoicePanel = nullptr;
    QLabel* ChoiceTitleLabel = nullptr;
    QComboBox* Choice_ComboBox = nullptr;
    QWidget* PortPanel = nullptr;
    QLabel* PortTitleLabel = nullptr;
    QComboBox* PortFunction_ComboBox = nullptr;
    QComboBox* PortNo_ComboBox = nullptr;

    // The pop-up list of an option cell, and the reference-point buttons.
    QFrame* OptionPopup = nullptr;
    QListWidget* PopupList = nullptr;
    QWidget* RefPointPanel = nullptr;

    // Beside the pages.
    QPushButton* Button1 = nullptr; // "Schließen"
    // The row below the memo that holds its line buttons.
    QHBoxLayout* memoButtonRow() const { return memoButtons_; }

    void ShowCommandParameters();
    void CopyCommandToScript();
    // Opens the pop-up list of an option cell (grid is Option_Edit_Grid or COption_Edit_Grid).
    void openOptionPopup(QTableWidget* grid, int row);
    // A choice in the open pop-up list: written into its cell, then the list hides.
    void chooseOptionPopupItem(int index);
    const labels::ScriptCatalogue& catalogue() const { return catalogue_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildEditorPage(QWidget* page);
    void rebuildTree();
    void hidePanels();
    void fillOptionGrid(QTableWidget* grid, const std::vector<labels::ScriptOption>& options);
    std::vector<labels::ScriptOption> gridOptions(const QTableWidget* grid) const;
    void setGridValue(QTableWidget* grid, int row, const QString& value);
    labels::ScriptPanelState panelState() const;
    void hideOptionPopup();

    QTabWidget* pages_ = nullptr;
    language::FormTextList texts_;
    std::vector<std::function<void()>> pageTexts_;
    QHBoxLayout* memoButtons_ = nullptr;
    labels::ScriptCatalogue catalogue_;
    bool selecting_ = false;
    QString template_;
    QString setTemplate_;
    QStringList sCodes_, pCodes_;
    std::vector<labels::ScriptOption> fontOptions_, counterOptions_; // keys and titles as read
    QTableWidget* popupGrid_ = nullptr;
    int popupRow_ = -1;
    QString popupKey_;
    labels::OptionChoices popupChoices_;
};

// The one window of the run, made at program start.
extern TPrinterScriptEditorDlg* PrinterScriptEditorDlg;
void createPrinterScriptEditor(QWidget* mainWindow);
// Makes it at its first opening.
void ensurePrinterScriptEditor(QWidget* mainWindow);

} // namespace ui
