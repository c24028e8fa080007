// Every seed and every saved crash input of every fuzz target, run through the
// target's entry as the fuzzer would: a fault once found stays mended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "FuzzEntries.h"

namespace {

const QString kFuzzDir = QStringLiteral(QV_FUZZ_DIR);

QStringList inputsOf(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzEntry> {};

TEST_P(FuzzReplay, SeedsAndSavedInputsRunClean) {
    const QString name = QString::fromLatin1(GetParam().name);
    const QStringList seeds = inputsOf(kFuzzDir + QStringLiteral("/corpus/") + name);
    EXPECT_FALSE(seeds.isEmpty()) << "no seeds for " << GetParam().name;
    const QStringList all = seeds + inputsOf(kFuzzDir + QStringLiteral("/crashes/") + name);
    for (const QString& path : all) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kFuzzEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder of inputs that names no target would never be replayed.
TEST(FuzzReplayFolders, EveryInputFolderBelongsToATarget) {
    QSet<QString> targets;
    for (const FuzzEntry& e : kFuzzEntries)
        targets << QString::fromLatin1(e.name);
    for (const char* kind : {"/corpus", "/crashes"})
        for (const QString& folder :
             QDir(kFuzzDir + QLatin1String(kind)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_TRUE(targets.contains(folder)) << kind << "/" << folder.toStdString();
}

} // namespace
