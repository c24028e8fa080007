/*
 * Checks the store that hands out numbers from counter files shared by several workstations. A
 * claiming load makes a lock file and sets INUSE in the ini; steps move only the current value; a
 * commit takes it over as the stored value; a save writes that and frees the claim. Giving up
 * instead releases the claim with the file's number unchanged. The store works directly on the
 * fixture's slots and selected index, so tests set those and then compare the slots, the raw file
 * bytes and the number of prompts. The last test runs two real processes against one file.
 */
#include "settings/GlobalCounterStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "settings/PasswordHash.h"
#include "support/TestEnvironment.h"

namespace {

using platform::PromptButtons;
using platform::PromptResult;

// A file that cannot be opened gives empty bytes, the same as an empty file, so absence is checked
// with QFileInfo::exists. Without the Text flag line ends come back as stored, which the byte
// comparisons rely on.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed on return, so the store finds the full content. A failed ASSERT_TRUE leaves
// only this function and not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class GlobalCounterStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testsupport::makeTempFolder(QStringLiteral("counters"));
        for (int i = 0; i < kGlobalCounterCount; ++i) {
            counterSlots[i].Name = QStringLiteral("C%1").arg(i);
            counterSlots[i].Folder = folder;
        }
        // With no waiting time, a lock held elsewhere leads to the prompt at once instead of
        // delaying the test.
        counters.setLockWaitMs(0);
    }
    QString file(const QString& name) const { return folder + u'/' + name + QStringLiteral(".ini"); }
    core::IniFile ini(const QString& name) const { return core::IniFile(file(name)); }

    QString folder;
    TGlobalCounterArray counterSlots;
    uint8_t selected = 0;
    // Holds on to the two members above rather than to copies: tests change selected and the slots
    // later and the store follows. They must stay declared before it, so that they are built first
    // and destroyed last.
    settings::GlobalCounterStore counters{counterSlots, selected};
    testsupport::ScriptedPrompts prompts;
};

TEST_F(GlobalCounterStoreTest, FindsSlotsByTheirExactName) {
    counterSlots[0].Name = QStringLiteral("GLOBAL");
    counterSlots[4].Name = QStringLiteral("Serial");
    // The name is given twice on purpose: the search returns the lower index, 4.
    counterSlots[7].Name = QStringLiteral("Serial");
    EXPECT_EQ(counters.FindGlobalCounter(QStringLiteral("GLOBAL")), 0);
    EXPECT_EQ(counters.FindGlobalCounter(QStringLiteral("global")), -1);
    EXPECT_EQ(counters.FindGlobalCounter(QStringLiteral("Serial")), 4);
    EXPECT_EQ(counters.FindGlobalCounter(QString()), -1);
}

