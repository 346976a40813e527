// The missions popup over the menu: the goal rows, the reward, the claim label, the skip price,
// the countdown of a waiting mission, claiming and skipping with their slides, and the picture.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "config/mission_configs.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "platform/clock.h"
#include "platform/json_node.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/player_schema.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/mission_reward_ui.h"
#include "screens/progress/missions_script.h"
#include "screens/progress/skip_mission_button.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/mission_goal_ui_element.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using Misc = Vireo::MiscellaneousSchema;
using engine::GameObject;

// The progress value that marks a goal as completed: Load writes it as a goal's "p", the row then
// shows its completed mark, and the claim label counts that goal, so {kDone, 0, kDone} reads
// "2/3".
constexpr int64_t kDone = -1;

// Each test writes a saved mission with Load, opens the popup through the menu's own button and
// reads its widgets. The popup fills its rows when it is shown, so a test that needs another
// mission or a later time hides it and opens it again.
class MissionsPopup : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        Utils::IsLogEnabled = true;
        SetLevel(2);  // missions unlocked
        // An empty wallet makes a later balance equal to what the test itself brought in: 2 gems
        // after a claim are the mission's reward and nothing else.
        SetWallet(0, 0);
        ASSERT_NE(popup(), nullptr);
    }

    // In seconds, like every time given to Load: a mission 8100 ahead of it counts down from "2H
    // 15M", as 2 * 3600 + 15 * 60 = 8100.
    static int64_t Now() { return Utils::CurrentUTCTimestamp(); }
    static int64_t T() { return Missions::MissionData::MISSION_TIME(); }
    static Missions::MissionData& State() { return PlayerData::CurrentMission(); }

    // The saved mission state as a load gives it: progress per goal, issue and activation times.
    static void Load(int id, std::array<int64_t, 3> progress = {0, 0, 0}, int64_t activation = 0,
                     int64_t spawn = 0) {
        // Joins one object per goal with commas, so {350, 0, 0} becomes
        // {"p":350,"r":0},{"p":0,"r":0},{"p":0,"r":0}.
        std::string g;
        for (int64_t p : progress)
            g += (g.empty() ? "" : ",") + std::string("{\"p\":") + std::to_string(p) + ",\"r\":0}";
        // The activation time goes to "a" and the spawn time to "s", while the parameters come in
        // the other order. With both left at 0 the mission started long ago, so its goals show
        // instead of a countdown.
        State().FromJSON(platform::JSONNode::Parse("{\"i\":" + std::to_string(id) + ",\"g\":[" + g +
                                                   "],\"s\":" + std::to_string(spawn) +
                                                   ",\"a\":" + std::to_string(activation) + "}"));
        ASSERT_EQ(State().currentMissionId, std::to_string(id));
    }

    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    static MissionsScript* popup() { return menu()->MissionsContainer->GetComponent<MissionsScript>(); }
    // A failed assert leaves only this helper, which is why each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE. The click needs the menu in reach, so an earlier showing is hidden
    // before the next Open.
    void Open() {
        Click(menu()->MissionsButton);
        ASSERT_TRUE(popup()->gameObject()->activeInHierarchy());
        Step();
    }
    static GameObject* Row(int i) { return popup()->goalElements[i]->gameObject(); }
    // Asks about the whole chain of parents: a row that is active itself still counts as hidden
    // under an inactive container.
    static bool Shown(const GameObject* go) { return go->activeInHierarchy(); }
    static GameObject* Skip() { return popup()->skipButton->gameObject(); }
    static std::string ClaimText() { return popup()->claimLabel->text(); }
    static GameObject* Reward() { return popup()->rewardContainer->gameObject(); }
};

