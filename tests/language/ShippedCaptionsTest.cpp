#include "language/ShippedCaptions.h"

#include <QRegularExpression>

#include "core/IniFile.h"
#include "language/LanguageFixture.h"

namespace {

// Every name that the shipped catalogues show as a caption, as the files hold it.
QStringList shippedNames(const QString& programFolder) {
    QStringList names;
    auto ini = [&](const QString& file) {
        core::IniFile f;
        EXPECT_TRUE(f.load(platform::findFileNoCase(programFolder, file))) << file.toStdString();
        return f;
    };
    // Every text of the script catalogue a window shows: titles, comments, units,
    // lists ("a#b#") and option entries ("title;default;unit;key;"); templates,
    // codes, counts and numbers are no names.
    const core::IniFile script = ini(QStringLiteral("System/KT2_Script.ini"));
    const QRegularExpression notShown(
        QStringLiteral(R"((_CMD|_Parameter|_Default|_V_Text|^CMD|^No_?Of.*|^Index_Default)$)"));
    const QRegularExpression word(QStringLiteral(R"(\p{L}{2,})"));
    const QRegularExpression unit(QStringLiteral(R"(^[\d/ ]*mm(/s)?$)"));
    for (const QString& section : script.sections())
        for (const QString& key : script.keys(section)) {
            if (key.contains(notShown) || section == QLatin1String("GENERAL")) continue;
            const QString value = script.readString(section, key);
            QStringList texts{value};
            if (key.endsWith(QLatin1String("_Options"))) texts = value.split(u'#');
            if (key.startsWith(QLatin1String("Option_"))) texts = value.split(u';').mid(0, 3);
            for (const QString& text : texts)
                if (text.contains(word) && !text.contains(unit)) names << text;
        }
    const core::IniFile demos = ini(QStringLiteral("System/KT2_Demo_Files.ini"));
    for (int d = 1; d <= demos.readInteger(QStringLiteral("GENERAL"), QStringLiteral("NoOfDemos"), 0); ++d)
        names << demos.readString(QStringLiteral("DEMO%1").arg(d), QStringLiteral("title"));
    const core::IniFile materials = ini(QStringLiteral("Material/Material.INI"));
    for (int m = 1; m <= materials.readInteger(QStringLiteral("General"), QStringLiteral("NUM"), 0); ++m) {
        const QString section = QStringLiteral("Material%1").arg(m);
        names << materials.readString(section, QStringLiteral("Name"));
        const core::IniFile colours =
            ini(QStringLiteral("Material/") + materials.readString(section, QStringLiteral("INI")));
        for (int c = 1; c <= colours.readInteger(QStringLiteral("General"), QStringLiteral("NUM"), 0); ++c) {
            names << colours.readString(QStringLiteral("Color%1").arg(c), QStringLiteral("Name"));
            const QString comment =
                colours.readString(QStringLiteral("Color%1").arg(c), QStringLiteral("Comment"));
            if (!comment.isEmpty()) names << comment;
        }
    }
    // The factory engraving and laser parameter sets.
    const core::IniFile engraving = ini(QStringLiteral("default_QUORVEL.INI"));
    for (int p = 1; p <= engraving.readInteger(QStringLiteral("PARAINFO"), QStringLiteral("NUMPARA"), 0); ++p)
        names << engraving.readString(QStringLiteral("PARA%1").arg(p), QStringLiteral("NAME"));
    const core::IniFile laser = ini(QStringLiteral("laserpara.ini"));
    for (int p = 1; p <= laser.readInteger(QStringLiteral("LASERPARA"), QStringLiteral("NOOFSETS"), 0); ++p)
        names << laser.readString(QStringLiteral("LASERPARA%1").arg(p), QStringLiteral("NAME"));
    // The dimensioning legends' workbooks hold these names and texts.
    names << QStringLiteral("Titel") << QStringLiteral("Zeichner") << QStringLiteral("Datum")
          << QStringLiteral("Etikett-Zeichnung") << QStringLiteral("Materiallayout")
          << QStringLiteral("Gezeichnet:") << QStringLiteral("Datum:");
    return names;
}

TEST_F(LanguageFolderTest, EveryShippedNameShowsWithItsIdAndItsGermanNameUnderGerman) {
    platform::setProgramFolder(savedProgramFolder_);
    const QStringList names = shippedNames(savedProgramFolder_);
    ASSERT_GT(names.size(), 120);
    load(language::kGerman, {QStringLiteral("INDEX")});
    for (const QString& name : names)
        EXPECT_TRUE(
            language::shippedCaption(name).contains(QRegularExpression(QStringLiteral(R"(^\(\d+\) )"))))
            << name.toStdString();
    load(language::kGerman);
    for (const QString& name : names)
        EXPECT_EQ(language::shippedCaption(name), name);
    load(language::kEnglish);
    EXPECT_EQ(language::shippedCaption(QStringLiteral("Aluminium eloxiert")),
              QStringLiteral("Anodised aluminium"));
    EXPECT_EQ(language::shippedCaption(QStringLiteral("Etikettenformat")), QStringLiteral("Label format"));
    EXPECT_EQ(language::shippedCaption(QStringLiteral("Oberfläche weiß, Kern schwarz")),
              QStringLiteral("Surface white, core black"));
    // A caption shown in an editable list goes back to the stored name; typed text stays.
    const QStringList sets{QStringLiteral("Standard"), QStringLiteral("Acryl"), QStringLiteral("Mein Satz")};
    EXPECT_EQ(language::shippedName(QStringLiteral("Acrylic"), sets), QStringLiteral("Acryl"));
    EXPECT_EQ(language::shippedName(QStringLiteral("Mein Satz"), sets), QStringLiteral("Mein Satz"));
    EXPECT_EQ(language::shippedName(QStringLiteral("Brass"), sets), QStringLiteral("Brass"));
    // A name of the user's stays as it is.
    EXPECT_EQ(language::shippedCaption(QStringLiteral("Eigenes Material")),
              QStringLiteral("Eigenes Material"));
}

// A user's own name shown alike as a shipped caption: the shipped one is marked,
// and each caption of a list leads back to its own entry.
TEST_F(LanguageFolderTest, NoTwoEntriesOfAListShowAlikeAndEachCaptionGivesItsOwnName) {
    platform::setProgramFolder(savedProgramFolder_);
    const struct {
        int language;
        QStringList stored, shown;
    } cases[] = {
        {language::kEnglish,
         {u"Standard"_qs, u"Acryl"_qs, u"Acrylic"_qs},
         {u"Standard"_qs, u"Acrylic (factory)"_qs, u"Acrylic"_qs}},
        {language::kEnglish, {u"Acrylic"_qs, u"Acryl"_qs}, {u"Acrylic"_qs, u"Acrylic (factory)"_qs}},
        {language::kEnglish, {u"Messing"_qs, u"Brass"_qs}, {u"Brass (factory)"_qs, u"Brass"_qs}},
        {language::kEnglish, {u"Acryl"_qs, u"Mein Satz"_qs}, {u"Acrylic"_qs, u"Mein Satz"_qs}},
        // The marked caption is a user's name too: the shipped entry shows its stored name.
        {language::kEnglish,
         {u"Acryl"_qs, u"Acrylic"_qs, u"Acrylic (factory)"_qs},
         {u"Acryl"_qs, u"Acrylic"_qs, u"Acrylic (factory)"_qs}},
        {language::kGerman, {u"Acryl"_qs, u"Acrylic"_qs}, {u"Acryl"_qs, u"Acrylic"_qs}},
        {language::kGerman,
         {u"Acryl"_qs, u"Acryl"_qs, u"Laminat 1,6 mm"_qs},
         {u"Acryl"_qs, u"Acryl"_qs, u"Laminat 1,6 mm"_qs}}, // one name twice stays one name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.join(u'|').toStdString());
        load(c.language);
        QStringList shown = language::shippedCaptions(c.stored);
        EXPECT_EQ(shown, c.shown);
        for (qsizetype i = 0; i < c.stored.size(); ++i) {
            EXPECT_EQ(language::shippedName(shown[i], c.stored), c.stored[i]) << shown[i].toStdString();
            EXPECT_EQ(language::shippedCaption(c.stored[i], c.stored), shown[i]);
        }
        if (QStringList(c.stored).removeDuplicates() == 0) EXPECT_EQ(shown.removeDuplicates(), 0);
    }
}

} // namespace
