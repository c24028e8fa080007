// The laser spool list in a temporary send folder: adding, moving, deleting
// entries with their spool and continuation files, and names from the list
// that must not reach outside the send folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTime>

#include "language/LanguageText.h"
#include "machine/lasers/LaserSpooler.h"
#include "support/TestEnvironment.h"

using machine::TLaserSpooler;

namespace {

// Exercises TLaserSpooler on a real list file in a temporary folder. An entry is tied to its files
// by the base of its stored name: base.plt, then base.2, base.3 and so on, and deleting follows
// that chain. Tests often open a second TLaserSpooler on the same folder, because only that shows
// what reached the disk rather than what the first object remembers. The send folder lies one
// level below root_, so files placed in root_ show whether a deletion got out of it.
class LaserSpoolerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = testsupport::makeTempFolder(QStringLiteral("spool"));
        send_ = root_ + QStringLiteral("/send");
        QDir().mkpath(send_);
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper only; the
    // calling test goes on.
    void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Entries "job1".."jobN" with spool files "1.plt".."N.plt".
    void fill(TLaserSpooler& list, int n) {
        for (int k = 1; k <= n; ++k) {
            touch(send_ + QStringLiteral("/%1.plt").arg(k));
            ASSERT_TRUE(list.AddSpoolEntry(QStringLiteral("job%1").arg(k), QStringLiteral("today"),
                                           QStringLiteral("%1.plt").arg(k)));
        }
    }
    // Entries are numbered from 1, so the loop includes EntryCount itself.
    static QStringList names(const TLaserSpooler& list) {
        QStringList out;
        for (int k = 1; k <= list.EntryCount(); ++k)
            out << list.Entry(k).name;
        return out;
    }

    QString root_, send_;
};

