#pragma once
// The rules of the depth and passes window: the common depths, pause mode and
// cleaning pass of the selected objects (a value that differs between them is
// shown empty), and what OK writes back into every selected object.
#include <QString>
#include <cstdint>

class TQVJob;

namespace machine {

struct DepthFields {
    QString total;      // total depth in the job's unit; empty: mixed or untouched
    QString pass;       // depth per pass
    QString last;       // extra depth of the cleaning pass
    int pauseMode = -1; // 0 none, 1 before every pass, 2 before the last pass; -1 none checked
    bool cleaning = false;
};

// The fields for the selected objects of job (characters left out).
DepthFields LoadDepthFields(const TQVJob& job);

enum class DepthApplyResult : uint8_t {
    Applied,
    NotANumber,    // badText names the field's text; nothing changed
    ZeroPassDepth, // an object would be engraved in passes of depth 0; nothing changed
};

// Writes the fields into every selected object (characters included). Every
// field is checked first, so a refusal changes nothing.
DepthApplyResult ApplyDepthFields(TQVJob& job, const DepthFields& fields, QString* badText = nullptr);

// A stored length (1/100 mm) in the job's unit, as the window shows it.
QString DepthText(const TQVJob& job, int32_t stored);

} // namespace machine
