#include <gtest/gtest.h>

#include "platform/PromptService.h"
#include "support/TestEnvironment.h"

using platform::PromptButtons;
using platform::PromptIcon;
using platform::PromptResult;

TEST(PromptService, ScriptedAnswersInOrderThenFirstButton) {
    testsupport::ScriptedPrompts prompts;
    prompts->answer(PromptResult::No);
    prompts->answer(PromptResult::Cancel);
    auto& p = platform::prompts();
    EXPECT_EQ(p.message("Save?", "Cap", PromptIcon::Question, PromptButtons::YesNoCancel), PromptResult::No);
    EXPECT_EQ(p.message("Again?", "Cap", PromptIcon::Question, PromptButtons::YesNoCancel),
              PromptResult::Cancel);
    EXPECT_EQ(p.message("Busy", "Cap", PromptIcon::Warning, PromptButtons::RetryCancel), PromptResult::Retry);
    platform::showMessage("Done");
    EXPECT_EQ(prompts->messageCount(), 4);
    EXPECT_EQ(prompts->lastMessage(), "Done");
    EXPECT_EQ(prompts->asked()[2].icon, PromptIcon::Warning);
}

TEST(PromptService, ScriptedFilesAndTexts) {
    testsupport::ScriptedPrompts prompts;
    prompts->answerFile("/tmp/x.bxf");
    prompts->answerText("secret");
    auto& p = platform::prompts();
    EXPECT_EQ(p.openFileName("Open", "", ""), "/tmp/x.bxf");
    EXPECT_EQ(p.saveFileName("Save", "", ""), QString()); // nothing scripted: cancelled
    bool ok = false;
    EXPECT_EQ(p.textInput("Login", "Password", "", true, &ok), "secret");
    EXPECT_TRUE(ok);
    p.textInput("Login", "Password", "", true, &ok);
    EXPECT_FALSE(ok);
}

TEST(PromptService, ScopeRestoresThePreviousService) {
    platform::PromptService* outer = nullptr;
    {
        testsupport::ScriptedPrompts a;
        outer = &platform::prompts();
        {
            testsupport::ScriptedPrompts b;
            EXPECT_NE(&platform::prompts(), outer);
        }
        EXPECT_EQ(&platform::prompts(), outer);
    }
}

TEST(PromptService, CollectorKeepsMessagesUntilShownAndLetsQuestionsThrough) {
    testsupport::ScriptedPrompts prompts;
    std::vector<platform::MessageCollector::Message> kept;
    {
        platform::MessageCollector outer;
        {
            platform::MessageCollector inner;
            platform::showMessage("Too wide", "Cap", PromptIcon::Error);
            platform::showMessage("Too wide", "Cap", PromptIcon::Error);
            platform::showMessage("Overflow", "Cap", PromptIcon::Error);
            EXPECT_EQ(
                platform::prompts().message("Retry?", "Cap", PromptIcon::Warning, PromptButtons::RetryCancel),
                PromptResult::Retry);
            EXPECT_EQ(prompts->messageCount(), 1) << "only the question was asked";
            const auto found = inner.take();
            ASSERT_EQ(found.size(), 2u);
            EXPECT_EQ(found[0].text, "Too wide");
            EXPECT_EQ(found[1].icon, PromptIcon::Error);
            EXPECT_TRUE(inner.take().empty());
            platform::showMessage("Later");
        }
        // What the inner one hands on goes to the outer one.
        platform::showMessage("Later");
        kept = outer.take();
    }
    ASSERT_EQ(kept.size(), 1u);
    platform::showMessages(kept);
    EXPECT_EQ(prompts->messageCount(), 2);
    EXPECT_EQ(prompts->lastMessage(), "Later");
}
