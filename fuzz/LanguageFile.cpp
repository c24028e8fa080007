// A language file a user made: every text of it is fetched and formatted as
// the messages use it, with English standing in for what it lacks.
#include <QDir>
#include <QFile>

#include "Sandbox.h"
#include "core/IniFile.h"
#include "language/LanguageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    if (size < 1) return 0;
    // Dutch is read in the Western code page, Polish in the Central European one;
    // neither ships, so the input takes the file's place without hiding another.
    const int language = data[0] & 1 ? language::kPolish : language::kDutch;
    const QString path = fuzzsupport::programFolderCopy() + u'/' + language::languageFileName(language);
    const QByteArray bytes = fuzzsupport::bytesOf(data + 1, size - 1);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the language file");
    f.close();

    language::setLanguageIndex(language);
    LoadLanguageFiles();
    core::IniFile keys;
    keys.loadFromBytes(bytes);
    int fetched = 0;
    for (const QString& key : keys.keys(QStringLiteral("GEN"))) {
        bool ok = false;
        const uint32_t id = key.toUInt(&ok);
        if (!ok || ++fetched > 200) continue;
        const QString text = GetLanguageText(id);
        if (text.contains(u'%')) (void)text.arg(QStringLiteral("a"));
    }
    for (uint32_t id : {1u, 5u, 9u, 10u, 36700u})
        (void)GetLanguageText(id);
    QFile::remove(path);
    language::resetLanguageService();
    return 0;
}
