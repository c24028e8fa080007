#pragma once
// What the plate-file targets share: fresh model globals per input and a fixed
// plate-file environment, so that a load never asks fontconfig for the font
// lists and never reaches a window.
#include <memory>

#include "model/Globals.h"
#include "model/PlateFileEnvironment.h"
#include "model/QVJob.h"
#include "texttable/Globals.h"

namespace fuzzsupport {

class FixedPlateEnvironment : public model::PlateFileEnvironment {
  public:
    FixedPlateEnvironment() {
        settings_.Machines = {{true, 25000, 20000}, {true, 26000, 21000}, {false, 27000, 22000}};
        settings_.Options.DefaultIndex = 1;
    }
    QStringList screenFonts() const override {
        return {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")};
    }
    bool trueTypeFontInstalled(const QString& name) const override { return screenFonts().contains(name); }
    QStringList engravingFonts() const override {
        return {QStringLiteral("Helvet1.ef2"), QStringLiteral("Hershey Serif.EF2")};
    }
    QString fontReplacementFile() const override { return QString(); }
    void checkEngraveParamsChanged() override {}
};

// Fresh model and text-table globals and the fixed environment for one input.
class PlateScope {
  public:
    PlateScope() {
        model::createModelGlobals();
        texttable::createTextTableGlobals();
        previous_ = model::setPlateFileEnvironment(std::make_unique<FixedPlateEnvironment>());
    }
    ~PlateScope() {
        model::setPlateFileEnvironment(std::move(previous_));
        model::destroyModelGlobals();
    }
    PlateScope(const PlateScope&) = delete;
    PlateScope& operator=(const PlateScope&) = delete;

  private:
    std::unique_ptr<model::PlateFileEnvironment> previous_;
};

} // namespace fuzzsupport
