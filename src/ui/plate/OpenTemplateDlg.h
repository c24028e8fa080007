#pragma once
// "Matrix laden": lists the matrix templates of the template folder, applies
// a clicked one to the current job at once and shows its sheet. OK and
// Cancel only close; neither undoes the template taken.
#include <QDialog>

#include "language/FormTexts.h"

class QLabel;
class QListWidget;
class QPushButton;

class TOpenTemplateDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TOpenTemplateDlg(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();
    ~TOpenTemplateDlg() override;

    // Fills the list, shows the dialog modally; true when a template was chosen with OK.
    bool Execute();
    // The list from the template folder and the value labels at "---".
    void Prepare();
    void TemplateListBoxClick();
    void ShowTemplateInfo();
    void OKButtonClick();
    void CancelButtonClick();

    QString ChosenTemplate;
    QListWidget* TemplateListBox;
    QLabel* PageSizeLabel;
    QLabel* LabelSizeLabel;
    QLabel* MaterialTypeLabel;
    QLabel* MaterialColorLabel;
    QLabel* PrevTemplatePaintBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

  private:
    language::FormTextList texts_;
    void showGrey();
    QString folder() const;
};

extern TOpenTemplateDlg* OpenTemplateDlg;

namespace ui {
// File > Open > "Matrix öffnen": the dialog, then the information bars and a repaint.
void OpenTemplateFileMenuItemClick(QWidget* parent);
} // namespace ui
