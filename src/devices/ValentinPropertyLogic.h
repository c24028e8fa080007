#pragma once
// The rules of the label-printer settings window: the job's label-printer
// record shown as texts, and read back on OK only when every field is valid.
// The record lives in the job in memory; it is neither saved nor sent.
#include <QString>
#include <cstdint>

#include "model/NumericChecks.h"

class TQVJob;

namespace labels {

// Bounds of the fields the window edits.
constexpr int kContrastMinimum = 0;
constexpr int kContrastMaximum = 100;
constexpr int kSpeedMinimum = 1;
constexpr int kSpeedMaximum = 255;

class ValentinPropertyLogic {
  public:
    ValentinPropertyLogic(TQVJob& job, QString numberFormat) : job_(job), format_(std::move(numberFormat)) {}

    model::PlainNumberEdit contrast;
    model::PlainNumberEdit speed;
    model::PlainNumberEdit offsetX; // in the job's unit
    model::PlainNumberEdit offsetY;
    int alignment = 0; // "Links", "Zentriert", "Rechts"
    int labelType = 1; // "Haftetiketten", "Endlos"

    // Fills the fields from the job.
    void show();
    // Stores the whole record (the two further values unchanged) and answers
    // true; a field that is no number or out of its range gets its message,
    // its stored value back and the focus, and nothing is stored.
    bool ok();

  private:
    bool readInteger(model::PlainNumberEdit& edit, int minimum, int maximum, int stored, int& value);
    bool readOffset(model::PlainNumberEdit& edit, int32_t stored, int32_t& value);

    TQVJob& job_;
    QString format_;
};

} // namespace labels
