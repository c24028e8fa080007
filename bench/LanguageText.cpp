// A language change: reload the files and the message texts, then look up the
// texts of every form, as the re-captioning does. The first change in a fresh
// process beside the median of repeated ones; the texts looked up are checked
// against LanguageText.kept.
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchHarness.h"

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "platform/Folders.h"

namespace {

void writeLanguageFile(const QString& path, const QString& word) {
    QString text = QStringLiteral("[GEN]\n");
    for (int id = 1; id <= 36511; id += 7)
        text += QString::number(id) + u'=' + word + QString::number(id) + u'\n';
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}

void BM_LanguageChange(benchmark::State& state) {
    QTemporaryDir dir;
    writeLanguageFile(dir.path() + QStringLiteral("/GERMAN.INI"), QStringLiteral("Größe "));
    writeLanguageFile(dir.path() + QStringLiteral("/ENGLISH.INI"), QStringLiteral("Size "));
    platform::setProgramFolder(dir.path());
    language::setLanguageIndex(language::kGerman);
    QCryptographicHash texts(QCryptographicHash::Sha256);
    qvbench::Routine change;
    change.before = [&] { texts.reset(); };
    change.run = [&] {
        LoadLanguageFiles();
        LoadMessageTexts();
        for (uint32_t id = 500; id < 2100; ++id)
            texts.addData(GetLanguageText(id).toUtf8() + '\n');
        return true;
    };
    qvbench::timeRoutine(state, "BM_LanguageChange", change);
    if (!state.error_occurred())
        qvbench::checkKept(state, "BM_LanguageChange", texts.result().toHex().left(16).toStdString());
}
BENCHMARK(BM_LanguageChange)->Unit(benchmark::kMillisecond);

} // namespace