TEST_F(MissionsPopup, AWaitingMissionShowsOnlyTheCountdown) {
    Load(102, {0, 0, 0}, Now() + 8100, Now());
    // Raised by hand so the test can see when the popup lowers it: not while the mission waits,
    // only once it has started.
    PlayerData::SaveData(Misc::ShowMissionNotification, true, false);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(popup()->nextMissionLabel->text(), "2H 15M");
    EXPECT_TRUE(Shown(popup()->TimeLeftParent));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(Row(i))) << i;
    EXPECT_FALSE(Shown(Reward()));
    EXPECT_FALSE(Shown(Skip()));
    EXPECT_EQ(ClaimText(), "");
    EXPECT_TRUE(PlayerData::GetSavedBoolValue(Misc::ShowMissionNotification));  // kept until it starts

    // the wait running out while open: the countdown keeps its last text, the goals come at the next show
    platform::Clock::Advance(8100);
    StepSeconds(0.1);
    EXPECT_EQ(popup()->nextMissionLabel->text(), "2H 15M");
    EXPECT_FALSE(Shown(Row(0)));
    // Hiding and showing again is what makes the popup read the mission anew; the frames stepped
    // above left the old text and rows in place.
    popup()->gameObject()->SetActive(false);
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Shown(Row(i))) << i;
    EXPECT_FALSE(Shown(popup()->TimeLeftParent));
    EXPECT_EQ(ClaimText(), "0/3");
    EXPECT_TRUE(PlayerData::GetSavedBoolValue(Misc::ShowMissionNotification));  // started this very second
    popup()->gameObject()->SetActive(false);
    // The two sides of the edge: at the activation second the goals already show but the flag
    // stays, and one second later the next showing clears it.
    platform::Clock::Advance(1);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(PlayerData::GetSavedBoolValue(Misc::ShowMissionNotification));  // started: the badge goes
}

