// Laying out text blocks and building matrix pages: every plate of a page
// copies the sources, expands its variable text into letters and lays it out.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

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

void LayoutThreeLines(benchmark::State& state) {
    model::createModelGlobals();
    addBlock(
        1,
        {QStringLiteral("Quorvel Engraving"), QStringLiteral("Plate 0123456789"), QStringLiteral("Room 42")},
        TextFlag);
    for (auto _ : state)
        LayoutTextBlock(1);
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
    for (auto _ : state)
        PlateMatrix->BuildMatrixPage();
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
    for (auto _ : state)
        PlateMatrix->BuildMatrixPage();
    state.SetItemsProcessed(state.iterations() * plates);
    model::destroyModelGlobals();
}
BENCHMARK(BuildPageOfManyPlates)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
