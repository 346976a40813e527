// The daily rewards view behind its switch: claim days one per UTC date in sequence, the grants
// and their upload records, a chest day's reward panel, each item's look, and the daily gift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/kestrel_sync_manager.h"
#include "backend/kestrel_sync_task.h"
#include "backend/sync_data.h"
#include "config/daily_reward_data.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_config.h"
#include "framework/game_manager.h"
#include "framework/html_color.h"
#include "framework/utils.h"
#include "platform/clock.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/daily_reward_script.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

// Five days for seven items: a gold day, a gem day of 20, gold, an epic chest (no type), keys.
constexpr const char* kDays = R"({"DailyRewards":[
  {"day":2,"type":"gem","count":20,"chest":"none"},
  {"day":1,"type":"gold","count":100,"chest":"none"},
  {"day":3,"type":"gold","count":50,"chest":"none"},
  {"day":4,"count":1,"chest":"epic"},
  {"day":5,"type":"keys","count":5,"chest":"none"}]})";

// The remainder takes the time back to midnight: 1700000000 % 86400 is 80000, giving 1699920000,
// and eight hours more make 1699948800. The claim table depends on this hour: 15 hours later it is
// 23:00 on the same date, and 2 hours after that the date has changed.
constexpr double kMorning = 1'700'000'000 - 1'700'000'000 % 86400 + 8 * 3600;  // 08:00 UTC

// Runs with the rewards switch on and a fixed clock, so dates change only through Advance. The day
// items do not exist until the view is first shown, so a test calls Open or taps the gift button
// before using day, Claimable or Claim.
class DailyRewards : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        GameConfig::IsDailyRewardActive = true;
        platform::Clock::SetFixed(kMorning);
    }
    // The switch and the clock are static and outlast the fixture. They are put back here, which
    // also happens after a failed assertion, so later tests do not inherit them.
    void TearDown() override {
        GameConfig::IsDailyRewardActive = false;
        platform::Clock::UseSystem();
        MenuFixture::TearDown();
    }
    void Start(bool ownDays = true) {
        if (ownDays) UseTexts({{"DAILY_REWARD_DATA", kDays}});
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        // Both pointers belong to the current boot, so they are fetched again each time Start
        // runs.
        uploads = KestrelSyncManager::Instance();
        queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
        ASSERT_NE(view(), nullptr);
    }
    static UI::DailyRewardScript* view() {
        return dynamic_cast<UI::DailyRewardScript*>(hud()->DailyRewardsContainer);
    }
    // Takes a day number from 1, with no range check: day(1) is Days[0].
    static UI::DailyRewardItem* day(int d) { return view()->Days[static_cast<size_t>(d - 1)]; }
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    // Shows the view afresh, as the view stack does.
    static void Open() {
        // Hiding first makes the second call a real showing even when the view is already open.
        // Tests call this after moving the clock or setting the claimed day, so that the items are
        // brought up to date.
        view()->ToggleView(false);
        view()->ToggleView(true);
    }
    // The claimable day, 0 when none.
    static int Claimable() {
        // Goes through all seven items to the end, so that a second claimable day is reported and
        // not missed. Hidden items are skipped. The checks are EXPECT because a fatal assertion
        // cannot be used in a function that returns a value.
        int found = 0;
        for (int d = 1; d <= 7; ++d)
            if (day(d)->gameObject()->activeSelf() && day(d)->CanClaim()) {
                EXPECT_EQ(found, 0) << "two claimable days";
                EXPECT_TRUE(day(d)->ClaimButton->activeSelf());
                found = d;
            }
        return found;
    }
    void Claim(int d) {
        Click(day(d)->ClaimButton);
        // The queue is run straight after the tap, so callers can read the grant and its uploads
        // at once.
        RunQueue();
    }
    std::vector<DailyRewardSyncData> DayUploads() const {
        return RecordsOf<KestrelSyncDailyRewardTask, DailyRewardSyncData>();
    }
    static void Advance(double hours) { platform::Clock::Advance(hours * 3600); }
};

