/*
 * Holds the values of the layout record and moves them between the job, the material catalogue and
 * the program options. show takes them from the job; fill derives everything that depends on
 * MaterialIndex and ColorIndex, and runs again after each choice or search. ok writes the result
 * back and recolours the objects. Both indices count from 1, and the calls after show rely on the
 * lists filled by the last fill.
 */
#include "ui/plate/LayoutDatabaseLogic.h"

#include <QImage>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "language/LanguageText.h"
#include "model/FileStreams.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/common/MaterialCatalogue.h"

namespace ui {

namespace {

constexpr uint32_t kTextMaterialSize = 33001;
constexpr uint32_t kTextLightBarrier = 56455;

} // namespace

void LayoutDatabaseLogic::show(const TQVJob& job, TProgramOption& options,
                               const MaterialCatalogue& catalogue) {
    lightBarrier.clear();
    layoutCode.clear();
    layoutCode2.clear();
    comment.clear();
    // Job sizes are divided by the unit factor to get millimetres; a factor that is not positive
    // counts as 100. A width of 6000 then shows as 60 mm.
    const double factor = job.UnitFactor > 0 ? job.UnitFactor : 100.0;
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    if (const TQVObject* plate = job.PlateObject())
        materialSize = GetLanguageText(kTextMaterialSize) + QLatin1Char(' ') +
                       core::formatFloat(format, plate->Width / factor) + QStringLiteral(" mm x ") +
                       core::formatFloat(format, plate->Height / factor) + QStringLiteral(" mm");
    // 0 in the job means that nothing has been chosen yet and selects the first entry.
    MaterialIndex = job.MaterialType == 0 ? 1 : job.MaterialType;
    ColorIndex = job.MaterialColor == 0 ? 1 : job.MaterialColor;
    // value gives an empty string when the list is too short. Entries 0 to 6 have fixed meanings,
    // set out in ok; the comment lines start at 7.
    customer = job.JobInformation.value(0);
    date = job.JobInformation.value(1);
    comment = job.JobInformation.mid(7);
    fill(options, catalogue);
}

// Needs both indices set beforehand. It also writes the light barrier into options, so that value
// changes while the user is still browsing and not only at OK.
void LayoutDatabaseLogic::fill(TProgramOption& options, const MaterialCatalogue& catalogue) {
    materialNames = catalogue.materialNames();
    colourNames = catalogue.colourNames(MaterialIndex);
    const MaterialColour c = catalogue.colour(MaterialIndex, ColorIndex);
    materialComment = c.comment;
    layoutCode = c.layoutCode;
    layoutCode2 = c.layoutCode2;
    showHint = c.showHint;
    const QString ls = catalogue.colourEntry(MaterialIndex, ColorIndex, QStringLiteral("LS")).trimmed();
    if (ls.isEmpty()) {
        lightBarrier.clear();
        // -1 stands for a colour without a light barrier entry.
        options.MaterialLightBarrier = -1;
        return;
    }
    lightBarrier = GetLanguageText(kTextLightBarrier) + QLatin1Char(' ') + ls;
    if (const std::optional<int> value = core::parseInteger(ls)) {
        options.MaterialLightBarrier = *value;
    } else {
        platform::prompts().message(GetLanguageText(kTextBadLightBarrier).arg(ls), QString(),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
    }
}

void LayoutDatabaseLogic::materialChosen(int position, TProgramOption& options,
                                         const MaterialCatalogue& catalogue) {
    MaterialIndex = position + 1;
    // The colour list belongs to the material, so a new material starts at its first colour.
    ColorIndex = 1;
    fill(options, catalogue);
}

void LayoutDatabaseLogic::colourChosen(int position, TProgramOption& options,
                                       const MaterialCatalogue& catalogue) {
    ColorIndex = position + 1;
    fill(options, catalogue);
}

// Looks only through the colours of the current material, respecting case, and takes the first
// name that contains the text. With no match, or with an empty text, which every name contains,
// the first colour is chosen: a hit at position 4 gives ColorIndex 5, no hit gives 1.
void LayoutDatabaseLogic::search(const QString& text, TProgramOption& options,
                                 const MaterialCatalogue& catalogue) {
    int found = 0;
    for (int j = 0; j < colourNames.size(); ++j)
        if (colourNames[j].contains(text)) {
            found = j;
            break;
        }
    ColorIndex = found + 1;
    fill(options, catalogue);
}

void LayoutDatabaseLogic::ok(TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue) {
    job.MaterialType = int16_t(MaterialIndex);
    job.MaterialColor = int16_t(ColorIndex);
    // The order must match what show reads: seven fixed entries, then the comment from 7 on.
    // Entries 2 and 3 are carried over from the job, so the new list is complete before it
    // replaces the old one.
    QStringList info{customer,
                     date,
                     job.JobInformation.value(2),
                     job.JobInformation.value(3),
                     materialComment,
                     colourNames.value(ColorIndex - 1),
                     layoutCode};
    info << comment;
    job.JobInformation = info;
    job.ShowCommentHint = showHint ? 1 : 0;
    ApplyMaterialTo(job, options, catalogue, MaterialIndex, ColorIndex);
    // Read after ApplyMaterialTo, so that options takes the colours as that call leaves them in
    // the job.
    options.SurfaceColor = int32_t(job.SurfaceColor);
    options.SubstrateColor = int32_t(job.CoreColor);
    if (DefaultObject && job.SurfacePictureMode == 1 && !job.SurfacePictureFile.isEmpty()) {
        const QImage surface(platform::nativePath(job.SurfacePictureFile));
        // Pixel (1, 1) exists only from 2 by 2 pixels on. A picture that could not be loaded has
        // size 0 and is passed over as well.
        if (surface.width() > 1 && surface.height() > 1) {
            const uint32_t back = model::colorOfPixel(surface.pixel(1, 1));
            DefaultObject->Barcode.edit().BackColor = back;
            DefaultObject->Zint.edit().BackColor = back;
        }
    }
    // Selecting everything lets the selection's setters reach all objects at once; afterwards
    // nothing is selected, whatever was before. The barcode background comes from DefaultObject,
    // so this has to follow the block above.
    if (&job == CurrentJob && CurrentSelection) {
        CurrentSelection->SelectAll();
        CurrentSelection->SetFillColor(uint32_t(options.FillCol));
        CurrentSelection->SetBorderColor(uint32_t(options.BorderCol));
        CurrentSelection->SetBarcodeForeColor(uint32_t(options.BorderCol));
        if (DefaultObject) CurrentSelection->SetBarcodeBackColor(DefaultObject->Barcode->BackColor);
        CurrentSelection->DeselectAll();
    }
}

} // namespace ui
