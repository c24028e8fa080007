#pragma once
// File > Import of a file into a fresh job, as a running program has it: the
// user names the file and accepts the import dialog as it stands.
#include <QString>
#include <benchmark/benchmark.h>

#include "BenchHarness.h"
#include "model/Globals.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "ui/mainwindow/ImportCommand.h"

namespace importroute {

// The first import in a fresh process and the median of repeated ones, under name.
inline void timeImport(benchmark::State& state, const char* name, const QString& path) {
    struct Accept : ui::ImportDialogRunner {
        bool run(import::ImportFilter&) override { return true; }
    };
    static Accept runner;
    qvbench::Routine importing;
    importing.before = [] {
        model::createModelGlobals();
        render::createEngineState();
    };
    importing.run = [path] {
        auto* prompts = dynamic_cast<platform::ScriptedPromptService*>(&platform::prompts());
        if (!prompts) return false;
        prompts->clear();
        prompts->answerFile(path);
        return ui::ImportGraphic(runner);
    };
    qvbench::timeRoutine(state, name, importing);
}

} // namespace importroute