TEST_F(GlobalCounterStoreTest, MissingFileGivesDefaultsAndWritesNothing) {
    selected = 3;
    // Must be gone after the load: with no file, the defaults replace what the slot held before.
    counterSlots[3].Password = QStringLiteral("x");
    ASSERT_TRUE(counters.LoadGlobalCounter(false));
    const TGlobalCounterValues& s = counterSlots[3];
    EXPECT_TRUE(s.Loaded);
    EXPECT_EQ(s.StoredValue, 1);
    EXPECT_EQ(s.CurrentValue, 1);
    EXPECT_EQ(s.Digits, 1);
    EXPECT_TRUE(s.Password.isEmpty());
    EXPECT_FALSE(s.CountCopies);
    // Loading without a claim leaves no trace on disk, neither a file nor a claim.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("C3"))));
    EXPECT_FALSE(counters.HoldsClaim(3));
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(GlobalCounterStoreTest, ReadsNeedNoWritableFolder) {
    counterSlots[1].Folder = folder + QStringLiteral("/absent");
    selected = 1;
    // The folder does not exist either, which counts as a missing file: the default 1, no prompt,
    // and no folder made.
    ASSERT_TRUE(counters.LoadGlobalCounter(false));
    EXPECT_EQ(counterSlots[1].StoredValue, 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/absent")));

    // A lock file that cannot be made (here: its name is one too long for the
    // file system, as a read-only share refuses it): reads go on, claims not.
    const QString name(251, u'n');
    // 251 letters and ".ini" make 255, the usual limit for one file name; with ".lock" it would be
    // 256. So the counter file can be written while its lock file cannot.
    writeBytes(folder + u'/' + name + QStringLiteral(".ini"), "[COUNTER]\r\nCOUNTER=8\r\n");
    counterSlots[1].Folder = folder;
    counterSlots[1].Name = name;
    EXPECT_TRUE(counters.LoadGlobalCounter(false));
    EXPECT_EQ(counterSlots[1].StoredValue, 8);
    EXPECT_EQ(prompts->messageCount(), 0);
    // The same file that was just read is refused for a claim, because without the lock two
    // stations could both take it.
    EXPECT_FALSE(counters.LoadGlobalCounter(true));
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_FALSE(counters.HoldsClaim(1));
}

TEST_F(GlobalCounterStoreTest, ClaimSetsInUseAndSaveStoresAndReleases) {
    writeBytes(file(QStringLiteral("C0")),
               "[COUNTER]\r\nCOUNTER=41\r\nINUSE=0\r\n[OPTIONS]\r\nNOOFDIGITS=5\r\n"
               "PASSWORD=\r\nCOUNTCOPIES=1\r\n");
    ASSERT_TRUE(counters.LoadGlobalCounter(true));
    EXPECT_TRUE(counters.HoldsClaim(0));
    EXPECT_TRUE(QFileInfo::exists(counters.lockFilePath(0)));
    // INUSE is already set on disk by the load, not only in memory, so that other stations see the
    // claim while the output runs.
    EXPECT_TRUE(
        ini(QStringLiteral("C0")).readBool(QStringLiteral("COUNTER"), QStringLiteral("INUSE"), false));
    EXPECT_EQ(counterSlots[0].StoredValue, 41);
    EXPECT_EQ(counterSlots[0].Digits, 5);
    EXPECT_TRUE(counterSlots[0].CountCopies);

    // Two steps take the current value from 41 to 43. The commit makes 43 the stored value, and
    // only the save brings it into the file.
    counters.StepGlobalCounters();
    counters.StepGlobalCounters();
    counters.CommitGlobalCounters();
    ASSERT_TRUE(counters.SaveAllGlobalCounters());
    // Compared byte for byte: only the number differs from the file written above. INUSE is back
    // to 0 and the order of keys and the line ends are kept.
    EXPECT_EQ(readBytes(file(QStringLiteral("C0"))), "[COUNTER]\r\nCOUNTER=43\r\nINUSE=0\r\n[OPTIONS]\r\n"
                                                     "NOOFDIGITS=5\r\nPASSWORD=\r\nCOUNTCOPIES=1\r\n");
    EXPECT_FALSE(counters.HoldsClaim(0));
    EXPECT_FALSE(QFileInfo::exists(counters.lockFilePath(0)));
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(GlobalCounterStoreTest, FirstSaveWritesTheKeysInOrder) {
    selected = 2;
    counterSlots[2].Folder = folder + QStringLiteral("/new");
    ASSERT_TRUE(counters.LoadGlobalCounter(true)); // the missing file stays missing
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/new/C2.ini")));
    // This save creates the folder as well as the file. With no steps taken, the default 1 is
    // written.
    ASSERT_TRUE(counters.SaveGlobalCounter());
    EXPECT_EQ(
        readBytes(folder + QStringLiteral("/new/C2.ini")),
        "[COUNTER]\r\nCOUNTER=1\r\nINUSE=0\r\n[OPTIONS]\r\nNOOFDIGITS=1\r\nPASSWORD=\r\nCOUNTCOPIES=0\r\n");
}

TEST_F(GlobalCounterStoreTest, StepRewindCommitAndSortedOutput) {
    writeBytes(file(QStringLiteral("C1")), "[COUNTER]\nCOUNTER=10\n");
    selected = 1;
    // For sorted output the third argument is a position counted from 1: stored value + position -
    // 1, so 10 + 2 - 1 = 11, and position 1 gives 10 itself.
    ASSERT_TRUE(counters.LoadGlobalCounter(false, true, 2));
    EXPECT_EQ(counterSlots[1].CurrentValue, 11);
    ASSERT_TRUE(counters.LoadGlobalCounter(false, true, 1));
    EXPECT_EQ(counterSlots[1].CurrentValue, 10);
    counters.StepGlobalCounters();
    counters.StepGlobalCounters();
    EXPECT_EQ(counterSlots[1].CurrentValue, 12);
    // Goes back to the stored value: the two steps to 12 were never committed, so 10 is next
    // again.
    counters.RewindGlobalCounters();
    EXPECT_EQ(counterSlots[1].CurrentValue, 10);
    // At the largest number nothing steps: a wrapped counter would issue its numbers again.
    counterSlots[1].CurrentValue = INT32_MAX;
    counterSlots[2].CurrentValue = 5;
    // The step fails as a whole: it returns false with one message, and both slots keep their
    // values.
    EXPECT_FALSE(counters.StepGlobalCounters());
    EXPECT_EQ(counterSlots[1].CurrentValue, INT32_MAX);
    EXPECT_EQ(counterSlots[2].CurrentValue, 5);
    EXPECT_EQ(prompts->messageCount(), 1);
    counters.CommitGlobalCounters();
    EXPECT_EQ(counterSlots[1].StoredValue, INT32_MAX);
}

TEST_F(GlobalCounterStoreTest, FilesAskingTheImpossibleAreRefusedBeforeTheClaim) {
    // The digit count may be at most 255, as the check after the loop shows. 99999999999 does not
    // fit into 32 bits. In the sorted case the file's value still fits, but position 2 asks for
    // 2147483647 + 2 - 1, one more than the largest number.
    const struct {
        const char* name;
        QByteArray content;
        bool sorted;
    } cases[] = {
        {"digits beyond a short string", "[COUNTER]\nCOUNTER=10\n[OPTIONS]\nNOOFDIGITS=2147483647\n", false},
        {"digits beyond the type", "[COUNTER]\nCOUNTER=10\n[OPTIONS]\nNOOFDIGITS=99999999999\n", false},
        {"value beyond the type", "[COUNTER]\nCOUNTER=99999999999\n", false},
        {"sorted start beyond the type", "[COUNTER]\nCOUNTER=2147483647\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        writeBytes(file(QStringLiteral("C0")), c.content);
        // Puts the slot back to its defaults, so that Loaded and the values cannot come from an
        // earlier case; name and folder then have to be set again.
        counterSlots[0] = TGlobalCounterValues{};
        counterSlots[0].Name = QStringLiteral("C0");
        counterSlots[0].Folder = folder;
        EXPECT_FALSE(counters.LoadGlobalCounter(true, c.sorted, 2));
        EXPECT_EQ(prompts->messageCount(), 1);
        EXPECT_FALSE(counterSlots[0].Loaded);
        EXPECT_FALSE(counters.HoldsClaim(0));
        // Unchanged bytes show that the refusal came before INUSE was written. A claim set first
        // would leave the counter blocked.
        EXPECT_EQ(readBytes(file(QStringLiteral("C0"))), c.content);
    }
    writeBytes(file(QStringLiteral("C0")), "[COUNTER]\nCOUNTER=10\n[OPTIONS]\nNOOFDIGITS=255\n");
    EXPECT_TRUE(counters.LoadGlobalCounter(false));
    EXPECT_EQ(counterSlots[0].Digits, 255);
}

TEST_F(GlobalCounterStoreTest, StaleInUseAsksRetryUntilReleasedOrCancelled) {
    // INUSE=1 with no lock file beside it: the claim is marked in the ini alone, and that is
    // enough to keep others out.
    const QByteArray held = "[COUNTER]\r\nCOUNTER=7\r\nINUSE=1\r\n";
    writeBytes(file(QStringLiteral("C0")), held);
    prompts->answer(PromptResult::Retry);
    prompts->answer(PromptResult::Cancel);
    EXPECT_FALSE(counters.LoadGlobalCounter(true));
    ASSERT_EQ(prompts->messageCount(), 2);
    EXPECT_EQ(prompts->asked()[0].buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(readBytes(file(QStringLiteral("C0"))), held);
    EXPECT_FALSE(counters.HoldsClaim(0));
    // The failed attempt takes its own lock file away again, otherwise it would block the next
    // one.
    EXPECT_FALSE(QFileInfo::exists(counters.lockFilePath(0)));
    EXPECT_FALSE(counterSlots[0].Loaded);

    // A load without claim waits for the claim as well.
    prompts->clear();
    prompts->answer(PromptResult::Cancel);
    EXPECT_FALSE(counters.LoadGlobalCounter(false));
    EXPECT_EQ(prompts->messageCount(), 1);
}

// Frees the counter when asked the second time, as the other workstation would.
class ReleasingPrompts : public platform::ScriptedPromptService {
  public:
    explicit ReleasingPrompts(QString path) : path_(std::move(path)) {}
    int asked = 0;
    // The first try finds INUSE=1 and asks. The second try fails too, but the file is freed before
    // its question is answered, so the third succeeds. The answer is Retry every time, so the loop
    // ends only once the file is free.
    PromptResult message(const QString&, const QString&, platform::PromptIcon, PromptButtons) override {
        if (++asked == 2) writeBytes(path_, "[COUNTER]\r\nCOUNTER=9\r\nINUSE=0\r\n");
        return PromptResult::Retry;
    }

  private:
    QString path_;
};

TEST_F(GlobalCounterStoreTest, RetryClaimsOnceTheOtherWorkstationReleases) {
    writeBytes(file(QStringLiteral("C0")), "[COUNTER]\r\nCOUNTER=7\r\nINUSE=1\r\n");
    auto owned = std::make_unique<ReleasingPrompts>(file(QStringLiteral("C0")));
    // Ownership passes to the prompt service below; this pointer is kept only to read the count.
    ReleasingPrompts* releasing = owned.get();
    auto previous = platform::setPromptService(std::move(owned));
    const bool loaded = counters.LoadGlobalCounter(true);
    // Read before the old service is put back, because that ends the life of this one. The
    // assertions come after it, so a failure cannot leave the replacement installed for later
    // tests.
    const int asked = releasing->asked;
    platform::setPromptService(std::move(previous));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(asked, 2);
    // 9 and not 7: the file is read again after the release, so numbers used by the other station
    // are not issued twice.
    EXPECT_EQ(counterSlots[0].StoredValue, 9);
    EXPECT_TRUE(counters.HoldsClaim(0));
}

TEST_F(GlobalCounterStoreTest, LockHeldElsewhereAsksAndCancelClaimsNothing) {
    writeBytes(file(QStringLiteral("C0")), "[COUNTER]\r\nCOUNTER=7\r\nINUSE=0\r\n");
    // Stands for another workstation that has the lock but has not set INUSE yet. The lock alone
    // must be enough to refuse the claim.
    QLockFile other(counters.lockFilePath(0));
    ASSERT_TRUE(other.tryLock(0));
    prompts->answer(PromptResult::Cancel);
    EXPECT_FALSE(counters.LoadGlobalCounter(true));
    EXPECT_EQ(prompts->messageCount(), 1);
    // The default is true, so a missing key fails the check as well as a set one.
    EXPECT_FALSE(
        ini(QStringLiteral("C0")).readBool(QStringLiteral("COUNTER"), QStringLiteral("INUSE"), true));
    other.unlock();
    // Succeeds without a further prompt: the cancelled attempt left nothing behind.
    ASSERT_TRUE(counters.LoadGlobalCounter(true));
    EXPECT_EQ(prompts->messageCount(), 1);
}

TEST_F(GlobalCounterStoreTest, AbandonedOutputReleasesOnlyItsOwnClaims) {
    writeBytes(file(QStringLiteral("C1")), "[COUNTER]\r\nCOUNTER=5\r\nINUSE=0\r\n");
    const QByteArray heldElsewhere = "[COUNTER]\r\nCOUNTER=50\r\nINUSE=1\r\n";
    writeBytes(file(QStringLiteral("C2")), heldElsewhere);
    selected = 1;
    ASSERT_TRUE(counters.LoadGlobalCounter(true));
    selected = 2;
    // Slot 2 is marked in use by another station and the claim is cancelled, so this store holds
    // slot 1 only.
    prompts->answer(PromptResult::Cancel);
    ASSERT_FALSE(counters.LoadGlobalCounter(true));
    counters.StepGlobalCounters();

    counters.ReleaseGlobalCounterClaims();
    // The step to 6 was not committed, so 5 stays in the file and only INUSE goes back to 0.
    EXPECT_EQ(readBytes(file(QStringLiteral("C1"))), "[COUNTER]\r\nCOUNTER=5\r\nINUSE=0\r\n");
    // The other station's INUSE=1 must survive. Clearing it would let a third station draw the
    // numbers still being used.
    EXPECT_EQ(readBytes(file(QStringLiteral("C2"))), heldElsewhere);
    EXPECT_FALSE(counters.AnyClaimHeld());
    EXPECT_FALSE(QFileInfo::exists(counters.lockFilePath(1)));
}

TEST_F(GlobalCounterStoreTest, SaveAllWritesOnlyClaimedSlotsAndKeepsTheSelection) {
    writeBytes(file(QStringLiteral("C4")), "[COUNTER]\r\nCOUNTER=20\r\nINUSE=0\r\n");
    const QByteArray heldElsewhere = "[COUNTER]\r\nCOUNTER=50\r\nINUSE=1\r\n";
    writeBytes(file(QStringLiteral("C5")), heldElsewhere);
    selected = 4;
    ASSERT_TRUE(counters.LoadGlobalCounter(true));
    selected = 6;
    ASSERT_TRUE(counters.LoadGlobalCounter(false)); // a preview's read: never written back
    counterSlots[5].Loaded = true;                  // stale flag of a slot this run never claimed
    counters.StepGlobalCounters();
    counters.CommitGlobalCounters();
    // The claim decides what is written, not the Loaded flag: slots 4, 5 and 6 all have the flag,
    // but only slot 4 is claimed.
    ASSERT_TRUE(counters.SaveAllGlobalCounters());
    EXPECT_EQ(selected, 6);
    EXPECT_EQ(ini(QStringLiteral("C4")).readInteger(QStringLiteral("COUNTER"), QStringLiteral("COUNTER"), 0),
              21);
    EXPECT_EQ(readBytes(file(QStringLiteral("C5"))), heldElsewhere);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("C6"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("C0"))));
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(GlobalCounterStoreTest, SaveWithoutClaimWaitsForTheClaimHolder) {
    const QByteArray held = "[COUNTER]\r\nCOUNTER=50\r\nINUSE=1\r\n";
    writeBytes(file(QStringLiteral("C3")), held);
    selected = 3;
    // If this save went through, the file would fall from 50 back to 1 and the numbers between
    // would be issued again.
    counterSlots[3].StoredValue = 1;
    prompts->answer(PromptResult::Cancel);
    EXPECT_FALSE(counters.SaveGlobalCounter());
    EXPECT_EQ(readBytes(file(QStringLiteral("C3"))), held);
    prompts->answer(PromptResult::Cancel);
    // Deleting respects a foreign claim in the same way: it asks, and on Cancel the file stays.
    EXPECT_FALSE(counters.DeleteGlobalCounterFile());
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("C3"))));

    writeBytes(file(QStringLiteral("C3")), "[COUNTER]\r\nCOUNTER=50\r\nINUSE=0\r\n");
    EXPECT_TRUE(counters.DeleteGlobalCounterFile());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("C3"))));
    EXPECT_TRUE(counters.DeleteGlobalCounterFile()); // nothing left to erase
}

