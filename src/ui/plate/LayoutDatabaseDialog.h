#pragma once
// The layout template record dialog ("Layout - Vorlage"): customer, date,
// comments and the material of the job as the shop keeps them. OK writes them
// into the job; Cancel leaves the job as it was.
#include <QDialog>

#include "ui/plate/LayoutDatabaseLogic.h"
#include "ui/common/MaterialCatalogue.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class TLayoutDatabaseDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TLayoutDatabaseDialog(QWidget* parent = nullptr);
    ~TLayoutDatabaseDialog() override;

    LayoutDatabaseLogic logic;

    QLineEdit* CustomNameEdit;
    QLineEdit* DateEdit;
    QComboBox* MaterialTypeComboBox;
    QComboBox* MaterialColorComboBox;
    QLineEdit* SearchForMaterialCodeEdit;
    QPlainTextEdit* CommentMemo;
    QCheckBox* ShowCommentHintCheckBox;
    QLabel* MaterialSizeLabel;
    QLabel* MaterialCommentLabel;
    QLabel* LayoutCodeLabel;
    QLabel* LayoutCode2Label;
    QLabel* LightBarrierLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Loads the job into the dialog.
    void Show();
    void OKButtonClick();
    void Search();
    void ApplyLanguageTexts();

  protected:
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void showLogic();
    MaterialCatalogue catalogue_;
    QLabel* customerCaption_;
    QLabel* dateCaption_;
    QLabel* materialCaption_;
    QLabel* searchCaption_;
};

// Opens the dialog modally for the current job; true after OK.
bool showLayoutTemplateRecord(QWidget* parent);
// Opens it without waiting (after a job that asks for it has been opened).
void showLayoutTemplateRecordLater(QWidget* parent);

} // namespace ui
