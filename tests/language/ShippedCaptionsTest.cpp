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
    const core::IniFile script = ini(QStringLiteral("System/KT2_Script.ini"));
    for (int s = 1; s <= script.readInteger(QStringLiteral("GENERAL"), QStringLiteral("NoOfSections"), 0);
         ++s) {
        const QString section = QString::number(s);
        names << script.readString(section, QStringLiteral("Section"));
        for (int c = 1; c <= script.readInteger(section, QStringLiteral("NoOfCMD"), 0); ++c)
            names << script.readString(section, QStringLiteral("%1_CMD_Title").arg(c));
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
        for (int c = 1; c <= colours.readInteger(QStringLiteral("General"), QStringLiteral("NUM"), 0); ++c)
            names << colours.readString(QStringLiteral("Color%1").arg(c), QStringLiteral("Name"));
    }
    // The dimensioning legends' workbooks hold these names and texts.
    names << QStringLiteral("Titel") << QStringLiteral("Zeichner") << QStringLiteral("Datum")
          << QStringLiteral("Etikett-Zeichnung") << QStringLiteral("Materiallayout")
          << QStringLiteral("Gezeichnet:") << QStringLiteral("Datum:");
    return names;
}

TEST_F(LanguageFolderTest, EveryShippedNameShowsWithItsIdAndItsGermanNameUnderGerman) {
    platform::setProgramFolder(savedProgramFolder_);
    const QStringList names = shippedNames(savedProgramFolder_);
    ASSERT_GT(names.size(), 40);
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
    // A name of the user's stays as it is.
    EXPECT_EQ(language::shippedCaption(QStringLiteral("Eigenes Material")),
              QStringLiteral("Eigenes Material"));
}

} // namespace
