// The revive offer in a loaded run: the price and the video button over a run's deaths, the 3 s
// clock, the locked revive, video revives in each of the service's report orders, the wait for
// the in-run shop and the one payment a double tap makes.
#include "screens/run/revive_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "platform/services/rewarded_video_service.h"
#include "platform/services/services.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/run/respawn_ring.h"
#include "screens/shell/audio_manager.h"
#include "screens/shop/in_game_shop.h"
#include "support/fake_ads.h"
#include "support/render/screen_audit.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

using G = ZVActionManager::Game;
using Script = RecordingRewardedVideoService::Script;

class Revive : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        ads = std::make_shared<RecordingRewardedVideoService>();
        if (desktopVideo)
            platform::Services::SetAds(std::make_shared<platform::DesktopRewardedVideoService>(3.0));
        else
            platform::Services::SetAds(ads);
        G::GameOver.Add(this, "t", [this] { ++gameOvers; });
        G::AvatarRevive.Add(this, "t", [this](ReviveMethod m, int32_t v) { revives.emplace_back(m, v); });
        G::WatchAd.Add(this, "t", [this] { ++watched; });
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        popup = engine_->FindObjectOfType<UI::RevivePopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->IsShown());
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        KeepRoadEmpty();
    }
    void TearDown() override {
        G::AvatarRevive.Remove(this, "road");
        G::GameOver.Remove(this, "t");
        G::AvatarRevive.Remove(this, "t");
        G::WatchAd.Remove(this, "t");
        AppData::ResetForTests();
        RunFixture::TearDown();
    }

    // No traffic comes to end a run the test did not end: spawning goes off now and again after
    // each revive, behind the vehicle's own revive handling (which turns it on).
    void KeepRoadEmpty() {
        GameSpawner::Instance()->DisableSpawn();
        G::AvatarRevive.Remove(this, "road");
        G::AvatarRevive.Add(this, "road",
                            [](ReviveMethod, int32_t) { GameSpawner::Instance()->DisableSpawn(); });
    }
    void Reload() {
        ASSERT_NO_FATAL_FAILURE(LoadGameScene());
        popup = engine_->FindObjectOfType<UI::RevivePopup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        KeepRoadEmpty();
    }

    static void UnlockRevive() { DataManager::Instance()->playerLevelConfig->REVIVE_UNLOCK_LEVEL = 1; }
    static int32_t ListPrice(int32_t index) {
        const auto& list = DataManager::Instance()->ReviveCosts;
        return list[static_cast<size_t>(std::min<int32_t>(index, static_cast<int32_t>(list.size()) - 1))].gem;
    }

    // The vehicle dies; the offer opens over the next frames.
    void Die() {
        G::AvatarDead.Invoke(static_cast<double>(game().duration));
        Step(8);
    }
    // Steps while the run's transaction queue holds or runs a transaction.
    void RunPayments() {
        Managers::TransactionManager* q = GameManager::TransactionManager();
        ASSERT_NE(q, nullptr);
        for (int i = 0; i < 60 && (!q->ToProcess.empty() || q->IsExecuting); ++i) Step();
    }
    static void Tap(engine::GameObject* button) { button->GetComponent<engine::Button>()->OnUIClick(); }
    void TapGems() { Tap(popup->GemButton); }
    void TapVideo() { Tap(popup->AdsButton); }
    float Fill() const { return popup->ClockSprite->fillAmount(); }
    // A button that offers itself: on the screen and taking taps.
    static bool Lit(const engine::GameObject* button) {
        const auto* b = button->GetComponent<engine::Button>();
        return button->activeInHierarchy() && b && b->isEnabled();
    }
    int RingsOnRoad() const {
        int n = 0;
        for (auto* r : engine_->FindObjectsOfType<RespawnRing>())
            n += r->gameObject()->parent() == entities().entityParent.get();
        return n;
    }
    void RunOutTheRing() { Step(40); }

    std::shared_ptr<RecordingRewardedVideoService> ads;
    bool desktopVideo = false;  // the desktop's three-second video instead of the recording one
    UI::RevivePopup* popup = nullptr;
    int gameOvers = 0, watched = 0;
    std::vector<std::pair<ReviveMethod, int32_t>> revives;
};

