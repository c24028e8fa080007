#include "ui/options/LanguageChoice.h"

#include <QDate>
#include <QLocale>
#include <array>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "language/QtTranslations.h"
#include "model/QVJob.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/common/JobDefaults.h"

namespace ui {

namespace {

const LanguageButton kButtons[] = {
    {"BritainButton", u"&English", language::kEnglish, true},
    {"GermanyButton", u"&Deutsch", language::kGerman, true},
    {"NetherlandButton", u"&Nederlands", language::kDutch, true},
    {"PolishButton", u"Polski", language::kPolish, false},
    {"FranceButton", u"&Fran\u00E7ais", language::kFrench, false},
    {"ItalianButton", u"&Italiano", language::kItalian, true},
    {"SwedishButton", u"Svenska", language::kSwedish, true},
    {"DanishButton", u"Dansk", language::kDanish, true},
    {"SpainButton", u"E&spa\u00F1ol", -1, false},
    {"RadioButton2", u"English (USA)", -1, false},
};

constexpr uint32_t kTextOptionsMenu = 505;
constexpr uint32_t kTextSaveAsDefault = 506;
constexpr uint32_t kTextLanguageStored = 51090; // %1: the menu command that saves the options

// The five information lines a change of language writes, from the loaded message texts.
QStringList languageDefaultLines() {
    return {MessageText169, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), MessageText170,
            MessageText171, MessageText103};
}

// Every shape of default information lines a job may carry: the start's, and a cleared job's full and
// short ones.
std::array<QStringList, 3> defaultLineShapes() {
    return {languageDefaultLines(), model::standardJobInformation(true),
            model::standardJobInformation(false)};
}

} // namespace

std::span<const LanguageButton> languageButtons() {
    return kButtons;
}

QString languageDialogCaption(int index, const QString& current) {
    switch (index) {
    case language::kEnglish:
    case language::kDanish:
        return QStringLiteral("Language");
    case language::kGerman:
        return QStringLiteral("Sprache");
    case language::kDutch:
        return QStringLiteral("Taal");
    case language::kPolish:
        return QStringLiteral(u"j\u0119zyk/mowa");
    case language::kFrench:
        return QStringLiteral("Langue");
    case language::kItalian:
        return QStringLiteral("Lingua");
    case language::kSwedish:
        return QStringLiteral("Test");
    default:
        return current;
    }
}

TSpellLanguageType spellUiLanguage(int index) {
    switch (index) {
    case language::kGerman:
        return ltGerman;
    case language::kDutch:
        return ltDutch;
    case language::kPolish:
        return ltPolish;
    case language::kFrench:
        return ltFrench;
    case language::kSwedish:
        return ltSwedish;
    default:
        return ltEnglish;
    }
}

void applyLanguage(int index, TQVJob* job, const LanguageApplySteps& steps) {
    const QString untitled = MessageText90;
    // The defaults of the language being left, in each shape a job may carry them.
    const std::array<QStringList, 3> leftDefaults = defaultLineShapes();
    language::setLanguageIndex(index);
    LoadLanguageFiles();
    language::applyQtTranslations(index);
    if (steps.setDialogCaption && index >= 0 && index < language::kLanguageCount)
        steps.setDialogCaption(languageDialogCaption(index, QString()));
    if (steps.setSpellUiLanguage) steps.setSpellUiLanguage(spellUiLanguage(index));
    if (steps.recaptionForms) steps.recaptionForms();
    if (!job) return;
    // The lines below are the language's words for the same defaults: no edit of the plate.
    const bool saved = job->Saved();
    // A new plate takes the start's lines with their "new plate"; a plate that has a file keeps its shape.
    const bool isNew = job->FileName.isEmpty() || job->FileName == untitled;
    if (job->FileName == untitled) job->FileName = MessageText90;
    for (size_t i = 0; i < leftDefaults.size(); ++i)
        if (job->JobInformation == leftDefaults[i]) {
            job->JobInformation = isNew ? languageDefaultLines() : defaultLineShapes()[i];
            break;
        }
    if (saved) job->MarkSaved();
}

QString languageStoredNote() {
    // Names the menu command that saves the options, as the menu shows it.
    auto command = [](uint32_t id) { return language::withoutMnemonic(GetLanguageText(id)); };
    return GetLanguageText(kTextLanguageStored).arg(command(kTextOptionsMenu) + QStringLiteral(" > ") +
                                                     command(kTextSaveAsDefault));
}

int LanguageChoiceLogic::buttonToSelect() const {
    const int option = options_.Language;
    return option < language::kLanguageCount ? option : -1;
}

void LanguageChoiceLogic::accept(const std::array<bool, 8>& checked,
                                 const std::function<void()>& applyLanguage) {
    for (int i = 0; i < language::kLanguageCount; ++i)
        if (checked[size_t(i)]) {
            options_.Language = uint8_t(i);
            break;
        }
    if (applyLanguage) applyLanguage();
    double factor = 0.0;
    QString name, format;
    if (job_ && unitOfSystem(options_.MSystem, factor, name, format)) {
        job_->UnitFactor = factor;
        job_->UnitName = name;
        UnitFormat = format;
    }
}

} // namespace ui
