#pragma once
// Whether a job's plate fits on its label material, and what an output that
// finds no columns or rows tells the user.
#include <QString>
#include <cstdint>

class TQVJob;
struct TSheetLayout;

namespace model {

constexpr uint32_t kTextNoLayoutColumnsOrRows = 27700;
constexpr uint32_t kTextPlateDoesNotFitMaterial = 42710;

// At least one plate fits across and down the material inside its margins.
bool plateFitsSheet(const TSheetLayout& sheet, int32_t plateWidth, int32_t plateHeight);

// The refusal of an output whose layout has no columns or rows. Where the
// plate does not fit on a material of some size, it names both sizes and the
// way out; otherwise it is the general text.
QString noLayoutRefusal(const TQVJob& job);

} // namespace model
