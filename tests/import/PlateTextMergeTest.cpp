/*
 * Saves small plates into a temporary folder, merges their text tables into one grid or text file,
 * and checks what the merge yields and what it leaves alone. The plates are written through the
 * global job and text table, which the merge must hand back as it found them, with OutputBusy at 0
 * after success and failure alike. Messages go to a scripted prompt service that is installed
 * before a test and replaced by the former one after it. The failure cases check that an earlier
 * text file survives whole.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "import/PlateTextMerge.h"
#include "model/Globals.h"
#include "platform/DurableFiles.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "texttable/Globals.h"

namespace {

class PlateTextMergeTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        folder_ = testsupport::makeTempFolder(QStringLiteral("textmerge"));
        auto scripted = std::make_unique<platform::ScriptedPromptService>();
        // The raw pointer is taken before the service is moved away; it stays usable until
        // TearDown() puts the former service back.
        scripted_ = scripted.get();
        previousPrompts_ = platform::setPromptService(std::move(scripted));
    }
    void TearDown() override {
        platform::setPromptService(std::move(previousPrompts_));
        ModelFixture::TearDown();
    }
    platform::ScriptedPromptService& prompts() {
        return *scripted_;
    }
    platform::ScriptedPromptService* scripted_ = nullptr; // the service the test installed

    // Saves the current job with rows as its text table, by the program's own saver.
    void savePlate(const QString& name, const std::vector<QStringList>& rows) {
        // Row 0 and column 0 hold no plate text, hence the extra one each way: three rows of two
        // texts make a grid of 3 columns and 4 rows. The first row sets the width, so rows must
        // not be empty and its rows must be equally long.
        TextList->setSize(int32_t(rows.front().size()) + 1, int32_t(rows.size()) + 1);
        for (int32_t r = 1; r < TextList->rowCount(); ++r)
            for (int32_t c = 1; c < TextList->columnCount(); ++c)
                TextList->setCell(c, r, rows[size_t(r - 1)][c - 1]);
        CurrentJob->FileName = folder_ + u'/' + name;
        // This assertion leaves the helper alone, not the calling test. The job keeps the file
        // name set above.
        ASSERT_TRUE(CurrentJob->SaveJob());
    }

    QString folder_;
    std::unique_ptr<platform::PromptService> previousPrompts_;
};

TEST_F(PlateTextMergeTest, GathersTablesGoesOnAfterADamagedFileAndLeavesTheJob) {
    QDir(folder_).mkpath(QStringLiteral("sub"));
    savePlate(QStringLiteral("a.bxf"), {{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}});
    savePlate(QStringLiteral("sub/c.bxf"), {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}});
    QFile bad(folder_ + QStringLiteral("/b.bxf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a plate");
    bad.close();
    // A table of its own for the job, unlike either plate, shows whether the merge put back what
    // it replaced while reading.
    TextList->setSize(2, 2);
    TextList->setCell(1, 1, QStringLiteral("mine"));
    // This is the name of the plate saved last, sub/c.bxf.
    const QString jobName = CurrentJob->FileName;

    import::PlateTextMerge merge;
    import::TextMergeRequest request;
    request.folder = folder_;
    request.subfolders = true;
    request.toTextFile = false;
    const import::TextMergeResult result = merge.run(request);

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.filesRead, 2);
    EXPECT_EQ(result.failedFiles, QStringList{folder_ + QStringLiteral("/b.bxf")});
    EXPECT_EQ(prompts().messageCount(), 1);
    const texttable::TextGrid& g = merge.gathered();
    // Two rows from sub/c.bxf and three from a.bxf, plus the unused row 0. The width follows the
    // wider plate: four columns plus column 0.
    ASSERT_EQ(g.rowCount(), 6);
    ASSERT_EQ(g.columnCount(), 5);
    // Subfolders first.
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("1"));
    EXPECT_EQ(g.cell(4, 2), QStringLiteral("8"));
    // Row 5 is the third row of a.bxf, after the two of the subfolder. That plate has two columns,
    // so the fourth cell of the row stays empty.
    EXPECT_EQ(g.cell(2, 5), QStringLiteral("b3"));
    EXPECT_EQ(g.cell(4, 5), QString());
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("mine"));
    EXPECT_EQ(CurrentJob->FileName, jobName);
    EXPECT_EQ(OutputBusy, 0);
}

TEST_F(PlateTextMergeTest, TextFileHasNoByteOrderMark) {
    savePlate(QStringLiteral("a.bxf"), {{"a", "b"}});
    import::PlateTextMerge merge;
    import::TextMergeRequest request;
    request.folder = folder_;
    request.textFile = folder_ + QStringLiteral("/Texte.txt");
    ASSERT_TRUE(merge.run(request).ok);
    QFile f(request.textFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Seven UTF-16 characters, low byte first, make 14 bytes. The length has to be given, since
    // the literal would otherwise end at its first zero byte.
    EXPECT_EQ(f.readAll(), QByteArray("a\0 \0|\0 \0b\0\r\0\n\0", 14));

    // The folder of the target does not exist, so the write fails after the plates were good to
    // read.
    request.textFile = folder_ + QStringLiteral("/missing/Texte.txt");
    EXPECT_FALSE(merge.run(request).ok);
    EXPECT_EQ(OutputBusy, 0);
}

TEST_F(PlateTextMergeTest, WriteFailingHalfWayKeepsTheOldTextFile) {
    std::vector<QStringList> rows;
    // At 52 to 56 bytes a row the text comes to about 22,000 bytes, so the limit of 256 is passed
    // in the fifth row.
    for (int i = 0; i < 400; ++i)
        rows.push_back({QStringLiteral("row %1").arg(i), QStringLiteral("some longer text")});
    savePlate(QStringLiteral("a.bxf"), rows);
    const QByteArray old("the earlier merge, whole");
    import::TextMergeRequest request;
    request.folder = folder_;
    request.textFile = testsupport::writeTestFile(folder_, QStringLiteral("Texte.txt"), old);

    import::PlateTextMerge merge;
    bool ok = true;
    {
        // The limit ends with this block, before the test goes on to further runs.
        const testsupport::FileSizeLimit limit(256);
        ok = merge.run(request).ok;
    }
    EXPECT_FALSE(ok);
    QFile f(request.textFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // Hidden files are listed too, so a half-written one left beside the target would show up
    // here.
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.bxf", "Texte.txt"}));

    // A clean-up tool removes the hidden file while it is written: no merge, the old file stays.
    platform::setBeforeNamingHook([](const QString& hidden) { QFile::remove(hidden); });
    const import::TextMergeResult removed = merge.run(request);
    // The hook is taken out before the checks, so that later writes are not hit by it.
    platform::setBeforeNamingHook({});
    EXPECT_FALSE(removed.ok);
    EXPECT_EQ(removed.written.failed, platform::FileWriteResult::Step::Removed);
    f.seek(0);
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.bxf", "Texte.txt"}));
}

} // namespace
