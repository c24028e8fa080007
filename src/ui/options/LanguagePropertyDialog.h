#pragma once
// The language dialog, and ApplyLanguage, which makes the chosen language
// effective at once: the files reopened, every form re-captioned.
#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class TLanguagePropertyDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TLanguagePropertyDialog(QWidget* parent = nullptr);

    // Shows the dialog with the button of the option LANGUAGE; true after OK,
    // which sets the option, applies the language and sets the job's unit.
    bool SelectLanguage();
    // The form's own text: the caption of its page.
    void ApplyLanguageTexts();

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet1 = nullptr;
    // English, German, Dutch, Polish, French, Italian, Swedish, Danish, Spain, English (USA).
    std::array<QRadioButton*, 10> Buttons{};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

  protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

extern TLanguagePropertyDialog* LanguagePropertyDialog;

// Makes the option LANGUAGE effective: reloads the language files, sets the
// language dialog's caption and the spell checkers' language, runs every
// form's routine in the fixed order, and refreshes the current job's
// language-dependent name and information lines.
void ApplyLanguage();