TEST_F(MissionsPopup, RowsShowTextProgressAndReward) {
    // One goal row of one mission: row picks the goal to look at, and progress holds the values of
    // all three goals.
    struct Case {
        const char* name;
        int id;
        std::array<int64_t, 3> progress;
        int row;
        std::string text;  // empty: the configuration's two lines
        std::string progressText, reward, icon;
        bool completed;
    };
    const Case cases[] = {
        {"progress of the objective",
         101,
         {350, 0, 0},
         0,
         "Drive 1,000 m in one run",
         "350/1000",
         "100",
         "Icon_Coin",
         false},
        {"hidden number", 105, {0, 0, 0}, 2, "Crash within 30 seconds", "0/1", "300", "Icon_Coin", false},
        {"two lines", 102, {4, 0, 0}, 0, "", "4/30", "150", "Icon_Coin", false},
        {"gem reward", 109, {0, 0, 0}, 2, "Beat your high score", "0/1", "5", "Icon_Gems", false},
        {"completed", 101, {0, kDone, 0}, 1, "Destroy 10 cars", "", "100", "Icon_Coin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.id, c.progress);
        ASSERT_NO_FATAL_FAILURE(Open());
        const MissionGoalUIElement* row = popup()->goalElements[c.row];
        const MissionGoalConfig& config = State().currentMissionConfig->goals[c.row];
        // The "two lines" case takes its text from the configuration, joined by a line break, so
        // it follows a change of the wording; the other cases spell the text out.
        EXPECT_EQ(row->text->text(), c.text.empty() ? config.text1 + "\n" + config.text2 : c.text);
        // The completed case leaves progressText empty and uncompared, since that label is hidden
        // along with the reward.
        if (!c.completed) {
            EXPECT_EQ(row->progressText->text(), c.progressText);
        }
        EXPECT_EQ(row->rewardLabel->text(), c.reward);
        EXPECT_EQ(row->rewardSprite->spriteName, c.icon);
        EXPECT_EQ(Shown(row->rewardParent), !c.completed);  // with the progress under it
        EXPECT_EQ(Shown(row->completedParent), c.completed);
        popup()->gameObject()->SetActive(false);
    }
}

TEST_F(MissionsPopup, ClaimLabelAndMissionReward) {
    Load(101, {kDone, kDone, kDone});
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(ClaimText(), "CLAIM!");
    EXPECT_EQ(popup()->claimLabel->color, popup()->missionCompletedColor);
    EXPECT_EQ(popup()->rewardContainer->rewardLabel->text(), "2 Gems");
    popup()->gameObject()->SetActive(false);

    // Two goals of three done: the label counts completed goals, not progress, and takes the other
    // colour.
    Load(106, {kDone, 0, kDone});
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(ClaimText(), "2/3");
    EXPECT_EQ(popup()->claimLabel->color, popup()->missionNotCompletedColor);
    // Keeps the two colour checks meaningful: were the colours equal, both would pass whichever
    // one the popup applied.
    EXPECT_NE(popup()->missionNotCompletedColor, popup()->missionCompletedColor);
    EXPECT_EQ(popup()->rewardContainer->rewardLabel->text(), "5 Gems");
    // The missions opened here pay 2 and 5 gems, so the singular form is reached by calling Init
    // directly.
    popup()->rewardContainer->Init(1);
    EXPECT_EQ(popup()->rewardContainer->rewardLabel->text(), "1 Gem");
}

// The button needs all of these at once: a mission that has started, is not complete and has a
// price, and enough of the very currency the price is in.
TEST_F(MissionsPopup, TheSkipButtonShowsOnlyForAMissionThatCanBeSkippedAndPaid) {
    struct Case {
        const char* name;
        int id;
        std::array<int64_t, 3> progress;
        int64_t activationIn;  // s from now
        int32_t gold, gems;
        bool shown;
        std::string icon, price;
    };
    // The prices are tried on both sides of the limit: 250 gold pays and 249 does not, 5 gems pay
    // and 4 do not. The short cases are rich in the other currency, which must not help.
    const Case cases[] = {
        {"gold price", 101, {0, 0, 0}, 0, 250, 0, true, "Icon_Coin", "250"},
        {"gem price", 106, {0, 0, 0}, 0, 0, 5, true, "Icon_Gems", "5"},
        {"gold short", 101, {0, 0, 0}, 0, 249, 99, false, "Icon_Coin", "250"},
        {"gems short", 106, {0, 0, 0}, 0, 9999, 4, false, "Icon_Gems", "5"},
        {"end of the pack", 113, {0, 0, 0}, 0, 9999, 99, false, "Icon_Coin", "0"},
        {"completed", 101, {kDone, kDone, kDone}, 0, 9999, 99, false, "Icon_Coin", "250"},
        {"waiting", 101, {0, 0, 0}, 60, 9999, 99, false, "Icon_Coin", "250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWallet(c.gold, c.gems);
        // An offset of 0 activates the mission at this very second, which already counts as
        // started; 60 leaves it waiting for a minute.
        Load(c.id, c.progress, Now() + c.activationIn, Now());
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_EQ(Shown(Skip()), c.shown);
        // Checked for hidden buttons too: the icon and the price are filled in whether or not the
        // button shows.
        EXPECT_EQ(popup()->skipButton->skipCostIcon->spriteName, c.icon);
        EXPECT_EQ(popup()->skipButton->skipCostLabel->text(), c.price);
        popup()->gameObject()->SetActive(false);
    }
}

TEST_F(MissionsPopup, ADoubleTappedClaimPaysOnceAndSlidesTheNextMissionIn) {
    // The next mission is due one mission time after these: (Now - T - 10) + T is 10 seconds ago,
    // so it slides in instead of showing a countdown.
    Load(101, {kDone, kDone, kDone}, Now() - T() - 10,
         Now() - T() - 10);  // over long ago: the next starts at once
    ASSERT_NO_FATAL_FAILURE(Open());
    StepSeconds(0.6);  // the popup's scale-in
    // Taken after the setup, so the records already there can be cut off the front and only those
    // of the claim are compared.
    const std::vector<Record> before = ItemRecords();
    GameObject* claim = popup()->claimButton->gameObject();
    Click(claim);
    // The first click disables the button at once, while the claim itself runs in the frames
    // stepped below; the second click falls into that gap.
    Click(claim);
    EXPECT_FALSE(popup()->claimButton->isEnabled());
    EXPECT_FALSE(Shown(Skip()));
    Step(2);
    EXPECT_EQ(State().currentMissionId, "102");
    // One reward of 2 gems; a second payment would make it 4. The single new record below shows
    // the same.
    EXPECT_EQ(Wallet().CurrentGems(), 2);
    std::vector<Record> records = ItemRecords();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_EQ(records, (std::vector<Record>{{11025, 2}}));

    // out one after another, then in from the right
    const float y1 = Row(1)->transform().localPosition.y;
    // The rows leave one animTime apart: after the first, row 0 is at kSlideOut and row 1 has
    // hardly moved. All three are out after 3 and back in after 6, the small extra at the end
    // allowing for frame rounding.
    StepSeconds(MissionsScript::animTime);
    EXPECT_NEAR(Row(0)->transform().localPosition.x, MissionsScript::kSlideOut, 1);
    EXPECT_GT(Row(1)->transform().localPosition.x, -100);  // just starting
    StepSeconds(2 * MissionsScript::animTime);
    // The slide moves a row sideways only; its height must be the one noted before.
    EXPECT_FLOAT_EQ(Row(1)->transform().localPosition.y, y1);
    EXPECT_EQ(popup()->goalElements[0]->text->text().substr(0, 12), "Change lanes");
    EXPECT_GT(Row(2)->transform().localPosition.x, 500);
    StepSeconds(3 * MissionsScript::animTime + 0.05);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Row(i)->transform().localPosition.x, 0, 1) << i;
    EXPECT_EQ(ClaimText(), "0/3");
    EXPECT_TRUE(popup()->claimButton->isEnabled());
    EXPECT_EQ(Wallet().CurrentGems(), 2);
}

TEST_F(MissionsPopup, SkipsSpendTheCurrencyTheButtonShows) {
    struct Case {
        const char* name;
        int id;
        int32_t gold, gems;
        int32_t goldAfter, gemsAfter;
        std::vector<Record> records;
        std::string next;
    };
    // The balances after follow from the prices: 300 - 250 = 50 gold and 7 - 5 = 2 gems, with the
    // other currency untouched.
    const Case cases[] = {
        {"gold", 101, 300, 0, 50, 0, {{22026, 250}}, "102"},
        {"gems", 106, 100, 7, 100, 2, {{12026, 5}}, "107"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWallet(c.gold, c.gems);
        const std::vector<Record> before = ItemRecords();
        Load(c.id, {0, 0, 0}, Now(), Now());  // issued now: the next one waits a full mission time
        ASSERT_NO_FATAL_FAILURE(Open());
        Click(Skip());
        // Read before any frame has run: the button hides with the click itself, ahead of the
        // change of mission.
        EXPECT_FALSE(Shown(Skip()));
        Step(3);
        EXPECT_EQ(State().currentMissionId, c.next);
        EXPECT_EQ(Wallet().CurrentGold(), c.goldAfter);
        EXPECT_EQ(Wallet().CurrentGems(), c.gemsAfter);
        std::vector<Record> records = ItemRecords();
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(records, c.records);

        StepSeconds(3 * MissionsScript::animTime + 0.1);  // out, and the next one waits
        EXPECT_TRUE(Shown(popup()->TimeLeftParent));
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(Row(i))) << i;
        EXPECT_EQ(popup()->nextMissionLabel->text(), Utils::TimeStringShort(State().activationTime - Now()));
        EXPECT_EQ(ClaimText(), "");
        popup()->gameObject()->SetActive(false);
    }
}

TEST_F(MissionsPopup, AnUnfinishedClaimLogsAndChangesNothing) {
    Load(101, {kDone, 0, kDone});
    ASSERT_NO_FATAL_FAILURE(Open());
    // Called directly, so the handler's own check is tested without relying on the button's state.
    popup()->OnClaimClicked();
    Step(2);
    EXPECT_TRUE(log_->Contains("claim fail"));
    EXPECT_EQ(State().currentMissionId, "101");
    EXPECT_TRUE(popup()->claimButton->isEnabled());
    EXPECT_EQ(Wallet().CurrentGems(), 0);
}

TEST_F(MissionsPopup, AClaimRefusedWhenItRunsLeavesTheButtonUsable) {
    Load(101, {kDone, kDone, kDone});
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(popup()->claimButton->gameObject());
    EXPECT_FALSE(popup()->claimButton->isEnabled());
    // Swaps the saved state between the click and the deferred claim, which must therefore check
    // completion again when it runs, pay nothing and give the button back.
    Load(101, {kDone, 0, kDone});  // no longer complete by the time the claim runs
    Step(2);
    EXPECT_EQ(State().currentMissionId, "101");
    EXPECT_EQ(Wallet().CurrentGems(), 0);
    EXPECT_TRUE(popup()->claimButton->isEnabled());
    EXPECT_EQ(ClaimText(), "2/3");
    EXPECT_FALSE(Shown(Skip()));  // until the popup is shown again
}

TEST_F(MissionsPopup, CloseHidesAndAReopenAfterAnInterruptedSlidePutsTheRowsBack) {
    SetWallet(300, 0);
    // Old enough for mission 102 to be active at once, so the reopened popup has goal rows to show
    // and not a countdown.
    Load(101, {0, 0, 0}, Now() - T() - 10, Now() - T() - 10);
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(Skip());
    Step(3);
    ASSERT_EQ(State().currentMissionId, "102");
    StepSeconds(0.2);  // the first row half-way out
    Click(popup()->CloseButton);
    StepSeconds(0.6);
    EXPECT_FALSE(popup()->gameObject()->activeSelf());

    ASSERT_NO_FATAL_FAILURE(Open());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(Row(i))) << i;
        // Zero is the resting place. Without a reset at showing, the first row would stay part of
        // the way towards kSlideOut.
        EXPECT_FLOAT_EQ(Row(i)->transform().localPosition.x, 0) << i;
    }
    EXPECT_EQ(popup()->goalElements[0]->text->text().substr(0, 12), "Change lanes");
}

