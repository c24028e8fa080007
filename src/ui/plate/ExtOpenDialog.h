#pragma once
// The panels the open dialogs carry beside their file lists: the plate and
// layout dialog shows the selected file's information and preview, the
// symbol dialog the symbol's preview. Each is made for one showing of a
// chooser (FileChoice::panel).
#include <QWidget>
#include <memory>

#include "platform/PromptService.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

class TExtOpenDialog : public QWidget {
    Q_OBJECT
  public:
    explicit TExtOpenDialog(QWidget* parent = nullptr);

    void FormOpenDialogShow();
    void FormOpenDialogSelectionChange(const QString& path);
    void ShowPreviewCheckBoxClick();

    QLabel* CustomerLabel;
    QLabel* DateLabel;
    QLabel* MaterialLabel;
    QLabel* SizeLabel;
    QPlainTextEdit* CommentMemo;
    QLabel* PreviewImage;
    QCheckBox* ShowPreviewCheckBox;

  private:
    void showPicture(const QImage& picture);
    QString selected_;
};

class TSymbolOpenDialogForm : public QWidget {
    Q_OBJECT
  public:
    explicit TSymbolOpenDialogForm(QWidget* parent = nullptr);

    void SymbolOpenDialogSelectionChange(const QString& path);
    void ShowPreviewCheckBoxClick();

    QLabel* PreviewImage;
    QCheckBox* ShowPreviewCheckBox;

  private:
    QString selected_;
};

namespace ui {

// The caption and filter of the symbol choosers (language texts 21000, 21001).
QString symbolOpenCaption();
QString symbolFilter();
// A new panel for the plate and layout chooser, and one for the symbol chooser.
std::shared_ptr<platform::FileChoicePanel> jobFilePanel();
std::shared_ptr<platform::FileChoicePanel> symbolFilePanel();

} // namespace ui
