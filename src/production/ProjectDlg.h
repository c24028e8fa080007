#pragma once
// The project sheet "Projekt": one window for the whole run, so its fields
// keep what the user typed between openings. The rules live in ProjectSheet
// and ProjectExport.
#include <QDialog>
#include <QHash>
#include <functional>

#include "production/ProjectSheet.h"
#include "language/FormTexts.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TProjectDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TProjectDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Fills the layout, material and tool fields from the current job and shows the sheet modally.
    void ShowProject();
    // The same without showing it (the window's tests and screenshots).
    void PrepareProject();

    void LoadProjectButtonClick();
    void SaveProjectButtonClick();
    void SearchTool1ButtonClick();
    void SearchTool2ButtonClick();
    void ExportButtonClick();
    void DimensionButtonClick();

    // "Zeichnung drucken" opens the dimensioning dialog through this action;
    // the button stays disabled while none is set.
    void setDimensionAction(std::function<void()> action);

    labels::ProjectSheet& sheet() { return sheet_; }
    QLineEdit* edit(const QString& name) const { return edits_.value(name); }

    QTabWidget* PageControl = nullptr;
    QLabel* ProjectNameLabel = nullptr;
    QLabel* Tool1Label = nullptr;
    QLabel* Tool2Label = nullptr;
    QRadioButton* RectRadioButton = nullptr;
    QRadioButton* ElliRadioButton = nullptr;
    QPlainTextEdit* ToolRemarksMemo = nullptr;
    QPlainTextEdit* PrintRemarkMemo = nullptr;
    QPushButton* SearchTool1Button = nullptr;
    QPushButton* SearchTool2Button = nullptr;
    QPushButton* LoadProjectButton = nullptr;
    QPushButton* SaveProjectButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* DimensionButton = nullptr;
    QPushButton* OKButton = nullptr;

  private:
    QWidget* buildProjectTab();
    QWidget* buildLayoutTab();
    QWidget* buildMaterialTab();
    QWidget* buildToolsTab();
    QWidget* buildPrintTab();
    QWidget* buildCalcTab();
    QLineEdit* makeEdit(const char* name);
    void searchTool(int tool);
    // The sheet's texts into the fields, and back.
    void showSheet();
    void takeSheet();

    labels::ProjectSheet sheet_;
    QHash<QString, QLineEdit*> edits_;
    std::function<void()> dimensionAction_;
    language::FormTextList texts_;
};
