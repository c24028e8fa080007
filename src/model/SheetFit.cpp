/*
 * Decides whether a plate fits between the margins of its label material, and words the refusal
 * when an output has no columns or rows.
 */
#include "model/SheetFit.h"

#include "core/FormatFloat.h"
#include "language/LanguageText.h"
#include "model/MatrixHost.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SheetLayout.h"

namespace model {

bool plateFitsSheet(const TSheetLayout& s, int32_t plateWidth, int32_t plateHeight) {
    return labelCount(s.PageWidth - s.MarginLeft - s.MarginRight, plateWidth, s.ColumnGap) > 0 &&
           labelCount(s.PageHeight - s.MarginTop - s.MarginBottom, plateHeight, s.RowGap) > 0;
}

QString noLayoutRefusal(const TQVJob& job) {
    const TQVObject* plate = job.PlateObject();
    const TSheetLayout& s = job.PrintLayout;
    // A sheet without a size is a layout never set up, not a plate too large.
    if (!plate || s.PageWidth <= 0 || s.PageHeight <= 0 || plateFitsSheet(s, plate->Width, plate->Height))
        return GetLanguageText(kTextNoLayoutColumnsOrRows);
    // A factor of zero or less falls back to 100, so the division is sound and 8500 is shown as
    // 85.
    const double unit = job.UnitFactor > 0.0 ? job.UnitFactor : 100.0;
    const QString format = unitNumberFormat();
    const auto size = [&](int32_t w, int32_t h) {
        return core::formatFloat(format, w / unit) + QStringLiteral(" x ") +
               core::formatFloat(format, h / unit) + u' ' + job.UnitName;
    };
    // Both sizes go into one arg call, so a percent sign in the unit name is not taken for a
    // placeholder.
    return GetLanguageText(kTextPlateDoesNotFitMaterial)
        .arg(size(plate->Width, plate->Height), size(s.PageWidth, s.PageHeight));
}

} // namespace model