TEST_F(LaserSpoolerTest, AddListAndReadBack) {
    TLaserSpooler list(send_);
    EXPECT_EQ(list.EntryCount(), 0);
    // An index without an entry gives a placeholder name instead of failing.
    EXPECT_EQ(list.Entry(1).name, QStringLiteral("unbekannt"));
    ASSERT_TRUE(list.AddSpoolEntry(QStringLiteral("plate.qv"), QStringLiteral("13.12.26 - 14:32"),
                                   QStringLiteral("143205.plt")));
    // Reads the raw text past the class: a key misspelt in both its reading and its writing would
    // go unnoticed by a reread.
    const QByteArray ini = [&] {
        QFile f(list.listPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(ini.contains("filenumber=1")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("filename1=143205.plt")) << ini.toStdString();
    TLaserSpooler reread(send_);
    ASSERT_EQ(reread.EntryCount(), 1);
    // The date keeps its blanks, dots and colon on the way through the file.
    EXPECT_EQ(reread.Entry(1).created, QStringLiteral("13.12.26 - 14:32"));
}

TEST_F(LaserSpoolerTest, MoveAndSelect) {
    TLaserSpooler list(send_);
    fill(list, 4);
    // Moves the entry at a to place b. The list is not reset between cases, so each row starts
    // from the order the row before it left: after the first move job2 is third, and moving 3 to 2
    // puts it ahead of job1.
    struct Case {
        int a, b;
        QStringList after;
    } cases[] = {
        {4, 1, {"job4", "job1", "job2", "job3"}},
        {3, 2, {"job4", "job2", "job1", "job3"}},
        {5, 1, {"job4", "job2", "job1", "job3"}}, // beyond the list: nothing
        {2, 3, {"job4", "job2", "job1", "job3"}}, // only upwards
    };
    for (const Case& c : cases) {
        list.MoveEntry(c.a, c.b);
        EXPECT_EQ(names(TLaserSpooler(send_)), c.after) << c.a << " to " << c.b;
    }
    // A list of its own in root_, apart from the four jobs. Its spool file is never created, which
    // does not stop the entry from being listed.
    TLaserSpooler one(root_);
    ASSERT_TRUE(one.AddSpoolEntry("only", "now", "only.plt"));
    // With a single entry there is nothing to reorder: the call returns false and the list stays
    // as it is.
    EXPECT_FALSE(one.SelectEntry(1));
    EXPECT_EQ(names(one), QStringList{"only"});
}

TEST_F(LaserSpoolerTest, DeleteEntryTakesItsContinuationFiles) {
    TLaserSpooler list(send_);
    fill(list, 3);
    // Continuation files count from 2, as the .plt is the first part.
    touch(send_ + "/2.2");
    touch(send_ + "/2.3");
    touch(send_ + "/2.5"); // not reached: 2.4 is missing
    ASSERT_TRUE(list.DeleteEntry(2));
    // The entries behind a deleted one move up, so job3 is now entry 2.
    EXPECT_EQ(names(list), (QStringList{"job1", "job3"}));
    EXPECT_FALSE(QFile::exists(send_ + "/2.plt"));
    EXPECT_FALSE(QFile::exists(send_ + "/2.2"));
    EXPECT_FALSE(QFile::exists(send_ + "/2.3"));
    EXPECT_TRUE(QFile::exists(send_ + "/2.5"));
    EXPECT_TRUE(QFile::exists(send_ + "/1.plt"));

    // An entry whose file is gone is still removed.
    QFile::remove(send_ + "/3.plt");
    // Entry 2 is job3 by now, whose file was just removed.
    ASSERT_TRUE(list.DeleteEntry(2));
    EXPECT_EQ(names(TLaserSpooler(send_)), QStringList{"job1"});

    ASSERT_TRUE(list.DeleteAll());
    EXPECT_EQ(TLaserSpooler(send_).EntryCount(), 0);
    EXPECT_FALSE(QFile::exists(send_ + "/1.plt"));
    EXPECT_FALSE(list.DeleteAll()) << "an empty list does nothing";
    EXPECT_FALSE(list.DeleteEntry(1));
}

TEST_F(LaserSpoolerTest, StoredNamesCannotReachOutsideTheSendFolder) {
    // The same base exists outside and inside the send folder, so the checks at the end can tell
    // which one was deleted.
    touch(root_ + "/victim.plt");
    touch(root_ + "/victim.2");
    touch(send_ + "/victim.plt");
    // The base is what follows the last slash, backslash or drive colon, without the extension.
    // Names that leave nothing give an empty base.
    const struct {
        const char* stored;
        const char* base;
    } cases[] = {
        {"../victim.plt", "victim"},
        {"..\\victim.plt", "victim"},
        {"C:\\x\\victim.plt", "victim"},
        {"/abs/path/victim.plt", "victim"},
        {"c:victim.plt", "victim"},
        {".plt", ""},
        {"", ""},
        {"..", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machine::SpoolBaseOf(QString::fromLatin1(c.stored)), QString::fromLatin1(c.base))
            << c.stored;

    TLaserSpooler list(send_);
    // Such names are accepted into the list; what counts is which files DeleteAll then touches.
    ASSERT_TRUE(list.AddSpoolEntry("evil", "now", "../victim.plt"));
    ASSERT_TRUE(list.AddSpoolEntry("empty", "now", ".plt"));
    // The file that an empty base plus ".plt" would name.
    touch(send_ + "/.plt");
    ASSERT_TRUE(list.DeleteAll());
    EXPECT_TRUE(QFile::exists(root_ + "/victim.plt"));
    EXPECT_TRUE(QFile::exists(root_ + "/victim.2"));
    EXPECT_FALSE(QFile::exists(send_ + "/victim.plt")) << "the bare name inside the send folder goes";
    EXPECT_TRUE(QFile::exists(send_ + "/.plt")) << "an empty base deletes nothing";
}

TEST_F(LaserSpoolerTest, NewNamesAreUnique) {
    TLaserSpooler list(send_);
    const QTime t(9, 5, 7);
    EXPECT_EQ(list.NewSpoolName(t), QStringLiteral("090507")) << "24-hour digits whatever the locale";
    touch(send_ + "/090507.plt");
    // The plain name is taken by a file on disk and _2 by an entry in the list, so both have to be
    // consulted to arrive at _3.
    ASSERT_TRUE(list.AddSpoolEntry("a", "now", "090507_2.plt")); // listed, though its file is gone
    EXPECT_EQ(list.NewSpoolName(t), QStringLiteral("090507_3"));
}

// The outside spooler writes the list too: every loop over the entries runs
// to the count, which is cut to the entries the file holds, with a message.
TEST_F(LaserSpoolerTest, CountBeyondTheEntriesHeldIsCutToThem) {
    // Has to be in place before a list is opened, since the message comes while the file is read.
    testsupport::ScriptedPrompts prompts;
    language::setLanguageIndex(language::kEnglish);
    LoadLanguageFiles();
    // The expected count is the lower of filenumber and the number of different entry numbers
    // among the keys, and never below 0. In the second row name1 and filename1 are one entry and
    // created2 is another, which makes 2. In the third a single key numbered 2147483647 still
    // counts as one entry.
    const struct {
        const char* what;
        const char* ini;
        int count;
        int beyond; // the count that runs past the entries held (a message), else 0
    } cases[] = {
        {"a count without entries", "[GENERAL]\nfilenumber=1000\n", 0, 1000},
        {"the largest count",
         "[GENERAL]\nfilenumber=2147483647\n[spoolfiles]\nname1=a\nfilename1=1.plt\n"
         "created2=now\n",
         2, 2147483647},
        {"an entry numbered as the largest count",
         "[GENERAL]\nfilenumber=2147483647\n[spoolfiles]\nname2147483647=x\n", 1, 2147483647},
        {"entries above the count", "[GENERAL]\nfilenumber=2\n[spoolfiles]\nname1=a\nname3=c\n", 2, 0},
        {"keys that name no entry", "[GENERAL]\nfilenumber=9\n[spoolfiles]\nname1=a\nname+9=x\nnames=y\n", 1,
         9},
        {"a negative count", "[GENERAL]\nfilenumber=-4\n[spoolfiles]\nname1=a\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(send_ + QStringLiteral("/spool.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ini);
        file.close();
        // The prompts outlive the loop, so messages of the previous case have to go first.
        prompts->clear();
        TLaserSpooler list(send_);
        EXPECT_EQ(list.EntryCount(), c.count);
        EXPECT_EQ(prompts->messageCount(), c.beyond != 0 ? 1 : 0);
        if (c.beyond != 0) {
            EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Warning);
            EXPECT_EQ(prompts->lastMessage(), GetLanguageText(42760)
                                                  .arg(QDir::toNativeSeparators(list.listPath()))
                                                  .arg(c.beyond)
                                                  .arg(c.count));
        }
        // names() runs to the count; uncut, this would be up to 2147483647 rounds.
        EXPECT_EQ(names(list).size(), c.count);
        EXPECT_FALSE(list.NewSpoolName(QTime(8, 0)).isEmpty());
        // The next job follows the entries held, and the file counts right again.
        ASSERT_TRUE(
            list.AddSpoolEntry(QStringLiteral("next"), QStringLiteral("now"), QStringLiteral("n.plt")));
        prompts->clear();
        const TLaserSpooler reread(send_);
        // One more than the entries held, and no message: adding wrote a corrected filenumber over
        // the wrong one.
        EXPECT_EQ(reread.EntryCount(), c.count + 1);
        EXPECT_EQ(reread.Entry(c.count + 1).name, QStringLiteral("next"));
        EXPECT_EQ(prompts->messageCount(), 0);
    }
    // The language was set for the whole process, so it is put back for the tests that follow.
    language::resetLanguageService();
}

TEST_F(LaserSpoolerTest, FailedWriteLeavesNoHalfEntry) {
    // A send folder below a plain file cannot be written, whoever runs the test.
    touch(root_ + "/plain");
    TLaserSpooler list(root_ + "/plain/send");
    EXPECT_FALSE(list.AddSpoolEntry("first", "now", "1.plt"));
    // The object has to agree with the disk: a failed write may not leave the entry in memory
    // either.
    EXPECT_EQ(list.EntryCount(), 0);
    EXPECT_EQ(list.Entry(1).name, QStringLiteral("unbekannt"));
    EXPECT_FALSE(QFile::exists(list.listPath()));
}

} // namespace
