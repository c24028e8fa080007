/*
 * Declares dialogs that keep no table of their own: they report their work through tableChanged,
 * and whoever creates one must connect it to refresh the view. The accessors hand out the input
 * controls, which stay owned by the dialog, so code can fill them in before calling an action
 * directly.
 */
#pragma once
// The non-modal search-and-replace and separator clean-up tools of the text
// table; both act on the main text table and stay open after each action.
#include <QDialog>

#include "language/FormTexts.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ui {

class SearchReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SearchReplaceDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    QLineEdit* searchEdit() const { return search_; }
    QLineEdit* replaceEdit() const { return replace_; }
    QCheckBox* wholeCell() const { return whole_; }
    void searchForward() { search(true); }
    void searchBackward() { search(false); }
    void replaceAll();

  signals:
    // Also emitted after a successful search, not only after a replacement.
    void tableChanged();

  private:
    void search(bool forward);
    // Remembers which control shows which text, so ApplyLanguageTexts can set them again.
    language::FormTextList texts_;
    QLineEdit* search_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* whole_ = nullptr;
};

class CleanUpSeparatorDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CleanUpSeparatorDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    QComboBox* separatorChoice() const { return choice_; }
    QLineEdit* separatorEdit() const { return separator_; }
    QCheckBox* trimSpaces() const { return trim_; }
    void cleanUp();

  signals:
    void tableChanged();

  private:
    QComboBox* choice_ = nullptr;
    QLineEdit* separator_ = nullptr;
    QCheckBox* trim_ = nullptr;
    language::FormTextList texts_;
};

} // namespace ui
