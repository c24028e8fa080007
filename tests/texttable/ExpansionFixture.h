/*
 * Expands label text without a job or an engine. The fixture owns the switches, sources, table,
 * counters and clock value that the expander is built on, so a test sets these members and then
 * calls expand or labels. The clock and the cell lookup are lambdas that read the members at each
 * call, so now and table may change between two expansions.
 */
#pragma once
// An expander on plain inputs: its own switches, a fixed clock, job values,
// a small table and fake global counters.
#include <gtest/gtest.h>

#include <QDateTime>

#include "QStringPrinter.h"
#include <QStringList>
#include <map>

#include "texttable/GlobalCounterProvider.h"
#include "model/TextGrid.h"
#include "texttable/VariableExpander.h"
#include "texttable/VariableSources.h"

namespace texttable_test {

struct FakeSlot {
    QString name;
    bool loaded = false;
    bool countsCopies = false;
    int digits = 1;
    int32_t stored = 1;
    int32_t current = 1;
};

// Loading acts on the selected slot, so selectGlobalCounter has to come first; an index that is
// not in the map makes at() throw.
class FakeGlobalCounters : public texttable::GlobalCounterProvider {
  public:
    std::map<int, FakeSlot> slotsByIndex;
    int selected = -1;
    bool refuseClaim = false;
    QStringList log; // "load <slot> claim|plain"

    int findGlobalCounter(const QString& name) const override {
        // The map is ordered, so of two slots with the same name the lower index is found.
        for (const auto& [i, s] : slotsByIndex)
            if (s.name == name) return i;
        return -1;
    }
    void selectGlobalCounter(int slot) override { selected = slot; }
    bool isGlobalCounterLoaded(int slot) const override { return slotsByIndex.at(slot).loaded; }
    bool loadGlobalCounter(bool claim) override {
        // Logged before the refusal below, so a refused claim shows up in the log too.
        log << QStringLiteral("load %1 %2").arg(selected).arg(claim ? "claim" : "plain");
        if (claim && refuseClaim) return false;
        FakeSlot& s = slotsByIndex.at(selected);
        s.loaded = true;
        // setCurrentValue leaves stored alone, so loading again drops whatever was counted since.
        s.current = s.stored;
        return true;
    }
    bool countsCopies(int slot) const override { return slotsByIndex.at(slot).countsCopies; }
    int digits(int slot) const override { return slotsByIndex.at(slot).digits; }
    int32_t currentValue(int slot) const override { return slotsByIndex.at(slot).current; }
    void setCurrentValue(int slot, int32_t value) override { slotsByIndex.at(slot).current = value; }
};

class ExpansionFixture : public ::testing::Test {
  protected:
    ExpansionFixture() { switches.varExpansionOn = true; }

    QString expand(QString text, int n) { return expander.ExpandTextVariables(text, n); }
    // Values for labels from to to, joined with ",".
    QString labels(const QString& text, int from, int to) {
        // With from above to the loop does not run and the result is an empty string.
        QStringList out;
        for (int n = from; n <= to; ++n)
            out << expand(text, n);
        return out.join(u',');
    }

    texttable::VariableSwitches switches;
    texttable::SimpleVariableSources sources;
    QDateTime now{QDate(2024, 2, 5), QTime(13, 5, 9)}; // a Monday
    texttable::TextGrid table;
    FakeGlobalCounters counters;
    // Declared last because it takes the addresses of members above, which are initialised in
    // order of declaration.
    texttable::VariableExpander expander{switches, [this] { return now; }, &sources, &counters,
                                         [this](int32_t c, int32_t r) { return table.cell(c, r); }};
};

} // namespace texttable_test
