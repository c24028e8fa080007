// The steps that are already built in: engraving-font and TrueType
// characters, automatic kerning, the expansion of variable tokens, the plate
// matrix's texts and page and the text block layout, tool-path correction
// and fill, group boxes, barcodes and the pictures and plot files of picture lists.
#include <QSize>

#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "render/steps/BarcodeAndFillSteps.h"
#include "render/Dimensioning.h"
#include "render/EngineState.h"
#include "render/letters/EngravingCharacters.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingGlyph.h"
#include "render/RenderHooks.h"
#include "render/RoomLinks.h"
#include "render/letters/TrueTypeText.h"

namespace {

std::optional<render::PointBox> buildEngravingCharacterObject(TQVObject& obj) {
    if (!CurrentJob) return std::nullopt;
    return render::buildEngravingCharacterFor(
        obj, render::glyphContextFor(*CurrentJob, MachineOutputMode != 0, PrintingToPrinter != 0));
}

using CharacterStep = std::optional<render::PointBox> (*)(TQVObject&);

} // namespace

namespace render {

std::optional<PointBox> buildEngravingCharacterFor(TQVObject& character, const GlyphBuildContext& ctx) {
    return RenderEngravingCharacter(character, engravingFontCache().font(character.Part->FontName), ctx);
}

bool isDefaultEngravingCharacterStep(const RenderHooks& hooks) {
    const CharacterStep* step = hooks.buildEngravingCharacter.target<CharacterStep>();
    return step && *step == &buildEngravingCharacterObject;
}

RenderHooks defaultRenderHooks() {
    RenderHooks hooks;
    hooks.buildEngravingCharacter = buildEngravingCharacterObject;
    hooks.buildTrueTypeText = [](TQVObject& character) { BuildTrueTypeText(character); };
    // The expansion is the text table's, read at each call; without it a text stays as it is.
    hooks.expandTextVariables = [](QString& text, int32_t plateNo) {
        const auto& expand = textTableLink().expandTextVariables;
        return expand ? expand(text, plateNo) : text;
    };
    hooks.applyAutoKerning = [](TQVObject& block) { ApplyAutoKerning(block); };
    hooks.drawDimensioning = drawDimensioningStep;
    hooks.matrixFirstCopyIndex = [] { return PlateMatrix ? int(PlateMatrix->SourceObjectCount) : 1; };
    hooks.matrixPageSize = [] {
        // A matrix without a sheet yet has the plate as its sheet.
        if (PlateMatrix && PlateMatrix->MaterialWidth > 0 && PlateMatrix->MaterialHeight > 0)
            return QSize(PlateMatrix->MaterialWidth, PlateMatrix->MaterialHeight);
        const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
        return plate ? QSize(plate->Width, plate->Height) : QSize();
    };
    // A counter in the line may write its new state back into the object.
    hooks.plateText = [](const TQVObject& object, int32_t plateNo) {
        return PlateMatrix ? PlateMatrix->GetPlateText(const_cast<TQVObject&>(object), plateNo) : QString();
    };
    hooks.plateTextCount = [](const TQVObject& object) { return TMatrixObj::TextLinePlateCount(object); };
    hooks.layoutTextBlock = [](TQVObject& block) { LayoutTextBlock(block.GroupId); };
    hooks.importPltFile = [](TQVObject& copy, const QString& fileName) {
        return copy.ImportPltFile(fileName);
    };
    addBarcodeAndFillSteps(hooks);
    return hooks;
}

} // namespace render
