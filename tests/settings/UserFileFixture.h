#pragma once
// A fresh "UsrMan.ini" and a fresh logged-in user for every test.
#include <QFile>
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "settings/Globals.h"
#include "settings/UserData.h"
#include "support/TestEnvironment.h"

class UserFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings::destroyProgramOptions(); // the user file of the platform's user data folder
        QFile::remove(TUserData::FileName());
        settings::createUserData();
    }
    void TearDown() override {
        QFile::remove(TUserData::FileName());
        settings::createUserData();
    }
    static void writeUsers(const QByteArray& text) {
        QFile f(TUserData::FileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    static QByteArray userFile() {
        QFile f(TUserData::FileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static core::IniFile userIni() { return core::IniFile(TUserData::FileName()); }

    testsupport::ScriptedPrompts prompts;
};
