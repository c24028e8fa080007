/*
 * Stands in for the window side of the selection and writes the notifications it receives into one
 * list, in call order, with their arguments as text. The two questions, objectSettingsEnabled and
 * toolInUse, are answered from fields that a test sets and leave no entry in the list.
 */
#pragma once
// Selection services that record every call, for tests of the selection.
#include <QString>
#include <QStringList>
#include <memory>

#include "model/SelectionServices.h"

namespace testsupport {

class RecordingSelectionServices : public model::SelectionServices {
  public:
    QStringList calls;
    uint8_t tool = 0;
    bool settingsEnabled = false;

    void refreshObjectSettings() override { calls << QStringLiteral("refreshObjectSettings"); }
    void refreshToolPanel() override { calls << QStringLiteral("refreshToolPanel"); }
    bool objectSettingsEnabled() override { return settingsEnabled; }
    void refillObjectSettings() override { calls << QStringLiteral("refillObjectSettings"); }
    void updatePrintPanel() override { calls << QStringLiteral("updatePrintPanel"); }
    // The flag is logged as a number: true gives "setUndoEnabled(1)".
    void setUndoEnabled(bool enabled) override { calls << QStringLiteral("setUndoEnabled(%1)").arg(enabled); }
    void invalidateSurface() override { calls << QStringLiteral("invalidateSurface"); }
    uint8_t toolInUse() override { return tool; }
    void setEditedTextBlockKey(int32_t groupId) override {
        calls << QStringLiteral("setEditedTextBlockKey(%1)").arg(groupId);
    }
    void clearColumnMarks() override { calls << QStringLiteral("clearColumnMarks"); }
    void refreshVariableTexts() override { calls << QStringLiteral("refreshVariableTexts"); }

    // Installs a fresh recorder and returns it (the service registry owns it).
    static RecordingSelectionServices& install() {
        auto services = std::make_unique<RecordingSelectionServices>();
        // The reference is taken before the move, which leaves the pointer empty. It must not be
        // used once the registry has let go of this recorder.
        RecordingSelectionServices& r = *services;
        model::installSelectionServices(std::move(services));
        return r;
    }
};

} // namespace testsupport
