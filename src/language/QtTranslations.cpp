#include "language/QtTranslations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"

namespace language {

namespace {

// Qt's words for a language the system ships no translation of, from a table of
// ours: one section per Qt context, a key per Qt source text ("\n" a line break).
class OwnQtTranslator : public QTranslator {
  public:
    bool loadTable(const QString& path) {
        core::IniFile ini;
        if (path.isEmpty() || !platform::loadNamedIni(ini, path)) return false;
        const auto lineBreaks = [](QString s) { return s.replace(QLatin1String("\\n"), QLatin1String("\n")); };
        for (const QString& context : ini.sections())
            for (const QString& key : ini.keys(context))
                texts_[context].insert(lineBreaks(key), lineBreaks(ini.readString(context, key)));
        return !texts_.isEmpty();
    }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        const auto in = texts_.constFind(QString::fromUtf8(context));
        if (in == texts_.cend()) return QString();
        // Keys are trimmed as the file stores them; a source's own outer blanks are kept by its value.
        return in->value(QString::fromUtf8(source).trimmed());
    }
    bool isEmpty() const override { return texts_.isEmpty(); }

  private:
    QHash<QString, QHash<QString, QString>> texts_;
};

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString qtLocaleName(int index) {
    static const char* const kNames[kLanguageCount] = {"en", "de", "nl", "pl", "fr", "it", "sv", "da"};
    return index >= 0 && index < kLanguageCount ? QString::fromLatin1(kNames[index]) : QString();
}

QString ownQtTranslationFile(int index) {
    const QString language = languageFileName(index);
    if (language.isEmpty()) return QString();
    return platform::findFileNoCase(platform::programFolder(),
                                    language.chopped(4) + QStringLiteral("_QT.INI"));
}

bool loadQtTranslations(int index) {
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QString name = qtLocaleName(index);
    if (name.isEmpty() || index == kEnglish) return true;
    std::unique_ptr<QTranslator> translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        auto own = std::make_unique<OwnQtTranslator>();
        if (!own->loadTable(ownQtTranslationFile(index))) return false;
        translator = std::move(own);
    }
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
