// Files that an auto-job or the printed-jobs list names: a FIFO, socket, device
// or folder under the name fails that one job with its reason and never stops
// the next; inside the watched folder a link is not followed either.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "production/autojobs/AutoJobArchivePages.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "support/HangGuard.h"

namespace {

using labels::AutoJobWindowLogic;

// The tests share the fixture's folders and its record of prints. A job is told apart by the one
// text it carries, which comes back as the first row of what was printed.
class AutoJobNamedFilesTest : public autojobtest::AutoJobFixture {
  protected:
    static QStringList job(const QString& layout, const QString& text) {
        return {":#layoutfile " + layout + u';', ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
    // The first row of each print, in printing order; value(0) gives an empty string for a print
    // without rows instead of reading out of range.
    QStringList printedRows() const {
        QStringList rows;
        for (const autojobtest::Printed& p : printed)
            rows << p.rows.value(0);
        return rows;
    }
};

TEST_F(AutoJobNamedFilesTest, ALayoutThatIsNoRegularFileFailsItsJobAndTheNextPrints) {
    const QString jobs = ProgramOptions->DirJobs;
    const QString auto_ = ProgramOptions->DirAutoJob;
    const QString notRegular = GetLanguageText(language::kTextNamedFileNotRegular);
    const QString isLink = GetLanguageText(language::kTextNamedFileIsLink);
    struct Case {
        const char* what;
        // Run in the loop right before the jobs are written; false means the entry could not be
        // made, and the test stops there.
        std::function<bool()> plant;
        QString layout; // as the job names it
        QString reason;
    };
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a plain open would hold up the job after it too.
    const auto fifo = [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0644) == 0; };
    // The target is stored as text and resolved from the folder the link lies in:
    // "../jobs/plate.bxf" is looked up beside the watched folder.
    const auto link = [](const char* to, const QString& path) {
        return ::symlink(to, QFile::encodeName(path)) == 0;
    };
    // Layouts are named in both ways a job can: by full path, or by a bare name that is found in
    // DirJobs. The device exists already, so its plant has nothing to do.
    const std::vector<Case> cases{
        {"a FIFO in the watched folder", [&] { return fifo(auto_ + "/f.bxf"); }, auto_ + "/f.bxf",
         notRegular},
        {"a FIFO in the layout folder", [&] { return fifo(jobs + "/f.bxf"); }, QStringLiteral("f.bxf"),
         notRegular},
        {"a device", [] { return true; }, QStringLiteral("/dev/zero"), notRegular},
        {"a folder", [&] { return QDir().mkpath(jobs + "/d.bxf"); }, QStringLiteral("d.bxf"), notRegular},
        {"a link in the watched folder", [&] { return link("../jobs/plate.bxf", auto_ + "/l.bxf"); },
         auto_ + "/l.bxf", isLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printed.clear();
        ASSERT_TRUE(c.plant());
        // Both jobs lie there before the first look, so the bad one can hold up the good one if
        // its failure is not contained.
        writeJob(QStringLiteral("a.vpj"), job(c.layout, QStringLiteral("bad")));
        writeJob(QStringLiteral("b.vpj"), job(QStringLiteral("plate.bxf"), QStringLiteral("good")));
        {
            const testsupport::HangGuard guard("A job naming a layout that is no regular file");
            AutoJobWindowLogic logic(fakeTimer());
            logic.ToggleFolderWatch();
            // Four looks at most, ending with the first print. If the bad job printed, its row
            // "bad" would show up in the comparison below.
            for (int i = 0; i < 4 && printed.empty(); ++i)
                logic.TimerStep();
        }
        EXPECT_EQ(printedRows(), QStringList{QStringLiteral("good")});
        EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("a.vpj"))));
        QStringList failed;
        // Filed jobs carry a stamp before their name, so only the end is compared; a reason file
        // ends in .txt and is not counted.
        for (const QString& name : QDir(auto_ + QStringLiteral("/Error")).entryList(QDir::Files))
            if (name.endsWith(QLatin1String("a.vpj"))) failed << name;
        EXPECT_EQ(failed.size(), 1);
        const QString failure = AutoJobProcessor->LastFailure();
        EXPECT_TRUE(failure.startsWith(QStringLiteral("a.vpj: ")) && failure.contains(c.reason))
            << failure.toStdString();
        // Every case uses the same two job names; a file left from the case before would make the
        // count above 2 instead of 1.
        QDir(auto_ + QStringLiteral("/Error")).removeRecursively();
        QDir(auto_ + QStringLiteral("/Printed")).removeRecursively();
    }
    // Checked once for all the cases: a job that fails in the watched folder must not put a
    // question to the user.
    EXPECT_TRUE(prompts->asked().empty());
}

// A name on the printed-jobs list that has become a link or a FIFO since the
// list was read: the open goes through the folder, follows nothing, waits for
// nothing, and says why.
TEST_F(AutoJobNamedFilesTest, APrintedJobIsOpenedThroughTheFolder) {
    // The link's target is a real layout, so an open that followed the link would succeed and show
    // up as a true result and a changed FileName.
    const QString outside = folder + QStringLiteral("/outside");
    QDir().mkpath(outside);
    saveLayout(outside + QStringLiteral("/other.bxf"));
    saveLayout(archived(QStringLiteral("a.bxf")));
    const QString notRegular = GetLanguageText(language::kTextNamedFileNotRegular);
    const QString isLink = GetLanguageText(language::kTextNamedFileIsLink);
    const struct {
        const char* what;
        std::function<bool(const QByteArray&)> plant;
        QString reason;
    } cases[] = {
        {"a link to a plate outside",
         [](const QByteArray& name) { return ::symlink("../../outside/other.bxf", name.constData()) == 0; },
         isLink},
        {"a FIFO", [](const QByteArray& name) { return ::mkfifo(name.constData(), 0644) == 0; }, notRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = archived(QStringLiteral("b.bxf"));
        // Both cases plant under the same name, and symlink and mkfifo fail if it exists. Removing
        // a link deletes the link itself and leaves its target; in the first round there is
        // nothing to remove.
        QFile::remove(path);
        ASSERT_TRUE(c.plant(QFile::encodeName(path)));
        // A marker value: a refused open must leave the current job as it was.
        CurrentJob->FileName = QStringLiteral("untouched.bxf");
        prompts->clear();
        {
            const testsupport::HangGuard guard("Opening a printed job");
            EXPECT_FALSE(labels::openPrintedJob(QStringLiteral("b.bxf")));
        }
        EXPECT_EQ(CurrentJob->FileName, QStringLiteral("untouched.bxf"));
        ASSERT_EQ(prompts->asked().size(), 1u);
        // The expected text comes from the same message function, given the full path and the
        // error kind of the case: Link for the symlink, NotRegular for the FIFO.
        EXPECT_EQ(prompts->asked().front().text, language::namedFileMessage(path, [&] {
                      platform::NamedFileError why;
                      why.kind = c.reason == isLink ? platform::FolderFileError::Link
                                                    : platform::FolderFileError::NotRegular;
                      return why;
                  }()));
    }
    // The plate that is there opens.
    EXPECT_TRUE(labels::openPrintedJob(QStringLiteral("a.bxf")));
    // The bare list name has become the full path in the archive, replacing the marker left by the
    // refused opens.
    EXPECT_EQ(CurrentJob->FileName, archived(QStringLiteral("a.bxf")));
}

} // namespace
