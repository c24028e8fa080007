// Laying out text blocks and building matrix pages: every plate of a page
// copies the sources, expands its variable text into letters and lays it out.
// Each times a first run in a fresh process beside the median of repeated
// ones; the letters laid out, and the page as it is drawn, are checked
// against MatrixPage.kept.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <memory>
#include <string>

#include "BenchHarness.h"
#include "model/MatrixHost.h"

#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"

namespace {

// A TrueType text block of one character object per letter.
TQVObject* addBlock(int32_t id, const QStringList& lines, uint32_t flags) {
    auto made = std::make_unique<TQVObject>();
    TQVObject* b = CurrentJob->AddObject(std::move(made));
    b->Kind = qokTextBlock;
    b->GroupId = id;
    b->Part.edit().Lines = lines;
    b->Part.edit().FontName = QStringLiteral("Arial");
    b->Part.edit().FontHeight = 500;
    b->FlagSet = flags | TWHORLIMIT | TWXCENTER | TWYCENTER;
    b->Part.edit().LineSpacing = 1.2;
    b->Part.edit().CharacterSpacing = 1.0;
    b->Part.edit().CondensingFactor = 1.0;
    b->ReferenceKind = apCenter;
    b->BoxRight = b->Width = 6000;
    b->BoxBottom = b->Height = 2000;
    if (flags & VariableTextFlag) return b;
    int32_t index = 0;
    for (const QString& line : lines)
        for (const QString& letter : model::letterTexts(line)) {
            auto ch = std::make_unique<TQVObject>();
            TQVJob::CopyObject(b, ch.get());
            ch->Kind = qokCharacter;
            ch->ClearLines();
            ch->AddLine(letter);
            ch->GroupIndex = ++index;
            CurrentJob->AddObject(std::move(ch));
        }
    return b;
}

// The objects' kinds, ids and boxes.
std::string jobDigest() {
    QByteArray words;
    for (int i = 0; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        for (int32_t v : {int32_t(o.Kind), o.GroupId, o.GroupIndex, o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom})
            words += QByteArray::number(v) + ',';
        for (const QString& line : o.GetLines())
            words += line.toUtf8() + '\n';
    }
    return std::to_string(CurrentJob->Count()) + " objects " + qvbench::bytesDigest(words);
}

// The page as the build first hands it to be drawn, every plate's copies in
// it; taken only while asked, outside the timed builds.
class DigestHost : public model::MatrixHost {
  public:
    bool record = false;
    std::string drawn;
    void drawJob() override {
        if (record && drawn.empty()) drawn = jobDigest();
    }
};

// Times the page build under name and checks the page drawn.
void timePage(benchmark::State& state, const std::string& name) {
    auto* host = new DigestHost;
    auto previous = model::setMatrixHost(std::unique_ptr<model::MatrixHost>(host));
    qvbench::Routine build;
    build.run = [] {
        PlateMatrix->BuildMatrixPage();
        return true;
    };
    qvbench::timeRoutine(state, name.c_str(), build);
    if (!state.error_occurred()) {
        host->record = true;
        PlateMatrix->BuildMatrixPage();
        qvbench::checkKept(state, name, host->drawn);
    }
    model::setMatrixHost(std::move(previous));
}

void LayoutThreeLines(benchmark::State& state) {
    model::createModelGlobals();
    addBlock(
        1,
        {QStringLiteral("Quorvel Engraving"), QStringLiteral("Plate 0123456789"), QStringLiteral("Room 42")},
        TextFlag);
    qvbench::Routine layout;
    layout.run = [] {
        LayoutTextBlock(1);
        return true;
    };
    qvbench::timeRoutine(state, "LayoutThreeLines", layout);
    if (!state.error_occurred()) qvbench::checkKept(state, "LayoutThreeLines", jobDigest());
    state.SetItemsProcessed(state.iterations() * 40);
    model::destroyModelGlobals();
}
BENCHMARK(LayoutThreeLines);

void BuildPageOf48Plates(benchmark::State& state) {
    model::createModelGlobals();
    CurrentJob->PlateObject()->Width = 8000;
    CurrentJob->PlateObject()->Height = 3000;
    addBlock(1, {QStringLiteral("Quorvel Engraving")}, TextFlag);
    TQVObject* v = addBlock(2, {}, VariableTextFlag);
    for (int i = 1; i <= 48; ++i) {
        v->AddLine(QStringLiteral("Name %1").arg(i));
        v->AddLineCopies(1);
    }
    PlateMatrix->Columns = 6;
    PlateMatrix->Rows = 8;
    PlateMatrix->FirstPlate = 1;
    PlateMatrix->LastPlate = 48;
    timePage(state, "BuildPageOf48Plates");
    state.SetItemsProcessed(state.iterations() * 48);
    model::destroyModelGlobals();
}
BENCHMARK(BuildPageOf48Plates);

// A page of many plates: the layout finds each plate's blocks and letters by
// id among all the copies made so far, so the time per plate must not grow
// with the page.
void BuildPageOfManyPlates(benchmark::State& state) {
    const int32_t plates = int32_t(state.range(0));
    model::createModelGlobals();
    CurrentJob->PlateObject()->Width = 8000;
    CurrentJob->PlateObject()->Height = 3000;
    addBlock(1, {QStringLiteral("Quorvel Engraving")}, TextFlag);
    TQVObject* v = addBlock(2, {}, VariableTextFlag);
    for (int i = 1; i <= 10; ++i) {
        v->AddLine(QStringLiteral("Name %1").arg(i));
        v->AddLineCopies(plates / 10);
    }
    PlateMatrix->Columns = 10;
    PlateMatrix->Rows = plates / 10;
    PlateMatrix->FirstPlate = 1;
    PlateMatrix->LastPlate = plates;
    timePage(state, "BuildPageOfManyPlates/" + std::to_string(plates));
    state.SetItemsProcessed(state.iterations() * plates);
    model::destroyModelGlobals();
}
BENCHMARK(BuildPageOfManyPlates)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
