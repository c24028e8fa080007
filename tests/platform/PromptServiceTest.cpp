/*
 * Checks which service a prompt reaches and what it answers there. A ScriptedPrompts object puts a
 * service behind platform::prompts() that answers from queues filled beforehand and records what
 * was asked; its end brings the previous service back. MessageCollector holds plain messages back,
 * and UnattendedScope reports prompts to a callback instead of asking them. All three work by
 * scope, so the braces in the tests decide which one is in force at a call.
 */
#include <gtest/gtest.h>

#include "platform/PromptService.h"
#include "platform/UnattendedPrompts.h"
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
    // Both scripted answers are used up by now, so the first button of the set decides: Retry for
    // RetryCancel.
    EXPECT_EQ(p.message("Busy", "Cap", PromptIcon::Warning, PromptButtons::RetryCancel), PromptResult::Retry);
    platform::showMessage("Done");
    // Three questions and the plain message make four; showMessage() is counted like a question.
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
    // The only text was taken by the call above, which left ok true. The false below therefore
    // shows that a cancelled input writes the flag.
    p.textInput("Login", "Password", "", true, &ok);
    EXPECT_FALSE(ok);
}

TEST(PromptService, ScopeRestoresThePreviousService) {
    testsupport::ScriptedPrompts a;
    a->answerFile("/a.bxf");
    // This second answer stays unused: one request reaches this service after the inner scope, and
    // it must get the first answer.
    a->answerFile("/a2.bxf");
    {
        testsupport::ScriptedPrompts b;
        b->answerFile("/b.bxf");
        EXPECT_EQ(platform::prompts().openFileName("Open", "", ""), "/b.bxf");
        EXPECT_EQ(b->asked().size(), 1u);
    }
    // Had the request inside the braces reached the outer service, its first answer would be gone
    // and "/a2.bxf" would come back here.
    EXPECT_EQ(platform::prompts().openFileName("Open", "", ""), "/a.bxf");
    EXPECT_EQ(a->asked().size(), 1u);
}

// A prompt stands from its asking to its answer, whoever answers it; one that an
// unattended route meets is asked of nobody and never stands.
TEST(PromptService, APromptStandsUntilItIsAnswered) {
    // Notes from inside the service call whether a prompt stands, then lets the scripted base
    // answer. The state can't be seen from outside, as each call returns only once it is answered.
    class Watching : public platform::ScriptedPromptService {
      public:
        std::vector<bool> standing;
        PromptResult message(const QString& text, const QString& caption, PromptIcon icon,
                             platform::PromptButtons buttons) override {
            standing.push_back(platform::promptStanding());
            return ScriptedPromptService::message(text, caption, icon, buttons);
        }
        platform::FileAnswer chooseFile(const platform::FileChoice& choice) override {
            standing.push_back(platform::promptStanding());
            return ScriptedPromptService::chooseFile(choice);
        }
    };
    auto own = std::make_unique<Watching>();
    // Taken before the pointer is moved away, so that the test can still read the notes while the
    // service is installed.
    Watching& watching = *own;
    std::unique_ptr<platform::PromptService> before = platform::setPromptService(std::move(own));
    EXPECT_FALSE(platform::promptStanding());
    platform::showMessage("Saved");
    platform::prompts().chooseFile(platform::FileChoice{});
    EXPECT_EQ(watching.standing, (std::vector<bool>{true, true}));
    EXPECT_FALSE(platform::promptStanding());
    {
        // Starts as true, so the check below passes only if the callback ran and saw no prompt
        // standing.
        bool standingUnattended = true;
        platform::UnattendedScope nobody([&](const platform::UnattendedPrompt&) {
            standingUnattended = platform::promptStanding();
        });
        platform::showMessage("Nobody reads this", QString(), PromptIcon::Error);
        EXPECT_FALSE(standingUnattended);
    }
    // The service that comes back is dropped here and Watching is destroyed with it, so watching
    // must not be used after this line.
    platform::setPromptService(std::move(before));
}