TEST_F(GlobalCounterStoreTest, RefusesNamesThatAreNoBareFileNames) {
    QDir().mkpath(folder + QStringLiteral("/sub"));
    writeBytes(folder + QStringLiteral("/outside.ini"), "[COUNTER]\r\nCOUNTER=3\r\n");
    // "../outside" would reach the file planted one level up. The rest are a path into a
    // subfolder, the parent folder, an empty name and one with a backslash, which is a path
    // separator on Windows.
    for (const char* name : {"../outside", "sub/x", "..", "", "a\\b"}) {
        counterSlots[0].Folder = folder + QStringLiteral("/sub");
        counterSlots[0].Name = QString::fromLatin1(name);
        prompts->clear();
        EXPECT_FALSE(counters.LoadGlobalCounter(true)) << name;
        EXPECT_FALSE(counters.SaveGlobalCounter()) << name;
        EXPECT_FALSE(counters.DeleteGlobalCounterFile()) << name;
        // One message for each of the three refused calls.
        EXPECT_EQ(prompts->messageCount(), 3) << name;
    }
    EXPECT_EQ(readBytes(folder + QStringLiteral("/outside.ini")), "[COUNTER]\r\nCOUNTER=3\r\n");
    // Not even a lock file was made, so the name is checked before anything touches the folder.
    EXPECT_TRUE(QDir(folder + QStringLiteral("/sub")).isEmpty());
}

