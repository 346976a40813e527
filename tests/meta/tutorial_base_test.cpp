// What every tutorial shares: its typewriter, the running flag it holds only while shown, and
// the pulse of a highlighted button.
#include "meta/tutorial_base.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "meta/onboarding_manager.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

// Drives the tutorial base through a bare subclass and checks its timing, its hold on the shared
// running flag, and the helpers for pulses and one-shot clicks. The fixture builds an onboarding
// manager, a tutorial with a panel and a label, and a button whose collider stands for the menu.
// Tests call the steps directly and then advance frames so that waits can expire. The running flag
// is read from the manager and the next-step handler from a static slot in ZVActionManager, so a
// test can still see both after the tutorial has been deactivated.
class TestTutorial : public Tutorials::TutorialBase {
  public:
    using TutorialBase::Closing;
    using TutorialBase::Opening;
    using TutorialBase::ReleaseRunningFlag;
    void Next() { ++nexts; }
    void Register() { SetNextStep(&TestTutorial::Next); }
    int nexts = 0;
};

class TutorialBaseTest : public ProfileFixture {
  protected:
    // The base SetUp runs first. The button gets a collider but no Panel and no ClickListener, so
    // the helpers under test have to cope with their absence.
    void SetUp() override {
        ProfileFixture::SetUp();
        manager = engine::GameObject::Create("onboarding")->AddComponent<OnboardingManager>();
        auto* go = engine::GameObject::Create("tutorial");
        tutorial = go->AddComponent<TestTutorial>();
        tutorial->mainPanel = go->AddComponent<engine::Panel>();
        // Starts hidden, so the alpha of 1 seen after Opening can only come from that call.
        tutorial->mainPanel->SetAlpha(0);
        // Opening gives this depth to the main panel and one more, 23, to the container it lifts.
        tutorial->OnboardingPanelDepth = 22;
        tutorial->message = engine::GameObject::Create("message", go)->AddComponent<engine::Label>();
        button = engine::GameObject::Create("button");
        button->AddComponent<engine::BoxCollider>();
        tutorial->colliders = {button->GetComponent<engine::Collider>()};
    }
    // Frames until the label shows msg whole.
    int TypingFrames(const std::string& msg) {
        tutorial->DoRunAnimateMessage(msg);
        int frames = 0;
        // Both conditions count: the text may already be complete while shownBytes still limits
        // how much of it is drawn. The cap of 600 frames ends the loop if typing never finishes,
        // and the caller's comparison then fails instead of hanging.
        while ((tutorial->message->text() != msg || tutorial->message->shownBytes() != engine::Label::kAllShown) &&
               frames < 600) {
            StepFrames(1);
            ++frames;
        }
        return frames;
    }
    OnboardingManager* manager = nullptr;
    TestTutorial* tutorial = nullptr;
    engine::GameObject* button = nullptr;
};

TEST_F(TutorialBaseTest, EveryCharacterWaitsMarkupIncludedSoAMessageTakesAboutASecond) {
    // 62 characters, 40 of them visible: a wait of 1/62 s lasts one frame, so one frame each
    const std::string markup = "[F6C844]HOLD[-] your finger on the screen to [F6C844]shoot![-]";
    EXPECT_NEAR(TypingFrames(markup), 62, 1);
    const std::string plain = "Destroy racer cars and collect their pictures to claim bounties!";
    // 64 characters at one frame each take 64 / 60 = 1.07 s, inside the margin of 0.1.
    EXPECT_NEAR(TypingFrames(plain) / 60.0, 1.0, 0.1);
    // An empty message is complete as soon as the call returns, so the loop body never runs.
    EXPECT_EQ(TypingFrames(""), 0);
}

TEST_F(TutorialBaseTest, ANewMessageReplacesAnUnfinishedOne) {
    tutorial->DoRunAnimateMessage("Nice work! Missions are now active!");
    StepSeconds(0.3);
    EXPECT_NE(tutorial->message->text(), "");
    tutorial->DoRunAnimateMessage("Complete the listed goals");
    // Longer than the second or so a message takes, so a first animation still running beside the
    // second would have had time to spoil the label.
    StepSeconds(1.5);
    EXPECT_EQ(tutorial->message->text(), "Complete the listed goals");
}