TEST(PromptService, CollectorKeepsMessagesUntilShownAndLetsQuestionsThrough) {
    testsupport::ScriptedPrompts prompts;
    std::vector<platform::MessageCollector::Message> kept;
    {
        platform::MessageCollector outer;
        {
            platform::MessageCollector inner;
            platform::showMessage("Too wide", "Cap", PromptIcon::Error);
            // The same message again is kept once: three messages go in, and take() gives two,
            // "Too wide" and "Overflow".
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
            // take() empties the collector, so what was taken isn't handed on when the scope ends.
            EXPECT_TRUE(inner.take().empty());
            // Left in the inner collector on purpose: its end passes the message to the outer one.
            // The same text shown there next merges with it, which is why one message is kept, not
            // two.
            platform::showMessage("Later");
        }
        // What the inner one hands on goes to the outer one.
        platform::showMessage("Later");
        kept = outer.take();
    }
    ASSERT_EQ(kept.size(), 1u);
    platform::showMessages(kept);
    // One question and one message shown from the list. The end of the outer collector added
    // nothing, since it had been emptied.
    EXPECT_EQ(prompts->messageCount(), 2);
    EXPECT_EQ(prompts->lastMessage(), "Later");
}

TEST(PromptService, WithNobodyAtTheScreenEveryPromptIsReportedAndAnsweredAsCancelled) {
    testsupport::ScriptedPrompts prompts;
    using Kind = platform::UnattendedPrompt::Kind;
    std::vector<platform::UnattendedPrompt> reported;
    {
        platform::UnattendedScope scope([&](const platform::UnattendedPrompt& p) { reported.push_back(p); });
        EXPECT_TRUE(platform::unattended());
        auto& p = platform::prompts();
        platform::showMessage("Printed", "Cap", PromptIcon::Information);
        EXPECT_FALSE(scope.refused()) << "a message asks nothing";
        // The expected answer is the button that backs out: Cancel where there is one, otherwise
        // No or Abort.
        const struct {
            PromptButtons buttons;
            PromptResult answer;
        } questions[] = {
            {PromptButtons::OkCancel, PromptResult::Cancel},
            {PromptButtons::YesNo, PromptResult::No},
            {PromptButtons::YesNoCancel, PromptResult::Cancel},
            {PromptButtons::RetryCancel, PromptResult::Cancel},
            {PromptButtons::AbortRetryIgnore, PromptResult::Abort},
        };
        for (const auto& q : questions)
            EXPECT_EQ(
                p.message(QStringLiteral("Q%1").arg(int(q.buttons)), "Cap", PromptIcon::Question, q.buttons),
                q.answer);
        EXPECT_TRUE(scope.refused());
        // One message and five questions.
        EXPECT_EQ(reported.size(), 6u);
        {
            // A drawing's collector keeps nothing to be shown later.
            platform::MessageCollector collector;
            platform::showMessage("Too wide", "Cap", PromptIcon::Error);
            platform::showMessage("Too wide", "Cap", PromptIcon::Error);
            // The message went straight to the callback, so nothing is left to take or to hand on
            // at the end of the scope.
            EXPECT_TRUE(collector.take().empty());
        }
        // No title is set on this choice, so the report has to take its text from the filter,
        // "*.plt (*.plt)". The next call has a title, and "Save as" is reported.
        platform::FileChoice plt;
        plt.mode = platform::FileChoice::Save;
        plt.filters = platform::fileFilterList(QStringLiteral("*.plt|*.plt"));
        EXPECT_FALSE(p.chooseFile(plt).chosen());
        EXPECT_EQ(p.saveFileName("Save as", "/tmp", "*.txt"), QString());
        // Starts as true, so that false can only come from the call.
        bool ok = true;
        p.textInput("Login", "Password", "", true, &ok);
        EXPECT_FALSE(ok);
    }
    EXPECT_FALSE(platform::unattended());
    EXPECT_TRUE(prompts->asked().empty()) << "nothing reached a person";
    // In order: message 0, questions 1 to 5, the collected message 6, the two file choosers 7 and
    // 8, and the text input 9.
    ASSERT_EQ(reported.size(), 10u);
    EXPECT_EQ(reported[0].kind, Kind::Message);
    EXPECT_EQ(reported[0].icon, PromptIcon::Information);
    EXPECT_EQ(reported[2].kind, Kind::Question);
    EXPECT_EQ(reported[2].text, QStringLiteral("Q%1").arg(int(PromptButtons::YesNo)));
    EXPECT_EQ(reported[6].kind, Kind::Message);
    EXPECT_EQ(reported[6].text, "Too wide") << "reported once";
    EXPECT_EQ(reported[6].icon, PromptIcon::Error);
    EXPECT_EQ(reported[7].kind, Kind::Chooser);
    EXPECT_EQ(reported[7].text, "*.plt (*.plt)");
    EXPECT_EQ(reported[8].text, "Save as");
    EXPECT_EQ(reported[9].text, "Login");
    // With the scope gone, prompts reach the scripted service again.
    platform::showMessage("Seen again");
    EXPECT_EQ(prompts->lastMessage(), "Seen again");
}