TEST_F(GlobalCounterStoreTest, DamagedValueIsReportedAndChangesNothing) {
    // "12x" must be read neither as 12 nor as the default 1, since going on from a guessed number
    // could issue old ones again.
    const QByteArray damaged = "[COUNTER]\r\nCOUNTER=12x\r\nINUSE=0\r\n";
    writeBytes(file(QStringLiteral("C0")), damaged);
    counterSlots[0].StoredValue = 99;
    EXPECT_FALSE(counters.LoadGlobalCounter(true));
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked()[0].icon, platform::PromptIcon::Error);
    // 99 was put there beforehand to show that a failed load leaves the slot's value alone.
    EXPECT_EQ(counterSlots[0].StoredValue, 99);
    EXPECT_FALSE(counterSlots[0].Loaded);
    EXPECT_FALSE(counters.HoldsClaim(0));
    EXPECT_EQ(readBytes(file(QStringLiteral("C0"))), damaged);
}

TEST_F(GlobalCounterStoreTest, CounterFileIsFoundWithoutRegardToCase) {
    // File name, section and key all differ in case from what the store asks for.
    writeBytes(folder + QStringLiteral("/serial.INI"), "[counter]\r\ncounter=77\r\n");
    counterSlots[0].Name = QStringLiteral("Serial");
    ASSERT_TRUE(counters.LoadGlobalCounter(true));
    EXPECT_EQ(counterSlots[0].StoredValue, 77);
    ASSERT_TRUE(counters.SaveGlobalCounter());
    // The save went to the file that was found. A second file beside it would split one counter
    // into two where case matters.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Serial.ini")));
    // The default -1 tells a missing key from a stored 0.
    EXPECT_EQ(core::IniFile(folder + QStringLiteral("/serial.INI"))
                  .readInteger(QStringLiteral("COUNTER"), QStringLiteral("INUSE"), -1),
              0);
}

