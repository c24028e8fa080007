/*
 * Checks the logic behind the global counter dialog against real INI files in a temporary folder.
 * The slots and the selected index are shared by reference between the test, the store and the
 * dialog logic, so a change made by one is seen by the others. A test fills the logic's public
 * fields as the dialog would, calls an action, and then compares three places: the returned
 * result, the slot in memory and the file on disk. Refused actions must leave the slot and the
 * file as they were, and claims taken on the way have to be released.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "texttable/QStringPrinter.h"
#include "core/IniFile.h"
#include "settings/GlobalCounterStore.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/GlobalCounterPropLogic.h"

namespace {

using platform::PromptResult;
using Change = texttable::GlobalCounterPropLogic::Change;

class GlobalCounterPropLogicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The slots are named C0, C1 and so on and point into the test folder, but just C3 gets a
        // file here. That file and the selection must be in place before FormShow(), which fills
        // the fields from them.
        folder = testsupport::makeTempFolder(QStringLiteral("counterdialog"));
        for (int i = 0; i < kGlobalCounterCount; ++i) {
            counterSlots[i].Name = QStringLiteral("C%1").arg(i);
            counterSlots[i].Folder = folder;
        }
        // No waiting for locks, so a test that meets a held counter does not stall.
        store.setLockWaitMs(0);
        writeCounter("C3", "[COUNTER]\r\nCOUNTER=42\r\nINUSE=0\r\n[OPTIONS]\r\nNOOFDIGITS=5\r\n");
        selected = 3;
        logic.FormShow();
    }
    QString file(const QString& name) const { return folder + u'/' + name + QStringLiteral(".ini"); }
    // The file is closed and flushed when f goes out of scope, so the next reader sees the new
    // bytes.
    void writeCounter(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The default -1 makes a missing file or key differ from a counter that stands at 0.
    int storedValue(const QString& name) const {
        return core::IniFile(file(name)).readInteger("COUNTER", "COUNTER", -1);
    }
    // The store works on the slot named by selected, so that is set first. Loading before the
    // change lets the save write the file's own values back beside the password; the last call
    // brings the fields up to date.
    void setPassword(const QString& password) {
        selected = 3;
        ASSERT_TRUE(store.LoadGlobalCounter(true));
        SetCounterPassword(counterSlots[3], password);
        ASSERT_TRUE(store.SaveGlobalCounter());
        logic.ShowSelectedCounter();
    }

    QString folder;
    TGlobalCounterArray counterSlots;
    uint8_t selected = 0;
    // The store and the logic keep using the slots and the selection declared above them. Members
    // are built in this order and destroyed in reverse, so moving these lines would break that.
    settings::GlobalCounterStore store{counterSlots, selected};
    int namesSaved = 0;
    // Stands in for saving the slot names and counts how often the logic asks for it.
    texttable::GlobalCounterPropLogic logic{counterSlots, selected, store, [this] {
                                                ++namesSaved;
                                                return true;
                                            }};
    testsupport::ScriptedPrompts prompts;
};

TEST_F(GlobalCounterPropLogicTest, ShowsTheStoredStateAndStartsTheFieldsFromIt) {
    EXPECT_EQ(logic.index, 3);
    EXPECT_EQ(logic.names.size(), kGlobalCounterCount);
    EXPECT_EQ(logic.counterLabel, "Aktueller Zähler: 42");
    EXPECT_EQ(logic.formattedLabel, "Formatierte Ausgabe: 00042");
    EXPECT_EQ(logic.newCounter, "42");
    EXPECT_EQ(logic.newDigits, "5");
    EXPECT_TRUE(logic.nameEnabled);
    // The digit count is a minimum width: 42 becomes 00042 at five digits, but is not cut at one.
    EXPECT_EQ(texttable::GlobalCounterPropLogic::formatCounter(42, 1), "42");
    // Slot 0 cannot be renamed. The fixture wrote no file for it, and showing it must still raise
    // no message.
    logic.index = 0;
    logic.ShowSelectedCounter();
    EXPECT_FALSE(logic.nameEnabled);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(GlobalCounterPropLogicTest, RenameWritesTheNewFileThenRemovesTheOld) {
    logic.counterName = "Serial";
    logic.newDigits = "3";
    ASSERT_EQ(logic.ChangeProperties(), Change::Done);
    EXPECT_FALSE(QFileInfo::exists(file("C3")));
    EXPECT_EQ(storedValue("Serial"), 42);
    // The default true makes the check fail if the key is missing, so this proves that the renamed
    // file was written as not in use.
    EXPECT_FALSE(core::IniFile(file("Serial")).readBool("COUNTER", "INUSE", true));
    EXPECT_EQ(counterSlots[3].Name, "Serial");
    EXPECT_EQ(logic.names[3], "Serial");
    EXPECT_EQ(namesSaved, 1);
    EXPECT_FALSE(store.HoldsClaim(3));
    EXPECT_EQ(prompts->lastMessage(), "Die neuen Werte wurden übernommen.");
}

TEST_F(GlobalCounterPropLogicTest, RefusedNamesChangeNothing) {
    writeCounter("Taken", "[COUNTER]\r\nCOUNTER=7\r\n");
    const QByteArray before = bytes("C3");
    // "Taken" exists as a file, "c5" equals the name of slot 5 apart from case although that has
    // no file, and the others contain a path separator or a colon.
    for (const char* name : {"Taken", "c5", "../C3", "a/b", "x:y"}) {
        // Reloads the fields so that the previous round's name does not carry over. The new value
        // 1 would show up in the slot or the file if a refused name still let it through.
        logic.ShowSelectedCounter();
        logic.counterName = name;
        logic.newCounter = "1";
        EXPECT_EQ(logic.ChangeProperties(), Change::BadName) << name;
        EXPECT_EQ(counterSlots[3].Name, "C3") << name;
        EXPECT_EQ(counterSlots[3].StoredValue, 42) << name;
    }
    EXPECT_EQ(bytes("C3"), before);
    EXPECT_EQ(storedValue("Taken"), 7);
    EXPECT_EQ(namesSaved, 0);
    EXPECT_FALSE(store.HoldsClaim(3));
}

TEST_F(GlobalCounterPropLogicTest, WrongPasswordOrBadNumberChangesNothing) {
    setPassword("Secret");
    const QByteArray before = bytes("C3");
    // The comparison is case-sensitive, so "secret" fails. With the right password, trailing
    // letters, an empty digit count and 256 digits are each refused as numbers.
    const struct {
        const char* password;
        const char* value;
        const char* digits;
        Change result;
    } cases[] = {
        {"secret", "5", "2", Change::WrongPassword}, {"", "5", "2", Change::WrongPassword},
        {"Secret", "5x", "2", Change::BadNumber},    {"Secret", "5", "", Change::BadNumber},
        {"Secret", "5", "256", Change::BadNumber},
    };
    for (const auto& c : cases) {
        logic.password = c.password;
        logic.newCounter = c.value;
        logic.newDigits = c.digits;
        // Changed along with the bad input to show that nothing is taken over in part.
        logic.countCopies = true;
        EXPECT_EQ(logic.ChangeProperties(), c.result) << c.password << c.value << c.digits;
        EXPECT_EQ(counterSlots[3].StoredValue, 42);
        EXPECT_EQ(counterSlots[3].Digits, 5);
        EXPECT_FALSE(counterSlots[3].CountCopies);
    }
    EXPECT_EQ(bytes("C3"), before);
    EXPECT_EQ(prompts->asked().front().caption, "Passwort");

    logic.password = "Secret";
    // Zero is valid for both the value and the digits, unlike the empty field above.
    logic.newCounter = "0";
    logic.newDigits = "0";
    ASSERT_EQ(logic.ChangeProperties(), Change::Done);
    EXPECT_EQ(storedValue("C3"), 0);
}

TEST_F(GlobalCounterPropLogicTest, PasswordChangeNeedsTheOldPassword) {
    setPassword("old");
    const QByteArray before = bytes("C3");
    logic.password = "wrong";
    logic.newPassword = "new";
    // A wrong old password leaves the file byte for byte as it was and adds nothing to the message
    // count.
    EXPECT_FALSE(logic.ChangePassword());
    EXPECT_EQ(bytes("C3"), before);
    EXPECT_EQ(prompts->messageCount(), 0);

    logic.password = "old";
    ASSERT_TRUE(logic.ChangePassword());
    EXPECT_TRUE(logic.password.isEmpty());
    EXPECT_TRUE(logic.newPassword.isEmpty());
    const QString stored = core::IniFile(file("C3")).readString("OPTIONS", "PASSWORD");
    // The password must not appear in readable form, so the stored string goes through
    // CounterPasswordMatches() to prove that it belongs to "new".
    EXPECT_FALSE(stored.contains("new"));
    TGlobalCounterValues read;
    read.Password = stored;
    EXPECT_TRUE(CounterPasswordMatches(read, "new"));
    EXPECT_EQ(storedValue("C3"), 42);
    EXPECT_FALSE(store.HoldsClaim(3));
}

TEST_F(GlobalCounterPropLogicTest, ACounterHeldElsewhereKeepsItsClaim) {
    writeCounter("C3", "[COUNTER]\r\nCOUNTER=42\r\nINUSE=1\r\n[OPTIONS]\r\nNOOFDIGITS=5\r\n");
    const QByteArray before = bytes("C3");
    // INUSE=1 marks the counter as taken, and the user declines at the prompt. Comparing the bytes
    // shows that the foreign mark is still set afterwards.
    prompts->answer(PromptResult::Cancel);
    logic.newCounter = "1";
    EXPECT_EQ(logic.ChangeProperties(), Change::NotClaimed);
    EXPECT_EQ(bytes("C3"), before);
    EXPECT_EQ(counterSlots[3].StoredValue, 42);
}

TEST_F(GlobalCounterPropLogicTest, RefreshAndOkAskBeforeTakingChanges) {
    logic.newCounter = "9";
    // Answering No discards the typed 9 and reloads 42 from the file; answering Yes below stores
    // the 9 first.
    prompts->answer(PromptResult::No);
    logic.Refresh();
    EXPECT_EQ(storedValue("C3"), 42);
    EXPECT_EQ(logic.newCounter, "42");
    EXPECT_EQ(prompts->asked().back().text, "Alle Änderungen vorab übernehmen?");

    logic.newCounter = "9";
    prompts->answer(PromptResult::Yes);
    logic.Ok();
    EXPECT_EQ(prompts->asked().front().text, "Alle Änderungen vorab übernehmen?");
    EXPECT_EQ(storedValue("C3"), 9);
    EXPECT_EQ(counterSlots[3].StoredValue, 9);
}

} // namespace