TEST_F(DailyRewards, ClaimDaysTable) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Open();
    EXPECT_FALSE(day(6)->gameObject()->activeSelf());  // five days configured for seven items
    EXPECT_FALSE(day(7)->gameObject()->activeSelf());
    EXPECT_EQ(day(1)->DailyReward->Count, 100);  // by day, not by file order

    // Inside this test the struct's name hides the fixture's Step(), so the engine cannot be
    // stepped by that name from here on.
    struct Step {
        const char* what;
        double hoursLater;  // before opening the view
        int claimable;
        std::string record;  // the grant's item record, empty: none
        int uploadType, uploadCount;
    };
    // The rows share one running clock that starts at 08:00. They open the view at 08:00, at 23:00
    // on the same date, at 01:00 on the next, and 73 hours later at 02:00 three dates on. That
    // last visit still offers day 3, because the sequence follows the claims and not the calendar.
    const Step steps[] = {
        {"nothing claimed: day 1 at once", 0, 1, "21012 100", 0, 100},
        {"same date, 15 h later: none", 15, 0, "", 0, 0},
        {"next date, 2 h later: day 2 of gems", 2, 2, "11012 20", 1, 20},
        {"three dates skipped: day 3, not day 5", 24 * 3 + 1, 3, "21012 50", 0, 50},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Advance(s.hoursLater);
        Open();
        ASSERT_EQ(Claimable(), s.claimable);
        // Rows without a claimable day end here, so their record and upload fields are not read.
        if (!s.claimable) continue;
        const size_t uploadsBefore = DayUploads().size();
        Claim(s.claimable);
        EXPECT_EQ(GameManager::Instance()->DailyRewardLastClaimedDay(), s.claimable);
        EXPECT_EQ(Claimable(), 0);  // shown claimed at once
        const std::vector<std::string> records = QueuedItemRecords();
        // Calling back() on an empty list is undefined, so emptiness is ruled out first.
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back(), s.record);
        const std::vector<DailyRewardSyncData> up = DayUploads();
        ASSERT_EQ(up.size(), uploadsBefore + 1);
        EXPECT_EQ(up.back().RewardType, s.uploadType);
        EXPECT_EQ(up.back().Amount, s.uploadCount);
        EXPECT_EQ(up.back().DayNumber, s.claimable);
    }

    // day 5's keys grant nothing, and after the last configured day nothing is claimable
    GameManager::Instance()->SetDailyRewardClaimed(4);
    Advance(24);
    Open();
    ASSERT_EQ(Claimable(), 5);
    // The counts are taken before the claim because the check is that neither list grows, although
    // the day itself can be claimed.
    const size_t records = QueuedItemRecords().size(), ups = DayUploads().size();
    Claim(5);
    EXPECT_EQ(QueuedItemRecords().size(), records);
    EXPECT_EQ(DayUploads().size(), ups);
    Advance(48);
    Open();
    EXPECT_EQ(Claimable(), 0);
}

TEST_F(DailyRewards, AClaimTapOnADayNoLongerClaimableDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Open();
    ASSERT_EQ(Claimable(), 1);
    // The view is deliberately not reopened, so its claim button is still there to be tapped
    // although the day has already been taken.
    GameManager::Instance()->SetDailyRewardClaimed(1);  // claimed while the view stood open
    const size_t records = QueuedItemRecords().size();
    Claim(1);
    EXPECT_EQ(QueuedItemRecords().size(), records);
    EXPECT_EQ(GameManager::Instance()->DailyRewardLastClaimedDay(), 1);
}