TEST(CounterPassword, ScrambleRoundTripsAndRepeatsTheKeyAfter37) {
    // Covers the empty text, a plain one, characters beyond ASCII, and one of 40 characters that
    // is longer than the key.
    const QString texts[] = {QString(), QStringLiteral("geheim"), QStringLiteral("Zähler €\xff"),
                             QString(40, u'a')};
    for (const QString& t : texts) {
        EXPECT_EQ(ScrambleCounterPassword(t).size(), t.size());
        EXPECT_EQ(UnscrambleCounterPassword(ScrambleCounterPassword(t)), t);
    }
    const QString s = ScrambleCounterPassword(QString(40, u'a'));
    // The same letter at positions 0 and 37 gives the same result, as the key starts over there;
    // position 38 matches position 1.
    EXPECT_EQ(s[37], s[0]);
    EXPECT_EQ(s[38], s[1]);
}

TEST_F(GlobalCounterStoreTest, PasswordsAreHashedAndOldValuesMigrate) {
    // A file in the old reversible form: accepted, and rewritten as a hash by the claim.
    const QString old = ScrambleCounterPassword(QStringLiteral("geheim"));
    // Written without the store, since saving through it would not leave the old form in the file.
    core::IniFile f;
    f.writeInteger(QStringLiteral("COUNTER"), QStringLiteral("COUNTER"), 3);
    f.writeString(QStringLiteral("OPTIONS"), QStringLiteral("PASSWORD"), old);
    ASSERT_TRUE(f.saveAs(file(QStringLiteral("C0"))));
    ASSERT_TRUE(counters.LoadGlobalCounter(true));
    EXPECT_TRUE(CounterPasswordMatches(counterSlots[0], QStringLiteral("geheim")));
    EXPECT_FALSE(CounterPasswordMatches(counterSlots[0], QStringLiteral("Geheim")));
    EXPECT_FALSE(CounterPasswordMatches(counterSlots[0], QString()));
    // Read from disk and not from the slot: the claim itself has already replaced the old form,
    // with no save in between.
    const QString stored =
        ini(QStringLiteral("C0")).readString(QStringLiteral("OPTIONS"), QStringLiteral("PASSWORD"));
    EXPECT_TRUE(settings::isPasswordHash(stored));
    EXPECT_FALSE(readBytes(file(QStringLiteral("C0"))).contains("geheim"));

    SetCounterPassword(counterSlots[0], QStringLiteral("neu"));
    ASSERT_TRUE(counters.SaveGlobalCounter());
    // Emptied so that the match below can only come from the value read back from the file.
    counterSlots[0].Password.clear();
    ASSERT_TRUE(counters.LoadGlobalCounter(false));
    EXPECT_TRUE(CounterPasswordMatches(counterSlots[0], QStringLiteral("neu")));

    // An empty password means none is set: no hash is stored, and only then does the empty entry
    // match.
    SetCounterPassword(counterSlots[0], QString());
    EXPECT_TRUE(counterSlots[0].Password.isEmpty());
    EXPECT_TRUE(CounterPasswordMatches(counterSlots[0], QString()));
}

