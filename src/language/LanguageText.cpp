/*
 * Answers text ids with words from one INI file per language, looked for in the program folder.
 * Loading only sets up a reader for the chosen language and one for English; a file is read at the
 * first lookup in it, and English is asked when the chosen language gives nothing. A second set of
 * readers, one per language, serves lookups by language index and is not touched by a load. All of
 * this sits in one shared state without a lock, so calls from several threads must not overlap.
 */
#include "language/LanguageText.h"
#include "language/LanguageTextIn.h"
#include "language/LookupObserver.h"

#include <array>
#include <optional>

#include "core/IniFile.h"
#include "language/FileWriteTexts.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"

namespace language {

namespace {

// The position is the language index, so the order must follow kEnglish to kDanish: index 3 picks
// POLISH.INI.
const char* const kFileNames[kLanguageCount] = {
    "ENGLISH.INI", "GERMAN.INI",  "DUTCH.INI",   "POLISH.INI",
    "FRENCH.INI",  "ITALIAN.INI", "SWEDISH.INI", "DANISH.INI",
};

const QString kSection = QStringLiteral("GEN");

// One language file, parsed on its first lookup and kept until the next load.
// A load of the same file again keeps the parse when the file's bytes have
// not changed (the start loads the chosen language more than once).
class LanguageReader {
  public:
    LanguageReader() = default;
    LanguageReader(QString path, core::IniEncoding encoding) : path_(std::move(path)), encoding_(encoding) {}

    const QString& path() const { return path_; }

    QString read(const QString& key) {
        if (path_.isEmpty()) return QString();
        if (!ini_) parse();
        return ini_->readString(kSection, key);
    }

    QStringList keys() {
        if (path_.isEmpty()) return {};
        if (!ini_) parse();
        return ini_->keys(kSection);
    }

    // The parse of the reader this one replaces, taken when it read the same file the same way.
    void takeParseOf(LanguageReader& before) {
        // The encoding is compared too, since the same bytes give other letters under another code
        // page. A reader that was never looked into has no parse to hand on.
        if (!before.ini_ || before.path_ != path_ || before.encoding_ != encoding_) return;
        earlier_ = std::move(before.ini_);
        earlierBytes_ = std::move(before.bytes_);
    }

  private:
    void parse() {
        const std::optional<QByteArray> read = platform::readNamedFile(path_, platform::limits::kIni);
        const bool opened = read.has_value();
        bytes_ = read.value_or(QByteArray());
        // The bytes have been read from disk in either case; only the parsing is saved when they
        // match the earlier ones.
        if (earlier_ && earlierBytes_ == bytes_) {
            ini_ = std::move(earlier_);
        } else {
            ini_.emplace();
            // A file that could not be read still leaves ini_ set, so later lookups do not try the
            // disk again before the next load.
            if (opened)
                ini_->loadFromBytes(bytes_, encoding_, true);
            else
                ini_->clear();
        }
        earlier_.reset();
        earlierBytes_.clear();
    }

    QString path_;
    core::IniEncoding encoding_ = core::IniEncoding::Cp1252;
    std::optional<core::IniFile> ini_;
    QByteArray bytes_;
    std::optional<core::IniFile> earlier_;
    QByteArray earlierBytes_;
};

struct LanguageState {
    int index = kGerman;
    QStringList arguments;
    bool loaded = false;
    LanguageReader current;
    LanguageReader english;
    // Every language's file, read at the first look into it for what was said in it earlier.
    std::array<LanguageReader, kLanguageCount> each;
    std::function<void(uint32_t)> observer;
};

LanguageState& state() {
    static LanguageState s;
    return s;
}

// Files written by users in 8 bits are in the code page of their language.
core::IniEncoding fileEncoding(int index) {
    return index == kPolish ? core::IniEncoding::Cp1250 : core::IniEncoding::Cp1252;
}

QString languageFilePath(const QString& fileName) {
    return platform::findFileNoCase(platform::programFolder(), fileName);
}

} // namespace

void setLanguageIndex(int index) {
    state().index = index;
}

int languageIndex() {
    return state().index;
}

QString languageFileName(int index) {
    if (index < 0 || index >= kLanguageCount) return QString();
    return QString::fromLatin1(kFileNames[index]);
}

void setCommandLineArguments(const QStringList& arguments) {
    state().arguments = arguments;
}

bool diagnosticMode() {
    const QStringList& args = state().arguments;
    return !args.isEmpty() && args.front() == QStringLiteral("INDEX");
}

void setLookupObserver(std::function<void(uint32_t)> observer) {
    state().observer = std::move(observer);
}

namespace {
// Kept outside LanguageState because the reset replaces that whole object: inside it the count
// would fall back to 0 and a reset would not show.
uint64_t generation = 0;
} // namespace

void resetLanguageService() {
    state() = LanguageState{};
    ++generation;
}

uint64_t languageTextsGeneration() {
    return generation;
}

namespace {
LanguageReader& readerOf(int index) {
    LanguageReader& reader = state().each[size_t(index)];
    // An empty path marks a reader not yet set up.
    if (reader.path().isEmpty())
        reader = LanguageReader(languageFilePath(languageFileName(index)), fileEncoding(index));
    return reader;
}
} // namespace

QString languageTextIn(int index, uint32_t id) {
    if (index < 0 || index >= kLanguageCount) return QString();
    return readerOf(index).read(QString::number(id));
}

std::vector<uint32_t> languageTextIds(int index) {
    if (index < 0 || index >= kLanguageCount) return {};
    std::vector<uint32_t> ids;
    for (const QString& key : readerOf(index).keys()) {
        bool number = false;
        // A key " 12 " gives 12, while "12a" or a number above 4294967295 fails and is left out.
        const uint32_t id = key.trimmed().toUInt(&number);
        if (number) ids.push_back(id);
    }
    return ids;
}

} // namespace language

void LoadLanguageFiles() {
    using namespace language;
    LanguageState& s = state();
    const QString name = languageFileName(s.index);
    LanguageReader current =
        name.isEmpty() ? LanguageReader() : LanguageReader(languageFilePath(name), fileEncoding(s.index));
    LanguageReader english(languageFilePath(languageFileName(kEnglish)), core::IniEncoding::Cp1252);
    // Both parses must be taken before the old readers are overwritten below.
    current.takeParseOf(s.current);
    english.takeParseOf(s.english);
    s.current = std::move(current);
    s.english = std::move(english);
    s.loaded = true;
    // The platform's writers say their failures in the language's words.
    platform::setFileWriteReasonText(fileWriteReason);
    platform::setFileWriteWarning(sayFileWriteWarning);
}

QString GetLanguageText(uint32_t id) {
    using namespace language;
    LanguageState& s = state();
    if (!s.loaded) LoadLanguageFiles();
    if (s.observer) s.observer(id);
    const QString key = QString::number(id);
    QString text = s.current.read(key);
    // With English chosen both paths are equal, so a missing text is not looked up a second time
    // in the same file.
    if (text.isEmpty() && s.english.path() != s.current.path()) text = s.english.read(key);
    // The id goes in front only after the choice between the two files; put there earlier, the
    // text would never be empty and English would not be asked.
    if (diagnosticMode()) return u'(' + key + QStringLiteral(") ") + text;
    return text;
}
