#pragma once
// The language service in one language for a test's scope and back after it,
// for tests of forms made in that scope.
#include "language/LanguageText.h"

namespace testsupport {

class LanguageScope {
  public:
    explicit LanguageScope(int language) : previous_(language::languageIndex()) {
        language::setLanguageIndex(language);
        LoadLanguageFiles();
    }
    ~LanguageScope() {
        language::setLanguageIndex(previous_);
        LoadLanguageFiles();
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

  private:
    int previous_;
};

} // namespace testsupport
