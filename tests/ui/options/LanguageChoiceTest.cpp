/*
 * Runs the OK step of the language dialog without the dialog: a button array goes into
 * LanguageChoiceLogic, which stores the option and then calls back into applyLanguage with
 * recording steps. The tests then compare the option, the language index, the job's unit, file
 * name and information lines, and the recorded steps. They share global state, namely the program
 * folder, the loaded texts and UnitFormat, so the fixture sets all of it up and puts it back or
 * clears it afterwards.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLocale>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"
#include "ui/options/LanguageChoice.h"

namespace {

// German and English files holding the texts a change of language touches.
class LanguageChoiceTest : public testing::Test {
  protected:
    // The order matters: the folder is set and both INI files are written before the loads, which
    // read German because the index is set just ahead of them. Option, index and job then agree on
    // German, with the job still carrying the untitled name of entry 90.
    void SetUp() override {
        savedFolder_ = platform::programFolder();
        const QString folder = testsupport::makeTempFolder(QStringLiteral("choice"));
        platform::setProgramFolder(folder);
        write(folder + QStringLiteral("/GERMAN.INI"),
              QStringLiteral(u"[GEN]\n55=mm\n56=cm\n57=Zoll\n90=Unbenannt.bxf\n103=neues Schild\n"
                             u"169=keine Angaben\n170=Normal\n171=0,- \u20AC\n"));
        write(folder + QStringLiteral("/ENGLISH.INI"),
              QStringLiteral(u"[GEN]\n55=mm\n56=cm\n57=inch\n90=Untitled.bxf\n103=new plate\n"
                             u"169=not given\n170=Standard\n171=0.00\n"));
        language::resetLanguageService();
        language::resetMessageTexts();
        language::setLanguageIndex(language::kGerman);
        LoadLanguageFiles();
        LoadMessageTexts();
        options_.Language = language::kGerman;
        job_.FileName = QStringLiteral("Unbenannt.bxf");
        job_.UnitFactor = 100.0;
        job_.UnitName = QStringLiteral("mm");
        UnitFormat = QStringLiteral("0.00");
    }
    void TearDown() override {
        platform::setProgramFolder(savedFolder_);
        language::resetLanguageService();
        language::resetMessageTexts();
        UnitFormat.clear();
    }
    // The assertion needs a void function, and when it fails it leaves only this helper; SetUp
    // carries on with the file missing.
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // The array has one flag for each button that stands for a language; -1 leaves all of them
    // false, which is OK with nothing checked.
    static std::array<bool, 8> only(int index) {
        std::array<bool, 8> checked{};
        if (index >= 0) checked[size_t(index)] = true;
        return checked;
    }
    // OK on the dialog with that button checked, with the steps of ApplyLanguage recorded.
    void confirm(int button) {
        ui::LanguageApplySteps steps;
        steps.setDialogCaption = [this](const QString& c) { caption_ = c; };
        steps.setSpellUiLanguage = [this](TSpellLanguageType l) { spell_ = l; };
        // Besides counting, this step loads the message texts again, so globals such as
        // MessageText90 are filled for the language in force at that moment.
        steps.recaptionForms = [this] {
            ++recaptions_;
            LoadMessageTexts();
        };
        ui::LanguageChoiceLogic logic(options_, &job_);
        // The callback reads options_.Language when it is called, not when it is built, so it
        // passes on the language that accept has just stored.
        logic.accept(only(button), [&] { ui::applyLanguage(options_.Language, &job_, steps); });
    }
    // The second line is today's date in the short format of the default locale, so the expected
    // lists are put together at run time instead of being constants.
    static QStringList defaultLines(const QString& none, const QString& normal, const QString& price,
                                    const QString& plate) {
        return {none, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), normal, price, plate};
    }

    TProgramOption options_;
    TQVJob job_;
    QString caption_ = QStringLiteral("unset");
    // No case expects French, so a spelling step that never ran would show up.
    TSpellLanguageType spell_ = ltFrench;
    int recaptions_ = 0;
    QString savedFolder_;
};

// One pass through the dialog: the option before, the button it opens with, the button checked at
// OK, and what must hold afterwards.
struct ChoiceCase {
    const char* name;
    int option;     // LANGUAGE before the dialog
    int openButton; // the button the dialog opens with (-1 none)
    int checked;    // the button checked at OK (-1 none)
    int language;   // LANGUAGE afterwards
    const char16_t* caption;
    TSpellLanguageType spell;
};

TEST_F(LanguageChoiceTest, OkSetsTheLanguageAndAppliesItsSettings) {
    const ChoiceCase cases[] = {
        // Polish is reached through the option only: its disabled button opens selected and stays.
        {"polish kept", language::kPolish, language::kPolish, language::kPolish, language::kPolish,
         u"j\u0119zyk/mowa", ltPolish},
        {"swedish", language::kGerman, language::kGerman, language::kSwedish, language::kSwedish, u"Test",
         ltSwedish},
        {"italian", language::kGerman, language::kGerman, language::kItalian, language::kItalian, u"Lingua",
         ltEnglish},
        {"danish", language::kEnglish, language::kEnglish, language::kDanish, language::kDanish, u"Language",
         ltEnglish},
        {"dutch", language::kGerman, language::kGerman, language::kDutch, language::kDutch, u"Taal", ltDutch},
        // An index beyond the files selects no button; OK without a checked button keeps it.
        {"index above 7", 9, -1, -1, 9, u"unset", ltEnglish},
    };
    // For the index 9 the dialog opens with no button, OK keeps 9 and the caption step is not
    // called, so the text stays "unset". The spelling language still becomes English and the forms
    // are still recaptioned once.
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        options_.Language = uint8_t(c.option);
        caption_ = QStringLiteral("unset");
        recaptions_ = 0;
        // This has to come before confirm, which may store another language in the option.
        EXPECT_EQ(ui::LanguageChoiceLogic(options_, &job_).buttonToSelect(), c.openButton);
        confirm(c.checked);
        EXPECT_EQ(options_.Language, c.language);
        EXPECT_EQ(language::languageIndex(), c.language);
        EXPECT_EQ(caption_, QString::fromUtf16(c.caption));
        EXPECT_EQ(spell_, c.spell);
        EXPECT_EQ(recaptions_, 1);
    }
}

TEST_F(LanguageChoiceTest, TheJobUnitFollowsTheMeasuringSystemEvenWhenTheLanguageStays) {
    // Factors are in hundredths of a millimetre: 1000 for a centimetre, 2540 for an inch of 25.4
    // mm. Systems 1 to 3 set factor, name and format; other values leave the job as it was.
    struct {
        int system;
        double factor;
        const char* name;
        const char* format;
    } const cases[] = {
        {1, 100.0, "mm", "0.00"}, {2, 1000.0, "cm", "0.00"}, {3, 2540.0, "Zoll", "0.000"},
        {0, 254.0, "pt", "0.0"},  {4, 254.0, "pt", "0.0"},   {-1, 254.0, "pt", "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        // The cast turns -1 into 255, so that case tests a value far above the known systems.
        options_.MSystem = uint8_t(c.system);
        // Points come from none of the three systems, so a unit left alone can be told from one
        // that was set.
        job_.UnitFactor = 254.0;
        job_.UnitName = QStringLiteral("pt");
        UnitFormat = QStringLiteral("0.0");
        // German is already the language here; the unit must be applied all the same.
        confirm(language::kGerman);
        EXPECT_EQ(job_.UnitFactor, c.factor);
        EXPECT_EQ(job_.UnitName, QString::fromUtf8(c.name));
        EXPECT_EQ(UnitFormat, QString::fromLatin1(c.format));
    }
}

TEST_F(LanguageChoiceTest, AnUntitledJobTakesTheNewNameAndALoadedJobKeepsItsOwn) {
    confirm(language::kEnglish);
    EXPECT_EQ(job_.FileName, QStringLiteral("Untitled.bxf"));
    EXPECT_EQ(MessageText90, QStringLiteral("Untitled.bxf"));

    // The name ends like the untitled name of the language in force, but the folder in front makes
    // it a loaded job, so it must stay.
    job_.FileName = QStringLiteral("/plates/Untitled.bxf");
    confirm(language::kGerman);
    EXPECT_EQ(job_.FileName, QStringLiteral("/plates/Untitled.bxf"));
}

TEST_F(LanguageChoiceTest, InformationLinesFollowTheLanguageOnlyWhileTheyHoldItsDefaults) {
    const QStringList german = defaultLines(QStringLiteral("keine Angaben"), QStringLiteral("Normal"),
                                            QStringLiteral(u"0,- \u20AC"), QStringLiteral("neues Schild"));
    const QStringList english = defaultLines(QStringLiteral("not given"), QStringLiteral("Standard"),
                                             QStringLiteral("0.00"), QStringLiteral("new plate"));
    job_.JobInformation = german;
    confirm(language::kEnglish);
    EXPECT_EQ(job_.JobInformation, english);

    // A new job's own defaults count as defaults too.
    confirm(language::kGerman);
    job_.JobInformation = model::standardJobInformation(true);
    confirm(language::kEnglish);
    EXPECT_EQ(job_.JobInformation, english);

    // A loaded plate's defaults follow in their own shape: a plate that is not new never reads "new plate".
    job_.FileName = QStringLiteral("/plates/Schild.bxf");
    for (const bool full : {true, false}) {
        confirm(language::kGerman);
        // The defaults are made while German is in force and compared after the change with those
        // made in English, so the expected list has the same shape as the one put in.
        job_.JobInformation = model::standardJobInformation(full);
        confirm(language::kEnglish);
        EXPECT_EQ(job_.JobInformation, model::standardJobInformation(full));
        // Comparing with the literal text proves that the lines really changed language.
        EXPECT_EQ(job_.JobInformation.value(0), QStringLiteral("not given"));
        EXPECT_FALSE(job_.JobInformation.contains(QStringLiteral("new plate")));
    }

    // Lines that are not the default set stay as typed, even though the last one matches a German
    // default text.
    const QStringList typed{QStringLiteral("Stadtwerke"), QStringLiteral("01.02.2026"),
                            QStringLiteral("Normal")};
    job_.JobInformation = typed;
    confirm(language::kGerman);
    EXPECT_EQ(job_.JobInformation, typed);
}

TEST_F(LanguageChoiceTest, TheTenButtonsKeepTheirCaptionsAndOnlySixCanBeChosen) {
    const auto buttons = ui::languageButtons();
    ASSERT_EQ(buttons.size(), 10u);
    QStringList enabled;
    for (const ui::LanguageButton& b : buttons)
        if (b.enabled) enabled << QString::fromUtf16(b.caption);
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("&English"), QStringLiteral("&Deutsch"),
                                    QStringLiteral("&Nederlands"), QStringLiteral("&Italiano"),
                                    QStringLiteral("Svenska"), QStringLiteral("Dansk")}));
    // The position of each of the first eight buttons is its language index, which is why the
    // tests can pass a language constant as the button to check. The last two stand for no
    // language and carry -1.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(buttons[i].language, int(i));
    EXPECT_EQ(buttons[8].language, -1);
    EXPECT_EQ(buttons[9].language, -1);
}

} // namespace
