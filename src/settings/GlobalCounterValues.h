#pragma once
// One of the eleven global counter slots of the options. The options load the
// names and folders; the counter file itself is read and written on demand.
#include <QString>
#include <array>
#include <cstdint>

struct TGlobalCounterValues {
    bool Loaded = false;      // read since the flags were last reset
    bool CountCopies = false; // COUNTCOPIES
    int32_t Digits = 0;       // NOOFDIGITS
    int32_t StoredValue = 0;  // COUNTER
    int32_t CurrentValue = 0; // value while an output runs
    QString Name;             // also the file name without ".ini"
    QString Folder;
    QString Password; // stored form: empty or a salted hash (CounterPasswordMatches)
};

constexpr int kGlobalCounterCount = 11;
using TGlobalCounterArray = std::array<TGlobalCounterValues, kGlobalCounterCount>;