TEST_F(DailyRewards, AChestDayOpensTheRewardPanel) {
    ASSERT_NO_FATAL_FAILURE(Start());
    GameManager::Instance()->SetDailyRewardClaimed(3);
    Advance(24);
    Open();
    ASSERT_EQ(Claimable(), 4);
    EXPECT_TRUE(day(4)->ChestItem);
    Claim(4);
    ChestRewardScript* panel = hud()->rewardScript;
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->Type, ChestType::epic);
    EXPECT_EQ(panel->ChestSource, GachaChestSource::DailyReward);
    const std::vector<DailyRewardSyncData> up = DayUploads();
    ASSERT_FALSE(up.empty());
    // The test does not choose what the chest yields, so the expected upload type is worked out
    // from the item in the panel. Kinds up to Gold_Legendary count as 0, those up to Gem_High as
    // 1, and later ones as their own number less 5. This relies on the order of the enum, so
    // inserting a kind there shifts the results.
    const int kind = static_cast<int>(panel->item.Type);
    const int expected = kind <= static_cast<int>(CaseRewardType::Gold_Legendary) ? 0
                         : kind <= static_cast<int>(CaseRewardType::Gem_High)     ? 1
                                                                                  : kind - 5;
    EXPECT_EQ(up.back().RewardType, expected);
    // The amount uploaded is that of the drawn item, not the count of 1 configured for the chest
    // day.
    EXPECT_EQ(up.back().Amount, panel->item.Count);
    EXPECT_EQ(up.back().DayNumber, 4);
    EXPECT_EQ(GameManager::Instance()->DailyRewardLastClaimedDay(), 4);
}

TEST_F(DailyRewards, DayItemLookTable) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // With two days claimed and the date moved on, one opening shows three states together: days 1
    // and 2 claimed, day 3 claimable, days 4 and 5 still ahead.
    GameManager::Instance()->SetDailyRewardClaimed(2);
    Advance(24);
    Open();
    auto color = [](const char* hex) { return *ParseHtmlColor(hex); };
    const engine::Color white = engine::Color::white();
    struct Look {
        int day;
        std::string icon, frame;
        engine::Color header, frameColor, text;
        float iconY, countY;
    };
    // claimed days in the scene's claimed colour, which replaces the default
    const Look looks[] = {
        {1, "Coins_02_Claimed", "Square", color("#714ECF"), color("#C9B6FF"), color("#C9B6FF"), 0, -80},
        {2, "Gems_02_Claimed", "Square", color("#714ECF"), color("#C9B6FF"), color("#C9B6FF"), 0, -80},
        {3, "Coins_02", "Square_Glow", color("#269DF1"), color("#B1FFF3"), white, 30, -40},
        {4, "03_Epic Case", "Square", color("#F58B2C"), color("#FFD64A"), white, 0, -80},
        {5, "Coins_02", "Square", color("#A837FF"), color("#506AE9"), white, 0,
         -80},  // keys: the coin picture
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.day);
        UI::DailyRewardItem* item = day(l.day);
        EXPECT_EQ(item->Title->text(), "DAY " + std::to_string(l.day));
        EXPECT_EQ(item->Count->text(), "x" + std::to_string(item->DailyReward->Count));
        EXPECT_EQ(item->Icon->spriteName, l.icon);
        EXPECT_EQ(item->Frame->spriteName, l.frame);
        EXPECT_EQ(item->Header->color, l.header);
        EXPECT_EQ(item->Frame->color, l.frameColor);
        EXPECT_EQ(item->Title->color, l.text);
        EXPECT_EQ(item->Count->color, l.text);
        EXPECT_FLOAT_EQ(item->Icon->transform().localPosition.y, l.iconY);
        EXPECT_FLOAT_EQ(item->Count->transform().localPosition.y, l.countY);
        EXPECT_EQ(item->ClaimButton->activeSelf(), l.day == 3);
    }
    // a claimable chest day lifts its icon less
    GameManager::Instance()->SetDailyRewardClaimed(3);
    Advance(24);
    Open();
    // The chest icon rises to 10, where the coin icon of day 3 rose to 30, while the header takes
    // the same claimable colour.
    EXPECT_FLOAT_EQ(day(4)->Icon->transform().localPosition.y, 10);
    EXPECT_EQ(day(4)->Header->color, color("#269DF1"));
}

TEST_F(DailyRewards, SwitchOffHidesTheGiftButton) {
    struct Case {
        bool on;
        bool shown;
        ViewState opened;  // off: the shop at its chest section
    };
    for (const Case c : {Case{true, true, ViewState::DailyRewards}, Case{false, false, ViewState::Shop}}) {
        SCOPED_TRACE(c.on);
        // Overrides the value from SetUp, and does so before Start boots the menu, so the gift
        // button is set up under the switch being tested.
        GameConfig::IsDailyRewardActive = c.on;
        ASSERT_NO_FATAL_FAILURE(Start(false));
        EXPECT_EQ(menu()->DailyGiftButton->activeSelf(), c.shown);
        menu()->DailyGiftButtonOnTap();
        StepUntilIdle();
        EXPECT_EQ(hud()->CurrentViewState(), c.opened);
        // Ends this run so that the next case can boot again with the other switch value.
        Restart();
    }
}

