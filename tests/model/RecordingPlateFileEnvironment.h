/*
 * Stands in for the plate-file environment by answering queries from public fields and counting
 * the requests made of it. A test creates a PlateFileEnvironmentScope, sets the answers through
 * it, runs a load and then reads the counters and last values. The scope hands the recorder over
 * to the model and keeps a plain pointer for the test's access.
 */
#pragma once
// A plate-file environment for tests: fixed font lists, three machines, and a
// record of what a load asked of the main window. Installed for a test's scope.
#include <QString>
#include <QStringList>
#include <memory>

#include "model/PlateFileEnvironment.h"

namespace testsupport {

class RecordingPlateFileEnvironment : public model::PlateFileEnvironment {
  public:
    RecordingPlateFileEnvironment() {
        settings_.Machines = {{true, 25000, 20000}, {true, 26000, 21000}, {true, 27000, 22000}};
        settings_.Options.DefaultIndex = 1;
    }

    QStringList screenFonts() const override { return ScreenFonts; }
    // Answers from the same list as screenFonts(), by exact, case-sensitive name, so editing
    // ScreenFonts changes both.
    bool trueTypeFontInstalled(const QString& name) const override { return ScreenFonts.contains(name); }
    QStringList engravingFonts() const override { return EngravingFonts; }
    QString fontReplacementFile() const override { return ReplacementFile; }
    QImage drawPreview() override { return Preview; }
    void setBusy(bool busy) override {
        Busy = busy;
        // Counts only the switches to busy; Busy itself keeps the last state, so a finished load
        // can show false with a count above zero.
        if (busy) ++BusyCount;
    }
    void refreshOptions() override { ++RefreshCount; }
    void fitView(int32_t w, int32_t h) override {
        FitWidth = w;
        FitHeight = h;
    }
    void selectTool() override { ++SelectToolCount; }
    void applyMaterial(int16_t color, int16_t type, uint8_t layoutDatabase) override {
        ++MaterialCount;
        MaterialColor = color;
        MaterialType = type;
        LayoutDatabase = layoutDatabase;
    }
    void showMissingFonts() override { ++ShowMissingCount; }

    model::PlateFileSettings& stored() { return settings_; }

    QStringList ScreenFonts = {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
    QStringList EngravingFonts = {QStringLiteral("Helvet1.ef2"), QStringLiteral("Norm West 1L (1451-3).EF2")};
    QString ReplacementFile;
    QImage Preview;
    bool Busy = false;
    int BusyCount = 0;
    int RefreshCount = 0;
    int SelectToolCount = 0;
    int MaterialCount = 0;
    // -1 shows that applyMaterial() has not run yet; the fit sizes below start the same way.
    int16_t MaterialColor = -1;
    int16_t MaterialType = -1;
    uint8_t LayoutDatabase = 0;
    int ShowMissingCount = 0;
    int32_t FitWidth = -1;
    int32_t FitHeight = -1;
};

// Installs a fresh recording environment for the lifetime of the object.
class PlateFileEnvironmentScope {
  public:
    PlateFileEnvironmentScope() {
        auto env = std::make_unique<RecordingPlateFileEnvironment>();
        // Taken before the move below, which leaves env null.
        env_ = env.get();
        previous_ = model::setPlateFileEnvironment(std::move(env));
    }
    // Hands the earlier environment back, so nested scopes must end in reverse order.
    ~PlateFileEnvironmentScope() { model::setPlateFileEnvironment(std::move(previous_)); }
    RecordingPlateFileEnvironment& operator*() { return *env_; }
    RecordingPlateFileEnvironment* operator->() { return env_; }

  private:
    RecordingPlateFileEnvironment* env_;
    std::unique_ptr<model::PlateFileEnvironment> previous_;
};

} // namespace testsupport