TEST_F(MissionsPopup, WithoutAMissionEverythingIsHidden) {
    Load(113);
    State().GetNextMission(false);  // past the pack's end
    ASSERT_EQ(State().currentMission, nullptr);
    // More than any price in these tests, so a hidden skip button is due to the missing mission
    // and not to a short wallet.
    SetWallet(9999, 99);
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(Row(i))) << i;
    EXPECT_FALSE(Shown(Reward()));
    EXPECT_FALSE(Shown(Skip()));
    EXPECT_FALSE(Shown(popup()->TimeLeftParent));
    EXPECT_EQ(ClaimText(), "");
    // The handler must also cope with a null currentMission: it logs the failure as for an
    // unfinished one.
    popup()->OnClaimClicked();
    EXPECT_TRUE(log_->Contains("claim fail"));
}

TEST_F(MissionsPopup, ThePictureShowsThreeGoalsTheRewardAndTheSkipPrice) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    SetWallet(300, 0);
    Load(101, {350, 0, 0});
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(Open());
    // Lets the scale-in end, so the fixed offsets sampled below fall on rows and buttons at full
    // size.
    StepSeconds(0.6);
    ASSERT_TRUE(shot.Save("missions_popup"));

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Shown(Row(i))) << i;
    EXPECT_EQ(popup()->rewardContainer->rewardLabel->text(), "2 Gems");
    EXPECT_EQ(popup()->skipButton->skipCostLabel->text(), "250");
    EXPECT_EQ(popup()->skipButton->skipCostIcon->spriteName, "Icon_Coin");
    // the rows' and the buttons' paint
    const engine::Vector3 row = Row(0)->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({row.x - 235, row.y - 45}),
                               engine::Color(0x2a / 255.f, 0x30 / 255.f, 0x50 / 255.f, 1), 12);
    const engine::Vector3 skip = Skip()->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({skip.x + 85, skip.y + 5}),
                               engine::Color(0xe0 / 255.f, 0x7a / 255.f, 0x1f / 255.f, 1), 12);
    // The capture is a local and is destroyed before the fixture tears the engine down, so it lets
    // go of the engine here.
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
