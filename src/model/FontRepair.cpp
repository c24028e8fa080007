/*
 * Checks the fonts of text objects against the installed ones and swaps in substitutes, noting
 * each distinct swap once. repair() looks at the TrueType face first, then fills an empty name,
 * then checks the engraving font. The environment's answers are cached on first use, so many
 * objects with the same fonts cost few queries.
 */
#include "model/FontRepair.h"

#include "core/IniFile.h"
#include "model/DefaultFontIndex.h"
#include "model/QVObject.h"

namespace model {

namespace {
const QString kArrow = QStringLiteral(" => ");
const QString kFactoryEngravingFont = QStringLiteral("Norm West 1L (1451-3).EF2");

void addOnce(QStringList& list, const QString& entry) {
    if (!list.contains(entry)) list << entry;
}
} // namespace

FontRepair::FontRepair(const PlateFileEnvironment& env) : env_(env) {}
FontRepair::~FontRepair() = default;

const QStringList& FontRepair::screenFonts() {
    if (!haveScreenFonts_) {
        screenFonts_ = env_.screenFonts();
        haveScreenFonts_ = true;
    }
    return screenFonts_;
}

bool FontRepair::trueTypeInstalled(const QString& name) {
    auto it = installed_.constFind(name);
    if (it != installed_.constEnd()) return it.value();
    const bool ok = env_.trueTypeFontInstalled(name);
    installed_.insert(name, ok);
    return ok;
}

const QStringList& FontRepair::engravingFonts() {
    if (!haveEngravingFonts_) {
        engravingFonts_ = env_.engravingFonts();
        // The lower-case keys are filled together with the list, so they are valid only after
        // engravingFonts() has run.
        for (const QString& f : std::as_const(engravingFonts_))
            engravingKeys_.insert(f.toLower());
        haveEngravingFonts_ = true;
    }
    return engravingFonts_;
}

// With no engraving fonts at all, the factory name is returned even though it is not in the list.
QString FontRepair::defaultEngravingFont() {
    const QStringList& fonts = engravingFonts();
    if (fonts.isEmpty()) return kFactoryEngravingFont;
    return fonts.at(DefaultEngravingFontIndex(fonts));
}

QString FontRepair::replacementFor(const QString& name) {
    if (!replacements_) {
        // Loaded on the first replacement only; without a path the table stays empty and the
        // default engraving font is the answer.
        replacements_ = std::make_unique<core::IniFile>();
        const QString path = env_.fontReplacementFile();
        if (!path.isEmpty()) replacements_->load(path);
    }
    return replacements_->readString(QStringLiteral("EF2"), name, defaultEngravingFont()).left(255);
}

void FontRepair::repair(TQVObject& o) {
    const bool text = o.Kind == qokCharacter ||
                      (o.Kind == qokTextBlock && (o.FlagSet & (VariableTextFlag | TextFlag)) != 0);
    if (!text) return;

    // With an empty screen font list there is nothing to choose from, so the name stays and
    // nothing is noted.
    if (o.TrueType != 0 && o.Part->FontKind < 2 && !trueTypeInstalled(o.Part->FontName)) {
        const QStringList& fonts = screenFonts();
        if (!fonts.isEmpty()) {
            const QString replacement = fonts.at(DefaultTrueTypeFontIndex(fonts));
            addOnce(missing_.TrueType, o.Part->FontName + kArrow + replacement);
            o.Part.edit().FontName = replacement;
        }
    }
    // This must precede the engraving check: clearing TrueType sends the object through it, so the
    // default name just filled in is checked as well.
    if (o.Part->FontName.isEmpty()) {
        o.Part.edit().FontName = defaultEngravingFont();
        o.TrueType = 0;
    }
    if (o.TrueType == 0 && o.Part->FontKind < 2) {
        // Called for its side effect of filling engravingKeys_, which the next line searches.
        engravingFonts();
        if (!engravingKeys_.contains(o.Part->FontName.toLower())) {
            const QString replacement = replacementFor(o.Part->FontName);
            addOnce(missing_.Engraving, o.Part->FontName + kArrow + replacement);
            o.Part.edit().FontName = replacement;
        }
    }
}

} // namespace model