TEST_F(Revive, ThePriceAndTheVideoButtonFollowTheRunsRevives) {
    enum class Pay { Video, Gems };
    struct Death {
        bool video;     // the video button shows
        int32_t price;  // the label's price; below 0: list entry -price - 1
        Pay pay;
    };
    const std::vector<std::vector<Death>> runs = {
        {{true, 1, Pay::Video}, {true, 2, Pay::Video}, {false, -2, Pay::Gems}},  // entry 1 after two videos
        {{true, 1, Pay::Gems}, {false, -2, Pay::Gems}, {false, -3, Pay::Gems}},  // gem revives 2 and 3
        {{true, 1, Pay::Video}, {true, 2, Pay::Gems}, {false, -2, Pay::Gems}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        if (r > 0) {
            ASSERT_NO_FATAL_FAILURE(Reload());
        }
        UnlockRevive();
        SetWallet(0, 100);
        revives.clear();
        for (size_t d = 0; d < runs[r].size(); ++d) {
            const Death& death = runs[r][d];
            const int32_t price = death.price >= 0 ? death.price : ListPrice(-death.price - 1);
            Die();
            SCOPED_TRACE("run " + std::to_string(r) + " death " + std::to_string(d));
            ASSERT_TRUE(popup->IsShown());
            EXPECT_EQ(popup->AdsButton->activeSelf(), death.video);
            EXPECT_EQ(popup->ReviveCostLabel->text(), std::to_string(price));
            const int32_t gems = Wallet().CurrentGems();
            if (death.pay == Pay::Video) {
                TapVideo();
                Step(3);
                ASSERT_EQ(revives.size(), d + 1);
                EXPECT_EQ(revives.back(), std::make_pair(ReviveMethod::Ad, popup->adReviveCount));
            } else {
                TapGems();
                RunPayments();
                ASSERT_EQ(revives.size(), d + 1);
                EXPECT_EQ(revives.back(), std::make_pair(ReviveMethod::Gems, price));
                EXPECT_EQ(Wallet().CurrentGems(), gems - price);
            }
            EXPECT_FALSE(popup->IsShown());
            RunOutTheRing();
        }
        EXPECT_EQ(gameOvers, 0);
    }
}

TEST_F(Revive, TheClockRunningOutEndsTheRunAfterThreeSeconds) {
    UnlockRevive();
    AudioManager& audio = *AudioManager::Instance();
    Die();
    EXPECT_EQ(popup->RemainingTimeLabel->text(), "3");
    EXPECT_TRUE(audio.IsLooping(UI::RevivePopup::kTimerLoop));
    StepSeconds(2.8);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_GT(Fill(), 0.9f);
    EXPECT_EQ(popup->RemainingTimeLabel->text(), "1");
    StepSeconds(0.3);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(audio.IsLooping(UI::RevivePopup::kTimerLoop));
    StepSeconds(2);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(revives.empty());
}

TEST_F(Revive, ALockedReviveEndsTheRunAtOnceWithoutAnOffer) {
    ASSERT_FALSE(DataManager::Instance()->IsReviveUnlocked());  // a new profile's level
    G::AvatarDead.Invoke(1.0);
    EXPECT_EQ(gameOvers, 1);
    Step(10);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(gameOvers, 1);
}

TEST_F(Revive, AWatchedVideoRevivesWithTheAdMethodAndTheRing) {
    UnlockRevive();
    ads->script = Script::RewardThenClose;
    Die();
    ASSERT_TRUE(popup->AdsButton->activeSelf());
    TapVideo();
    EXPECT_TRUE(revives.empty());  // the video's reports come later
    Step(3);
    ASSERT_EQ(revives.size(), 1u);
    EXPECT_EQ(revives[0], std::make_pair(ReviveMethod::Ad, 1));
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(RingsOnRoad(), 1);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 1u);
    StepSeconds(4);
    EXPECT_EQ(gameOvers, 0);  // the clock stopped with the revive
}

TEST_F(Revive, AVideoNotWatchedCountsAsAnAttemptAndTheClockGoesOn) {
    for (const Script script : {Script::CloseOnly, Script::FailOnly}) {
        SCOPED_TRACE(static_cast<int>(script));
        ASSERT_NO_FATAL_FAILURE(Reload());
        UnlockRevive();
        gameOvers = 0;
        ads->script = script;
        Die();
        StepSeconds(1.2);
        const float before = Fill();
        TapVideo();
        Step(3);
        EXPECT_TRUE(revives.empty());
        EXPECT_EQ(popup->adReviveCount, 1);
        EXPECT_EQ(popup->RemainingTimeLabel->text(), "3");  // the count-down starts again
        Step(6);
        EXPECT_GT(Fill(), before);  // from where it stood
        EXPECT_LT(Fill(), before + 0.1f);
        StepSeconds(2);
        EXPECT_EQ(gameOvers, 1);
        EXPECT_EQ(watched, 0);
    }
}

// The clock's white digit stands on the dark face and on the red fill alike.
TEST_F(Revive, TheCountDownReadsOnTheClocksFaceAndOnItsFill) {
    const engine::Color digit = popup->RemainingTimeLabel->color;
    const engine::Sprite* face = popup->Clock->GetComponent<engine::Sprite>();
    ASSERT_NE(face, nullptr);
    for (const engine::Sprite* under : {face, static_cast<const engine::Sprite*>(popup->ClockSprite)}) {
        SCOPED_TRACE(under->gameObject()->name());
        const engine::Color c = under->color;  // the tile's art is white: its tint is what shows
        EXPECT_GE(ContrastRatio(digit.r, digit.g, digit.b, c.r, c.g, c.b), 4.5f);
    }
}