// Most visits never open the view (its switch is off): it is filled when first shown, once.
TEST_F(DailyRewards, TheViewIsBuiltWhenFirstShown) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(view()->Built());
    EXPECT_TRUE(view()->Days.empty());
    EXPECT_EQ(view()->gameObject()->FindChild("DailyGiftPopup"), nullptr);
    // Two visits separated by the back button: a view built again on the second would not keep its
    // seven items. Day 1 stays claimable both times because nothing has been claimed.
    for (int shown = 1; shown <= 2; ++shown) {
        SCOPED_TRACE(shown);
        menu()->DailyGiftButtonOnTap();
        StepUntilIdle();
        ASSERT_EQ(hud()->CurrentViewState(), ViewState::DailyRewards);
        EXPECT_TRUE(view()->Built());
        ASSERT_EQ(view()->Days.size(), 7u);
        EXPECT_EQ(Claimable(), 1);
        Click(hud()->BackButton);
        StepUntilIdle();
        ASSERT_EQ(hud()->CurrentViewState(), ViewState::MainMenu);
    }
    menu()->DailyGiftButtonOnTap();
    StepUntilIdle();
    EXPECT_EQ(view()->Days.size(), 7u) << "built once";
    Claim(1);  // its buttons answer as the scene's do
    // One tap gives exactly one upload, even after three showings of the view.
    EXPECT_EQ(DayUploads().size(), 1u);
}

TEST_F(DailyRewards, DailyGiftClosesAfterItsClaim) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Open();
    // The popup is created together with the rest of the view, so it can be found only after Open.
    engine::GameObject* popup = view()->gameObject()->FindChild("DailyGiftPopup");
    ASSERT_NE(popup, nullptr);
    auto* gift = popup->GetComponent<UI::DailyGiftScript>();
    ASSERT_NE(gift->RewardScript, nullptr);
    gift->Init(ChestType::heroic);
    EXPECT_EQ(gift->RewardScript->Type, ChestType::heroic);
    popup->SetActive(true);
    EXPECT_FALSE(gift->RewardPanel->activeSelf());
    Click(gift->OpenButton);
    EXPECT_TRUE(gift->RewardPanel->activeSelf());
    ASSERT_TRUE(gift->RewardScript->OnClaimFinished);
    // Calls the callback directly, in place of playing the reward through to its end. It has to
    // close both the reward panel and the popup around it.
    gift->RewardScript->OnClaimFinished(true);
    EXPECT_FALSE(gift->RewardPanel->activeSelf());
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(DailyRewards, TheViewIsCaptured) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Start(false));  // the shipped days
    GameManager::Instance()->SetDailyRewardClaimed(2);
    Advance(24);
    shot.Attach(*engine_);
    menu()->DailyGiftButtonOnTap();
    StepUntilIdle();
    Step();
    ASSERT_TRUE(shot.Save("daily_rewards"));
    ASSERT_EQ(Claimable(), 3);
    // the claimable day's glowing frame in its claim colour over the tile's grey, beside the claim button
    const engine::Vector3 at = day(3)->transform().position();
    const engine::Color claim = *ParseHtmlColor("#B1FFF3");
    // 0x66 is 102, and 102 / 255 is 0.4. The claim colour B1FFF3 is 177, 255, 243, so the frame
    // over the grey tile should come out near 71, 102, 97.
    constexpr float kTileGrey = 0x66 / 255.0f;
    // The sample point is offset 60 to the left and 20 up from the tile's position to hit the glow
    // and not the button. Moving the tile's parts in the scene can mean choosing another point.
    ScreenCapture::ExpectColor(shot.Pixel({at.x - 60, at.y + 20}),
                               {claim.r * kTileGrey, claim.g * kTileGrey, claim.b * kTileGrey, 1}, 12);
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
