#pragma once
// Language files in a private program folder; the language state starts fresh
// and is put back, with the program folder, when the test ends.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "platform/Folders.h"
#include "support/TestEnvironment.h"

class LanguageFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        savedProgramFolder_ = platform::programFolder();
        folder_ = testsupport::makeTempFolder(QStringLiteral("lang"));
        platform::setProgramFolder(folder_);
        language::resetLanguageService();
        language::resetMessageTexts();
    }
    void TearDown() override {
        platform::setProgramFolder(savedProgramFolder_);
        language::resetLanguageService();
        language::resetMessageTexts();
    }

    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(folder_ + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A UTF-8 file from text given as "[GEN]\n1001=..." lines.
    void writeFile(const QString& name, const QString& text) { writeBytes(name, text.toUtf8()); }

    void load(int index, const QStringList& arguments = {}) {
        language::setLanguageIndex(index);
        language::setCommandLineArguments(arguments);
        LoadLanguageFiles();
    }

    QString folder_;
    QString savedProgramFolder_;
};
