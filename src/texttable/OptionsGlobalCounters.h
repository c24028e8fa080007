#pragma once
// The global-counter slots of the program options, as the variable expansion sees them.
#include "texttable/GlobalCounterProvider.h"

namespace texttable {

class OptionsGlobalCounters : public GlobalCounterProvider {
  public:
    int findGlobalCounter(const QString& name) const override;
    void selectGlobalCounter(int slot) override;
    bool isGlobalCounterLoaded(int slot) const override;
    bool loadGlobalCounter(bool claim) override;
    bool countsCopies(int slot) const override;
    int digits(int slot) const override;
    int32_t currentValue(int slot) const override;
    void setCurrentValue(int slot, int32_t value) override;
};

// Installs the options' counters for the expansion (done at start, after the options exist).
void installOptionsGlobalCounters();

} // namespace texttable
