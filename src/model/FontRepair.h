#pragma once
// Replaces fonts that this computer lacks in objects just read from a file and
// lists what it replaced for the fonts-missing window. One instance serves one
// load: the font lists and the replacement file are read once, when first needed.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "model/PlateFileEnvironment.h"

class TQVObject;

namespace core {
class IniFile;
}

namespace model {

class FontRepair {
  public:
    explicit FontRepair(const PlateFileEnvironment& env);
    ~FontRepair();

    // Characters and text blocks (with the text or variable-text flag) only.
    void repair(TQVObject& object);
    const MissingFonts& missing() const { return missing_; }

  private:
    bool trueTypeInstalled(const QString& name);
    const QStringList& screenFonts();
    const QStringList& engravingFonts();
    QString defaultEngravingFont();
    QString replacementFor(const QString& name);

    const PlateFileEnvironment& env_;
    MissingFonts missing_;
    bool haveScreenFonts_ = false;
    QStringList screenFonts_;
    QHash<QString, bool> installed_;
    bool haveEngravingFonts_ = false;
    QStringList engravingFonts_;
    QSet<QString> engravingKeys_; // lower case: engraving fonts are files, found without regard to case
    std::unique_ptr<core::IniFile> replacements_;
};

} // namespace model
