// The variable-text expander on any text a user may type or paste: the first
// bytes choose the label number and the output switches, the rest is the text.
#include <QDateTime>
#include <cstring>
#include <map>

#include "Sandbox.h"
#include "texttable/GlobalCounterProvider.h"
#include "model/TextGrid.h"
#include "texttable/VariableExpander.h"
#include "texttable/VariableSources.h"

namespace {

// Two counters in memory; no file is read or written for them.
class MemoryCounters : public texttable::GlobalCounterProvider {
  public:
    struct Slot {
        QString name;
        bool loaded = false;
        int32_t value = 0;
    };
    // The second counter starts 47 below the largest int32_t, 2147483647, so a short run of
    // advances brings it to the edge of the range.
    std::map<int, Slot> entries{{0, {QStringLiteral("GLOBAL"), false, 7}},
                                {1, {QStringLiteral("Serie"), false, 2147483600}}};
    int selected = 0;

    // The match is exact, including case; -1 stands for a name that neither slot has.
    int findGlobalCounter(const QString& name) const override {
        for (const auto& [i, s] : entries)
            if (s.name == name) return i;
        return -1;
    }
    void selectGlobalCounter(int slot) override { selected = slot; }
    bool isGlobalCounterLoaded(int slot) const override { return entries.at(slot).loaded; }
    // Marks the slot chosen last by selectGlobalCounter, so selecting must come first. A slot
    // other than 0 or 1 makes at() throw.
    bool loadGlobalCounter(bool) override {
        entries.at(selected).loaded = true;
        return true;
    }
    bool countsCopies(int slot) const override { return slot == 1; }
    int digits(int slot) const override { return slot == 1 ? 12 : 4; }
    int32_t currentValue(int slot) const override { return entries.at(slot).value; }
    void setCurrentValue(int slot, int32_t value) override { entries.at(slot).value = value; }
};

} // namespace

// Byte 0 holds the switches, bytes 1 to 4 the label number and the rest is UTF-8 text; fewer than
// five bytes cannot fill the header and are ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    if (size < 5) return 0;
    const uint8_t flags = data[0];
    int32_t n;
    // Copied bytewise because data + 1 need not be aligned for an int32_t; the number is in the
    // host's byte order.
    std::memcpy(&n, data + 1, sizeof n);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));

    texttable::VariableSwitches switches;
    switches.varExpansionOn = true;
    switches.realOutputRunning = flags & 1;
    switches.counterListMode = flags & 2;
    switches.matrixPreviewMode = flags & 4;
    switches.globalCounterAdvance = flags & 8;
    switches.counterValueList = {QStringLiteral("10"), QStringLiteral("x"), QStringLiteral("-3")};
    texttable::SimpleVariableSources sources;
    sources.copyCount = flags & 16 ? 3 : 1;
    sources.sorted = flags & 32;
    sources.labelCount = 4;
    sources.scanned = QStringLiteral("SCAN-1");
    texttable::TextGrid table;
    table.setSize(3, 4);
    table.setCell(1, 1, QStringLiteral("@#T1#@"));
    table.setCell(2, 2, QStringLiteral("cell"));
    MemoryCounters counters;
    // A fixed clock keeps runs repeatable. It stands two seconds before midnight on a leap day, so
    // small offsets already change day and month.
    const QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 58));
    texttable::VariableExpander expander(
        switches, [&] { return now; }, &sources, &counters,
        [&](int32_t c, int32_t r) { return table.cell(c, r); });
    // n can be any int32_t, zero and negative values included; label 1 follows as an ordinary
    // case. Each pass expands a fresh copy of the text, but the counters keep what the first pass
    // did to them.
    for (int32_t label : {n, 1}) {
        QString copy = text;
        (void)expander.ExpandTextVariables(copy, label);
    }
    return 0;
}