// Two workstations (two processes) draw from one counter at once: every value
// is issued exactly once and the file ends free, holding the next value.
TEST(GlobalCounterRace, TwoProcessesNeverIssueAValueTwice) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("race"));
    const QString helper = QStringLiteral(QV_TEST_HELPER_DIR "/counter_race_helper");
    ASSERT_TRUE(QFileInfo::exists(helper));
    // Each process claims 60 times and takes 3 numbers per claim, so 2 * 60 * 3 = 360 numbers are
    // drawn in all.
    constexpr int claims = 60, perClaim = 3;
    const QStringList args{folder, QStringLiteral("Serial"), QString::number(claims),
                           QString::number(perClaim)};
    QProcess a, b;
    a.start(helper, args);
    // Both are started before either is waited for; otherwise they would run one after the other
    // and never compete.
    b.start(helper, args);
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    QList<int> values;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) values << line.toInt();
    constexpr int total = 2 * claims * perClaim;
    ASSERT_EQ(values.size(), total);
    // The output of the two processes is collected one after the other, so it has to be sorted
    // before the check for gaps.
    std::sort(values.begin(), values.end());
    // Sorted, the numbers must be exactly 1 to 360. A number issued twice or left out shifts the
    // rest and fails here, as does a line that is no number, since toInt turns it into 0.
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(values[i], i + 1) << "value issued twice or skipped";

    const core::IniFile result(folder + QStringLiteral("/Serial.ini"));
    // After 360 numbers the next one is 361. The defaults 0 and true are the wrong answers, so a
    // missing file or key fails too.
    EXPECT_EQ(result.readInteger(QStringLiteral("COUNTER"), QStringLiteral("COUNTER"), 0), total + 1);
    EXPECT_FALSE(result.readBool(QStringLiteral("COUNTER"), QStringLiteral("INUSE"), true));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/serial.lock")));
}

} // namespace
