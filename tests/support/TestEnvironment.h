#pragma once
// What every test may rely on: a private home folder and a scripted prompt service.
#include <QLocale>
#include <QString>
#include <memory>

#include "platform/PromptService.h"

namespace testsupport {

void setTestHome(const QString& path);
// The temporary home folder of this test run.
QString testHome();
// A fresh folder below the test home, removed at the end of the run.
QString makeTempFolder(const QString& name = QString());

// Installs a ScriptedPromptService for the lifetime of the object.
class ScriptedPrompts {
  public:
    ScriptedPrompts();
    ~ScriptedPrompts();
    platform::ScriptedPromptService& operator*() { return *service_; }
    platform::ScriptedPromptService* operator->() { return service_; }

  private:
    platform::ScriptedPromptService* service_;
    std::unique_ptr<platform::PromptService> previous_;
};

// Sets the default locale for the lifetime of the object.
class LocaleScope {
  public:
    explicit LocaleScope(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

  private:
    QLocale previous_;
};

} // namespace testsupport
