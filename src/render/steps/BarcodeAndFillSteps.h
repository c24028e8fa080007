#pragma once
// The renderer's steps built here: tool-path correction and fill of outlines,
// group boxes, barcode blocks and the pictures of picture lists.
#include <QString>
#include <optional>

#include "render/RenderHooks.h"

class TQVObject;

namespace render {

// Fills the members of those steps.
void addBarcodeAndFillSteps(RenderHooks& hooks);

// A barcode block under the engine's target flags and the options.
std::optional<BarcodePicture> drawBarcodeBlock(TQVObject& block, const QString& workingText);

} // namespace render
