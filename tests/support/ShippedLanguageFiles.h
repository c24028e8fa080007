#pragma once
// The language files that ship, read line by line as a translator wrote them,
// so that a key written twice or a text in the wrong section shows.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>

namespace testsupport {

inline const char* const kShippedLanguageFiles[] = {"ENGLISH.INI", "GERMAN.INI", "DUTCH.INI",
                                                    "POLISH.INI",  "FRENCH.INI", "ITALIAN.INI",
                                                    "SWEDISH.INI", "DANISH.INI"};

struct ShippedLanguageFile {
    std::map<uint32_t, QString> texts; // section GEN, values as the reader gives them
    QStringList twice;                 // keys written more than once
    bool found = false;
};

inline ShippedLanguageFile readShippedLanguageFile(const char* name) {
    ShippedLanguageFile file;
    QFile f(QStringLiteral(QV_SOURCE_DIR "/data/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return file;
    file.found = true;
    bool inGen = false;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inGen = line.compare(QStringLiteral("[GEN]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inGen || eq <= 0 || line.startsWith(u';')) continue;
        bool number = false;
        const uint32_t id = line.left(eq).trimmed().toUInt(&number);
        if (!number) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (file.texts.count(id)) file.twice << QString::number(id);
        file.texts[id] = value;
    }
    return file;
}

} // namespace testsupport