TEST_F(TutorialBaseTest, OpeningAndClosingSwitchTheMenuAfterATenthOfASecond) {
    auto* container = Tutorials::LiftablePanel(button);
    // The resting depth, which Closing has to bring back after Opening raised it to 23.
    EXPECT_EQ(container->depth, 1);
    tutorial->Opening(container);
    EXPECT_TRUE(manager->IsStepRunning());
    EXPECT_FLOAT_EQ(tutorial->mainPanel->alpha, 1);
    EXPECT_EQ(tutorial->mainPanel->depth, 22);
    EXPECT_EQ(container->depth, 23);
    EXPECT_TRUE(tutorial->colliders[0]->enabled());
    // 0.15 s is just past the tenth of a second; the check before it shows that the colliders do
    // not switch at once.
    StepSeconds(0.15);
    EXPECT_FALSE(tutorial->colliders[0]->enabled());

    // Started only so that Closing has a running tween to stop.
    Tutorials::Pulse(button);
    tutorial->Closing(container, button);
    EXPECT_FALSE(manager->IsStepRunning());
    EXPECT_EQ(container->depth, 1);
    EXPECT_FLOAT_EQ(tutorial->mainPanel->alpha, 0);
    EXPECT_FALSE(engine::Tweens::IsTweening(button));
    StepSeconds(0.15);
    EXPECT_TRUE(tutorial->colliders[0]->enabled());
}

TEST_F(TutorialBaseTest, TheFlagGoesWithTheTutorialOnlyWhenItHoldsIt) {
    // left by a scene change while shown: the flag and the step handler go with it
    tutorial->Opening(nullptr);
    tutorial->Register();
    // Deactivating the object stands in for the scene change, with no call to Closing.
    tutorial->gameObject()->SetActive(false);
    EXPECT_FALSE(manager->IsStepRunning());
    EXPECT_FALSE(static_cast<bool>(ZVActionManager::Onboarding::GotoNextStep));

    // another step holds the flag: a tutorial that does not hold it leaves it alone
    tutorial->gameObject()->SetActive(true);
    // Set directly on the manager, so the flag is up without this tutorial having raised it.
    manager->SetIsRunning(true);
    tutorial->gameObject()->SetActive(false);
    EXPECT_TRUE(manager->IsStepRunning());
    tutorial->gameObject()->SetActive(true);
    // Closing without a matching Opening must also leave the flag alone, and it accepts null for
    // both arguments.
    tutorial->Closing(nullptr, nullptr);
    EXPECT_TRUE(manager->IsStepRunning());
}

TEST_F(TutorialBaseTest, TheStepSlotHoldsOneHandler) {
    tutorial->Register();
    // If the slot collected handlers, one Invoke would count 2.
    tutorial->Register();
    ZVActionManager::Onboarding::GotoNextStep.Invoke();
    EXPECT_EQ(tutorial->nexts, 1);
}

TEST_F(TutorialBaseTest, ASecondPulseReplacesTheFirstAndStoppingRestoresTheScale) {
    Tutorials::Pulse(button);
    StepSeconds(0.5);
    Tutorials::Pulse(button);
    StepSeconds(0.2);
    EXPECT_GT(button->transform().localScale.x, 1.0f);
    // Kill returns how many tweens it stopped, so 1 proves that the second pulse did not run on
    // top of the first.
    EXPECT_EQ(engine::Tweens::Kill(button), 1);
    Tutorials::Pulse(button);
    Tutorials::StopPulse(button);
    EXPECT_FALSE(engine::Tweens::IsTweening(button));
    EXPECT_EQ(button->transform().localScale, engine::Vector3::one());
}

TEST_F(TutorialBaseTest, AOneShotClickRunsOnce) {
    int clicks = 0;
    Tutorials::AddOneShotClick(button, [&clicks] { ++clicks; });
    auto* listener = button->GetComponent<engine::ClickListener>();
    // The helper had to add this listener itself. The first Invoke runs the handler and empties
    // the event, so the second finds nothing to call.
    listener->onClick.Invoke(button);
    listener->onClick.Invoke(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(listener->onClick.empty());
}

}  // namespace
}  // namespace zvtest
