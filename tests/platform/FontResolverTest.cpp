/*
 * Checks how font names from the Windows world become faces that can be drawn: the alias lookup
 * alone first, then the family and face resolution that goes through it, then the list of families
 * offered. The expected values are Liberation and DejaVu families, so those fonts must be
 * installed where the tests run. Face files are compared by file name only, so the folder that
 * holds them may differ between systems.
 */
#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

struct AliasCase {
    const char* name;
    const char* alias;
};

TEST(FontResolver, WindowsNamesHaveTheirStandIns) {
    const AliasCase cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"MS Serif", "DejaVu Serif"},
        {"Tahoma", "DejaVu Sans"},
        {"DejaVu Sans", ""},
        {"Arial Black", ""},
    };
    // An empty alias means that the name has none. Arial Black shows that the whole name must
    // match, not just its beginning, and "arial" that letter case does not count.
    for (const AliasCase& c : cases)
        EXPECT_EQ(platform::windowsFontAlias(QString::fromLatin1(c.name)), QString::fromLatin1(c.alias))
            << c.name;
}

TEST(FontResolver, ArialResolvesThroughTheAliasTable) {
    EXPECT_TRUE(platform::isFontInstalled(QStringLiteral("Arial")));
    EXPECT_EQ(platform::resolvedFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));

    // Liberation Sans has a bold file of its own, so the result must not ask for emboldening on
    // top of it.
    const platform::ResolvedFace bold = platform::resolveFontFace(QStringLiteral("ARIAL"), true, false);
    ASSERT_TRUE(bold.valid());
    EXPECT_EQ(QFileInfo(bold.file).fileName(), QStringLiteral("LiberationSans-Bold.ttf"));
    EXPECT_FALSE(bold.embolden);
}

// The order of the rows matters: the first is repeated, then style and name change from one lookup
// to the next. A face remembered under the name alone, or the style alone, would come back for the
// wrong row. "arial " also shows that a trailing space is ignored.
TEST(FontResolver, AlternatingLookupsKeepEachNameAndStyleItsFace) {
    struct Case {
        const char* name;
        bool bold, italic;
        const char* file;
    } cases[] = {
        {"Arial", false, false, "LiberationSans-Regular.ttf"},
        {"Arial", false, false, "LiberationSans-Regular.ttf"},
        {"Arial", true, false, "LiberationSans-Bold.ttf"},
        {"Arial", false, true, "LiberationSans-Italic.ttf"},
        {"Times New Roman", false, true, "LiberationSerif-Italic.ttf"},
        {"arial ", false, true, "LiberationSans-Italic.ttf"},
        {"Arial", false, false, "LiberationSans-Regular.ttf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo(platform::resolveFontFace(QString::fromLatin1(c.name), c.bold, c.italic).file)
                      .fileName(),
                  QString::fromLatin1(c.file))
            << c.name << c.bold << c.italic;
}

TEST(FontResolver, InstalledFacesResolveToThemselves) {
    EXPECT_TRUE(platform::isFontInstalled(QStringLiteral("dejavu sans")));
    EXPECT_EQ(platform::resolvedFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
}

TEST(FontResolver, UnknownNamesAreNotInstalledButStillDraw) {
    const QString name = QStringLiteral("No Such Face Quorvel");
    EXPECT_FALSE(platform::isFontInstalled(name));
    EXPECT_FALSE(platform::isFontInstalled(QString()));
    // The system's substitute, as a missing font on Windows.
    EXPECT_TRUE(platform::resolveFontFace(name, false, false).valid());
}

TEST(FontResolver, FontListOffersWindowsNamesWhoseStandInIsInstalled) {
    const QStringList families = platform::installedFontFamilies();
    EXPECT_TRUE(families.contains(QStringLiteral("Arial")));
    EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans")));
    EXPECT_TRUE(families.contains(QStringLiteral("Tahoma")));
    EXPECT_EQ(families.count(QStringLiteral("Arial")), 1);
    // Starts at 1 because each name is compared with the one before it. Equal neighbours pass, so
    // this loop checks order only.
    for (qsizetype i = 1; i < families.size(); ++i)
        EXPECT_LE(families[i - 1].compare(families[i], Qt::CaseInsensitive), 0);
}

} // namespace