// While the desktop's video plays (three seconds) the offer shows that it waits for it: no
// count-down stands frozen on its clock. A revive hides both; a video not watched brings the
// running clock back at 3.
class ReviveWhileTheVideoPlays : public Revive {
  public:
    ReviveWhileTheVideoPlays() { desktopVideo = true; }
};

TEST_F(ReviveWhileTheVideoPlays, TheClockGivesWayToTheWaitingSignUntilTheRevive) {
    UnlockRevive();
    Die();
    StepSeconds(0.5);
    ASSERT_TRUE(popup->AdsButton->activeSelf()) << "the desktop video is ready";
    EXPECT_TRUE(popup->Clock->activeInHierarchy());
    EXPECT_FALSE(popup->VideoWait->activeInHierarchy());
    EXPECT_TRUE(Lit(popup->GemButton));
    EXPECT_TRUE(Lit(popup->AdsButton));
    TapVideo();
    int frames = 0;
    for (; frames < 60 * 5 && revives.empty(); ++frames) {
        ASSERT_FALSE(popup->Clock->activeInHierarchy()) << "frame " << frames;
        ASSERT_TRUE(popup->VideoWait->activeInHierarchy()) << "frame " << frames;
        // neither way to revive offers itself while the video plays
        ASSERT_FALSE(Lit(popup->GemButton)) << "frame " << frames;
        ASSERT_FALSE(Lit(popup->AdsButton)) << "frame " << frames;
        Step();
    }
    ASSERT_EQ(revives.size(), 1u);
    EXPECT_GT(frames, 60 * 2);  // the video took its time
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(popup->VideoWait->activeSelf());
    RunOutTheRing();

    // the next death opens the offer with its clock again
    Die();
    EXPECT_TRUE(popup->Clock->activeInHierarchy());
    EXPECT_FALSE(popup->VideoWait->activeInHierarchy());
    EXPECT_TRUE(Lit(popup->GemButton));
}

TEST_F(Revive, AVideoNotShownBringsTheClockBackInPlaceOfTheWaitingSign) {
    UnlockRevive();
    ads->script = Script::CloseOnly;
    Die();
    TapVideo();
    EXPECT_FALSE(popup->Clock->activeInHierarchy());
    EXPECT_TRUE(popup->VideoWait->activeInHierarchy());
    EXPECT_FALSE(Lit(popup->GemButton));
    Step(3);
    EXPECT_TRUE(revives.empty());
    EXPECT_TRUE(popup->Clock->activeInHierarchy());
    EXPECT_FALSE(popup->VideoWait->activeInHierarchy());
    EXPECT_EQ(popup->RemainingTimeLabel->text(), "3");
    EXPECT_TRUE(Lit(popup->GemButton));
    EXPECT_TRUE(Lit(popup->AdsButton));
}

TEST_F(Revive, ShortOfGemsTheClockWaitsForTheShopAndTheReturnWithGemsRevives) {
    UnlockRevive();
    SetWallet(0, 0);
    Die();
    StepSeconds(0.5);
    TapGems();
    UI::InGameShop& shop = *UI::InGameShop::Instance();
    EXPECT_TRUE(shop.IsShopOpen);
    EXPECT_TRUE(popup->openedShop);
    const float frozen = Fill();
    StepSeconds(5);
    EXPECT_FLOAT_EQ(Fill(), frozen);
    EXPECT_EQ(popup->RemainingTimeLabel->text(), "0");  // cosmetic: it runs on
    EXPECT_EQ(gameOvers, 0);

    SetWallet(0, 3);  // bought in the store
    shop.BackButtonOnTap();
    Step();
    EXPECT_FALSE(popup->openedShop);
    RunPayments();
    ASSERT_EQ(revives.size(), 1u);
    EXPECT_EQ(revives[0], std::make_pair(ReviveMethod::Gems, 1));
    EXPECT_EQ(Wallet().CurrentGems(), 2);

    // back without gems: the clock goes on
    Step(40);
    Die();
    SetWallet(0, 0);
    TapGems();
    shop.BackButtonOnTap();
    StepSeconds(3.5);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(revives.size(), 1u);
}

TEST_F(Revive, ADoubleTapPaysAndRevivesOnceAndTheClockWaitsForThePayment) {
    UnlockRevive();
    SetWallet(0, 5);
    Die();
    StepSeconds(2.85);  // the clock almost out
    TapGems();
    TapGems();
    EXPECT_TRUE(revives.empty());  // not before the payment
    EXPECT_TRUE(popup->paymentPending);
    const float stopped = Fill();
    Step();
    TapGems();
    EXPECT_FLOAT_EQ(Fill(), stopped);
    RunPayments();
    StepSeconds(1);
    ASSERT_EQ(revives.size(), 1u);
    EXPECT_EQ(revives[0], std::make_pair(ReviveMethod::Gems, 1));
    EXPECT_EQ(Wallet().CurrentGems(), 4);
    EXPECT_EQ(popup->ReviveCount, 2);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(RingsOnRoad(), 0);  // the one ring has run its course
}

}  // namespace
}  // namespace zvtest
