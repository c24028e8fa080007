#pragma once
// The rules of the language dialog and of making a language effective: which
// button the dialog opens with, what OK sets, and what a change of language
// does to the current job. No widget is needed.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <span>

#include "platform/SpellCheckerUi.h"

class TQVJob;
class TProgramOption;

namespace ui {

// One radio button of the dialog; its caption is the same in every language.
struct LanguageButton {
    const char* name;
    const char16_t* caption;
    int language; // the language index it chooses; -1 for none
    bool enabled;
};
// The ten buttons in the dialog's order.
std::span<const LanguageButton> languageButtons();

// The dialog caption of a language index; current for an index above 7.
QString languageDialogCaption(int index, const QString& current);
// The language of the spell checkers' own dialogs.
TSpellLanguageType spellUiLanguage(int index);

// What ApplyLanguage does besides looking texts up, installed by the window layer.
struct LanguageApplySteps {
    std::function<void(const QString&)> setDialogCaption;
    std::function<void(TSpellLanguageType)> setSpellUiLanguage;
    // Every form's routine in the fixed order, LoadMessageTexts at its place.
    std::function<void()> recaptionForms;
};

// Makes the language index effective: reloads the files, re-captions every
// form and renames an untitled job. The job's information lines take the new
// language's defaults only while they still hold the defaults of the language
// left: lines the user typed stay.
void applyLanguage(int index, TQVJob* job, const LanguageApplySteps& steps);

// The one line OK shows after a change of language: the language holds at once
// but reaches the main INI only when the options are next saved.
QString languageStoredNote();

// The language dialog's rules.
class LanguageChoiceLogic {
  public:
    LanguageChoiceLogic(TProgramOption& options, TQVJob* job) : options_(options), job_(job) {}

    // The language index whose button the dialog opens with; -1 selects none.
    int buttonToSelect() const;
    // OK with the buttons English to Danish checked as given: the first checked
    // one in index order sets LANGUAGE (none keeps it), the language is applied,
    // and the job's unit follows MSYSTEM.
    void accept(const std::array<bool, 8>& checked, const std::function<void()>& applyLanguage);

  private:
    TProgramOption& options_;
    TQVJob* job_;
};

} // namespace ui
