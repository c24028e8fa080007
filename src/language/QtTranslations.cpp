#include "language/QtTranslations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "language/LanguageText.h"

namespace language {

namespace {

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString qtLocaleName(int index) {
    static const char* const kNames[kLanguageCount] = {"en", "de", "nl", "pl", "fr", "it", "sv", "da"};
    return index >= 0 && index < kLanguageCount ? QString::fromLatin1(kNames[index]) : QString();
}

bool loadQtTranslations(int index) {
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QString name = qtLocaleName(index);
    if (name.isEmpty() || index == kEnglish) return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    return true;
}

void applyQtTranslations(int index) {
    loadQtTranslations(index);
    // Qt's widgets re-translate their own texts on the posted change events
    // (a button box its standard buttons): they run now, so that the program's
    // re-captioning after this has the last word.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

} // namespace language
