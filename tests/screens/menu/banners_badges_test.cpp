// The banner queue, the menu buttons' badges and the self-clearing label, stepped on a fixed clock.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "meta/mission_data.h"
#include "platform/clock.h"
#include "platform/json_node.h"
#include "profile/achievement_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"
#include "profile/player_schema.h"
#include "profile/vehicle_data.h"
#include "screens/menu/main_menu_script.h"
#include "screens/menu/notif_widget.h"
#include "screens/run/show_and_hide_text.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/notification_data.h"
#include "screens/shell/zv_notifications.h"
#include "support/menu_fixture.h"
#include "support/platform_fixture.h"
#include "support/profile_fixture.h"
#include "support/render/screen_capture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

using G = ZVActionManager::Game;

// under the screen's top edge (568 from the middle on a 640 x 1136 screen): above it, and under the top bar
constexpr float kHiddenY = 72, kShownY = -168;
// 2.26 x 60 = 135.6, so a banner is still up during its 136th frame.
constexpr int kBannerFrames = 136;  // 2.26 s at 60 frames a second, rounded up

// The message is the title with an exclamation mark, so a check can tell the two labels apart: "C"
// gives the header "C" and the message "C!".
void Raise(const std::string& title, const std::string& img = "resources/Notification/toast_Goal.png") {
    // With no listener the event is empty and nothing is invoked, so a banner can be raised even
    // while none is listening.
    if (auto& e = G::ShowNotification) e.Invoke(Utils::NotificationData(title, title + "!", img));
}

// ---- banners

class Banners : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        root = engine::GameObject::Create("UI Root");
        root->AddComponent<engine::UIRoot>();
        banner = UI::BuildNotifications(root, 33);
        // One frame runs before a test raises anything or reads the position.
        StepFrames(1);
    }
    void TearDown() override {
        // The event is static and outlives the test, so its listeners are dropped before the
        // objects behind them are torn down.
        G::ShowNotification = nullptr;
        PlatformFixture::TearDown();
    }
    // The height within the parent, in the same layout units as kHiddenY and kShownY, not in
    // screen pixels.
    float BannerY() const { return banner->tween->transform().localPosition.y; }

    // One banner's stay, in frames counted from the start of the watch.
    struct Stay {
        std::string title;
        int first = 0, last = 0;  // first and last frame with it on screen
        // Stays 0 for a banner seen for less than a second, since it is only written 60 frames
        // after the first.
        float yMid = 0;           // a second in
        float yLast = 0;          // on its last frame
    };
    // Steps one frame at a time and turns what it sees into one Stay per banner. Frames count from
    // 1, so a banner already up when the watch begins has its first frame at 1, not at its real
    // start.
    std::vector<Stay> Watch(double seconds) {
        std::vector<Stay> stays;
        bool was = false;
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 1; f <= frames; ++f) {
            StepFrames(1);
            const bool on = banner->running;
            // A stay begins when a banner appears after a gap, or when the title changes without
            // one. Testing "was" first also keeps back() from being called on an empty list, as a
            // banner seen on the previous frame has already added an entry.
            if (on && (!was || stays.back().title != banner->header->text()))
                stays.push_back({banner->header->text(), f, f, 0, 0});
            if (on) {
                Stay& s = stays.back();
                s.last = f;
                // Overwritten on every frame the banner is up, so the value left at the end is
                // that of its last frame.
                s.yLast = BannerY();
                if (f - s.first == 60) s.yMid = BannerY();
            }
            was = on;
        }
        return stays;
    }

    engine::GameObject* root = nullptr;
    Utils::ZVNotifications* banner = nullptr;
};

TEST_F(Banners, BannersRaisedTogetherShowOneAfterAnotherInRaisingOrder) {
    EXPECT_FLOAT_EQ(BannerY(), kHiddenY);
    Raise("A");
    Raise("B");
    Raise("C");
    // Three banners of 136 frames and the gaps between them come to about 410 frames, well inside
    // the 480 watched.
    const std::vector<Stay> stays = Watch(8);
    ASSERT_EQ(stays.size(), 3u);
    for (size_t i = 0; i < stays.size(); ++i) {
        SCOPED_TRACE(stays[i].title);
        EXPECT_EQ(stays[i].title, std::string(1, static_cast<char>('A' + i)));
        // Both ends count: first 1 and last 136 make 136 frames. One frame either way is allowed
        // below, for rounding.
        const int frames = stays[i].last - stays[i].first + 1;
        EXPECT_GE(frames, kBannerFrames - 1);
        EXPECT_LE(frames, kBannerFrames + 1);
        EXPECT_FLOAT_EQ(stays[i].yMid, kShownY) << "in after its slide";
        EXPECT_FLOAT_EQ(stays[i].yLast, kHiddenY) << "out before the next one";
        if (i > 0) {
            // With the last frame at 136 and the next banner's first at 138, only frame 137 is
            // empty, a difference of 2.
            EXPECT_EQ(stays[i].first - stays[i - 1].last, 2) << "one frame without a banner between";
        }
    }
    EXPECT_FALSE(banner->running);
    EXPECT_TRUE(banner->queuedMessages.empty());
    // The labels keep the last banner's texts after it has gone, which shows that C was the last
    // one up.
    EXPECT_EQ(banner->message->text(), "C!");
}

TEST_F(Banners, ABannerRaisedDuringAnotherWaitsForItToSlideOut) {
    Raise("first");
    StepSeconds(1);
    Raise("second");
    EXPECT_EQ(banner->header->text(), "first");
    // The first banner is already 60 frames in, so it has 136 - 60 = 76 left. Frame 77 is empty
    // and the second is expected at 78, give or take one.
    const std::vector<Stay> stays = Watch(5);
    ASSERT_EQ(stays.size(), 2u);
    EXPECT_EQ(stays[0].title, "first");
    EXPECT_EQ(stays[1].title, "second");
    // the first began a second before the watch; one frame without a banner between
    EXPECT_NEAR(stays[1].first, kBannerFrames - 60 + 2, 1) << "2.26 s after the first one began";
}

TEST_F(Banners, ThePictureIsTheTextureResourceWithoutItsExtension) {
    Raise("goal", "resources/Notification/toast_Goal.png");
    // The picture is read a frame after the raise, once the banner has been taken from the queue.
    StepFrames(1);
    EXPECT_EQ(banner->texture->texturePath, "resources/Notification/toast_Goal");
}

TEST_F(Banners, ADisabledBannerHearsNothing) {
    banner->SetEnabled(false);
    Raise("lost");
    // A banner raised while it is disabled is not kept for later, unlike one that was already
    // queued when the disable came.
    EXPECT_TRUE(banner->queuedMessages.empty());
    banner->SetEnabled(true);
    StepSeconds(1);
    EXPECT_FALSE(banner->running);
    // Still empty a second after the enable, so the lost banner was never shown, not even briefly.
    EXPECT_EQ(banner->header->text(), "");
}

// Cut off mid-banner, either way, the queue goes on at the next enable instead of stalling.
TEST_F(Banners, ADisableMidBannerLetsTheQueueGoOnWhenEnabledAgain) {
    // Turning off the component and turning off its object are separate ways to stop the banner,
    // and both must leave the queue able to go on.
    struct Case {
        const char* name;
        std::function<void(Utils::ZVNotifications*, bool)> set;
    };
    const Case cases[] = {
        {"component", [](Utils::ZVNotifications* b, bool on) { b->SetEnabled(on); }},
        {"object", [](Utils::ZVNotifications* b, bool on) { b->gameObject()->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Raise("cut");
        Raise("next");
        // A second in, "cut" is fully shown and less than halfway through its 2.26 s.
        StepSeconds(1);
        ASSERT_EQ(banner->header->text(), "cut");
        c.set(banner, false);
        EXPECT_FALSE(banner->running);
        // It is back in its waiting place at once, without sliding out.
        EXPECT_FLOAT_EQ(BannerY(), kHiddenY);
        // "cut" left the queue when it was shown and is not put back, so only "next" remains.
        EXPECT_EQ(banner->queuedMessages.size(), 1u);
        // Longer than a whole banner, so a queue that went on running while disabled would have
        // used up "next" by now.
        StepSeconds(3);
        c.set(banner, true);
        StepFrames(1);
        EXPECT_TRUE(banner->running);
        EXPECT_EQ(banner->header->text(), "next");
        // 180 frames outlast the single banner of 136, so the queue is idle again before the
        // second case uses the same object.
        const std::vector<Stay> stays = Watch(3);
        ASSERT_EQ(stays.size(), 1u);
        EXPECT_FLOAT_EQ(stays[0].yMid, kShownY);
        EXPECT_FALSE(banner->running);
    }
}

// ---- the self-clearing label

TEST_F(Banners, ASecondTextStaysAFullTwoSecondsAfterItsCall) {
    engine::GameObject* go = engine::GameObject::Create("Hint");
    auto* hint = go->AddComponent<Utils::ShowAndHideText>();
    // ShowText writes into this label, so it is set before the first call.
    hint->label = go->AddComponent<engine::Label>();
    hint->ShowText("one");
    StepSeconds(0.5);
    hint->ShowText("two");
    // The second call came at 0.5 s, so this is 2.4 s after the first, whose clear was due at 2.0
    // s. Another 0.2 s makes 2.1 s since the second call, just past its own clear.
    StepSeconds(1.9);
    EXPECT_EQ(hint->label->text(), "two") << "the first call's clear was called off";
    StepSeconds(0.2);
    EXPECT_EQ(hint->label->text(), "");

    // A call with no earlier one pending gets the same two seconds.
    hint->ShowText("alone");
    StepSeconds(1.9);
    EXPECT_EQ(hint->label->text(), "alone");
    StepSeconds(0.2);
    EXPECT_EQ(hint->label->text(), "");
}

// ---- badges

class Badges : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        // Read once, so that the chest and mission times of all cases are offsets from the same
        // moment.
        now = platform::Clock::UtcNowSeconds();
    }

    struct Shown {
        bool bg = false, label = false;
        std::string text;
        bool operator==(const Shown&) const = default;
    };
    static Shown Of(const Managers::NotifWidget* badge) {
        // The text is read only while the label is active; a hidden one gives an empty string
        // whatever it last held.
        return {badge->BG->gameObject()->activeSelf(), badge->Label->gameObject()->activeSelf(),
                badge->Label->gameObject()->activeSelf() ? badge->Label->text() : ""};
    }
    static Managers::NotifWidget* Add(Managers::NotifType type) {
        // Each badge hangs under a new object of its own, which the caller destroys through the
        // badge's parent.
        return UI::AddNotifWidget(engine::GameObject::Create("Button"), type);
    }

    // Nothing affordable anywhere, so a case prices only what it means to count.
    static void NoPrices() {
        // A part without a cost is never counted, however full the wallet. Vehicles not owned are
        // cleared too, since a case may make one of them owned.
        for (const auto& [id, v] : PlayerData::AllPlayerVehicles())
            for (DataSchema::BaseData* part : std::initializer_list<DataSchema::BaseData*>{
                     &v->MainWeapon, &v->SideWeapon, &v->Turret, &v->Armor})
                part->Cost.reset();
        for (const auto& d : PlayerData::AllPlayerDrones()) d->Cost.reset();
        for (const auto& p : PlayerData::playerPickupData()) p->Cost.reset();
    }
    static void Mission(const std::string& goals, int64_t activation) {
        // The current mission is overwritten in place. The goals go in as a bare JSON array, and
        // the one time fills both "s" and "a".
        PlayerData::CurrentMission().FromJSON(
            platform::JSONNode::Parse(R"({"i":101,"g":)" + goals + R"(,"s":)" + std::to_string(activation) +
                                      R"(,"a":)" + std::to_string(activation) + "}"));
    }
    static void MissionFlag(bool on) {
        PlayerData::UpdateSavedValue(Vireo::MiscellaneousSchema::ShowMissionNotification,
                                     platform::JSONNode(platform::JsonValue(on)));
    }

    int64_t now = 0;
};

TEST_F(Badges, ShowWhatThePlayerCanDoNow) {
    using T = Managers::NotifType;
    // All three goals stand at p -1 and r 1, which counts as completed. In kOpen only the middle
    // one does, so that mission is still open.
    const char* kDone = R"([{"p":-1,"r":1},{"p":-1,"r":1},{"p":-1,"r":1}])";
    const char* kOpen = R"([{"p":0,"r":0},{"p":-1,"r":1},{"p":0,"r":0}])";
    struct Case {
        const char* name;
        T type;
        std::function<void(int64_t)> setUp;  // given now
        Shown expected;
    };
    const Case cases[] = {
        {"upgrades: a turret and an armour over two vehicles",
         T::Upgrades,
         [](int64_t) {
             ZVActionManager::PlayerDataEvents::PurchaseCar.Invoke("V2");
             PlayerData::GetPlayerVehicleById("V1")->Turret.Cost = DataStructures::Cost(100, 0);
             PlayerData::GetPlayerVehicleById("V2")->Armor.Cost = DataStructures::Cost(100, 0);
             PlayerData::GetPlayerVehicleById("V2")->MainWeapon.Cost = DataStructures::Cost(101, 0);
             // Each part is held against the whole wallet, not against what is left after the
             // others: with 100 gold both parts at 100 count, though only one could be bought, and
             // the one at 101 does not. The count covers both owned vehicles.
             SetWallet(100, 0);
         },
         {true, true, "2"}},
        {"upgrades: nothing affordable",
         T::Upgrades,
         [](int64_t) { PlayerData::GetPlayerVehicleById("V1")->Armor.Cost = DataStructures::Cost(0, 5); },
         {false, false, ""}},
        {"drones: the left one in gems",
         T::Drones,
         [](int64_t) {
             DataSchema::DroneData* left = PlayerData::AllPlayerDrones().front().get();
             PlayerData::SetCurrentLeftDroneId(left->Id());
             // A price equal to the wallet is affordable: 3 gems against 3. The drone counts as
             // the current left one, whose id was set just before.
             left->Cost = DataStructures::Cost(0, 3);
             SetWallet(0, 3);
         },
         {true, true, "1"}},
        {"pickups: two of six",
         T::Pickups,
         [](int64_t) {
             PlayerData::playerPickupData().at(0)->Cost = DataStructures::Cost(50, 0);
             PlayerData::playerPickupData().at(3)->Cost = DataStructures::Cost(50, 0);
             // Two pickups at 50 both count with only 50 gold, as each is compared on its own.
             SetWallet(50, 0);
         },
         {true, true, "2"}},
        {"chests: time left and no video",
         T::Chests,
         [](int64_t now) {
             // Claimed a minute ago, so the chest is not due yet, and without a video there is
             // nothing to collect.
             GameManager::Instance()->SetFreeChestClaimTimestamp(now - 60);
             GameManager::Instance()->SetFreeChestFreeVideoCount(0);
         },
         {false, false, ""}},
        {"chests: time left and a video",
         T::Chests,
         [](int64_t now) {
             GameManager::Instance()->SetFreeChestClaimTimestamp(now - 60);
             // One video is enough for the badge, even while the chest's own time is still
             // running.
             GameManager::Instance()->SetFreeChestFreeVideoCount(1);
         },
         {true, true, "1"}},
        {"chests: the free chest is due",
         T::Chests,
         [](int64_t now) {
             // Exactly the full waiting time ago: the chest is due from that second on, with no
             // video needed.
             GameManager::Instance()->SetFreeChestClaimTimestamp(
                 now - GameManager::FreeChestGenerationTimeInSeconds);
             GameManager::Instance()->SetFreeChestFreeVideoCount(0);
         },
         {true, true, "1"}},
        {"missions: completed",
         T::Missions,
         [kDone](int64_t now) { Mission(kDone, now + 600); },
         {true, true, "1"}},
        {"missions: a new one is active",
         T::Missions,
         [kOpen](int64_t now) {
             // Active since ten seconds ago and with its flag set, so it counts although its goals
             // are open.
             Mission(kOpen, now - 10);
             MissionFlag(true);
         },
         {true, true, "1"}},
        {"missions: completed, and the flag of an active one",
         T::Missions,
         [kDone](int64_t now) {
             // The completed mission and the flag of an active one are counted separately, 1 + 1 =
             // 2.
             Mission(kDone, now - 10);
             MissionFlag(true);
         },
         {true, true, "2"}},
        {"missions: a new one still waits",
         T::Missions,
         [kOpen](int64_t now) {
             // The flag is set, but the mission starts only in ten minutes, so it does not count
             // yet.
             Mission(kOpen, now + 600);
             MissionFlag(true);
         },
         {false, false, ""}},
        {"missions: active, flag cleared",
         T::Missions,
         [kOpen](int64_t now) {
             Mission(kOpen, now - 10);
             // The mission is active as before; without the flag it adds nothing.
             MissionFlag(false);
         },
         {false, false, ""}},
        {"daily challenge: gems and gold",
         T::DailyChallenges,
         [](int64_t) {
             // Kinds of reward are counted, not amounts: 2 gems and 300 gold give 2, not 302.
             PlayerData::DailyChallengeData().dailyRewardGem = 2;
             PlayerData::DailyChallengeData().dailyRewardGold = 300;
         },
         {true, true, "2"}},
        {"daily challenge: gold only",
         T::DailyChallenges,
         [](int64_t) { PlayerData::DailyChallengeData().dailyRewardGold = 300; },
         {true, true, "1"}},
        {"daily challenge: nothing pending", T::DailyChallenges, [](int64_t) {}, {false, false, ""}},
        {"achievements: two ranks to claim",
         T::Achievements,
         [](int64_t) {
             // A progress of -1 marks a rank to claim; the 40 below is progress under way and is
             // not counted.
             PlayerData::AllPlayerAchievements().at(0)->Progress = -1;
             PlayerData::AllPlayerAchievements().at(2)->Progress = -1;
             PlayerData::AllPlayerAchievements().at(3)->Progress = 40;
         },
         {true, true, "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one profile, so what an earlier one set is cleared first. V2 stays owned
        // after the first case, which does no harm once it has no prices. The chest values are not
        // reset here, so each chest case sets both of them.
        NoPrices();
        SetWallet(0, 0);
        PlayerData::DailyChallengeData().dailyRewardGem = 0;
        PlayerData::DailyChallengeData().dailyRewardGold = 0;
        for (const auto& a : PlayerData::AllPlayerAchievements()) a->Progress = 0;
        MissionFlag(false);
        // The state is set before the badge exists, so its very first read sees it and no case has
        // to wait for the next tick.
        c.setUp(now);
        Managers::NotifWidget* badge = Add(c.type);
        StepFrames(1);
        EXPECT_EQ(Of(badge), c.expected) << Of(badge).text;
        // Destroys the whole button, not just the badge under it, at once, so that no badge of
        // this case is left for the next.
        engine::DestroyImmediate(badge->transform().parent()->gameObject());
    }
}

TEST_F(Badges, FollowTheProfileOnlyOnTheOneSecondTick) {
    auto& daily = PlayerData::DailyChallengeData();
    daily.dailyRewardGem = 0;
    daily.dailyRewardGold = 0;
    Managers::NotifWidget* badge = Add(Managers::NotifType::DailyChallenges);
    // The badge has had its first read and found nothing pending, so the gems added next can only
    // show up on a later one.
    EXPECT_EQ(Of(badge), (Shown{false, false, ""}));
    daily.dailyRewardGem = 4;
    StepSeconds(0.9);
    EXPECT_EQ(Of(badge), (Shown{false, false, ""})) << "read once a second, not every frame";
    // 0.9 + 0.2 = 1.1 s, just past the tick. Gems alone are one kind of reward, hence "1" for an
    // amount of 4.
    StepSeconds(0.2);
    EXPECT_EQ(Of(badge), (Shown{true, true, "1"}));

    // re-enabled: cleared, then read again at once
    badge->gameObject()->SetActive(false);
    daily.dailyRewardGold = 10;
    badge->gameObject()->SetActive(true);
    // No frame was stepped since the enable, so the new count must come from the enable itself and
    // not from the tick.
    EXPECT_EQ(Of(badge), (Shown{true, true, "2"}));
}

// ---- on the menu, drawn

using BannersOnTheMenu = MenuFixture;

TEST_F(BannersOnTheMenu, ABannerSlidesInOverTheMenuAndTheBadgesCount) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    PlayerData::DailyChallengeData().dailyRewardGem = 2;
    PlayerData::DailyChallengeData().dailyRewardGold = 300;
    shot.Attach(*engine_);
    StepUntilIdle();
    // The rewards were set after the menu had loaded, so more than a full second is needed for the
    // badge to pick them up.
    StepSeconds(1.1);  // the badges' next read
    Raise("Mission Complete");
    // The banner's slide is over by then and its way out has not begun, so it is caught standing
    // still.
    StepSeconds(1);
    ASSERT_TRUE(shot.Save("menu_banner"));
    shot.Detach();

    auto* banner = engine_->FindObjectOfType<Utils::ZVNotifications>();
    ASSERT_NE(banner, nullptr);
    engine::GameObject* slide = banner->tween->gameObject();
    // Nothing has been stepped since the picture was saved, so the position read here is still the
    // one the banner was drawn at.
    const engine::Vector3 at = slide->transform().position();
    // the toast's round icon at its left, in the goal's green
    ScreenCapture::ExpectColor(shot.Pixel({at.x - 225, at.y}),
                               engine::Color(0x5f / 255.f, 0xd3 / 255.f, 0x5f / 255.f, 1), 10);

    auto* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    ASSERT_NE(menu, nullptr);
    // The badge is looked up as the button's child "Notif"; its "2" stands for the gems and the
    // gold set above.
    auto* badge = menu->DailyChallengeButton->FindChild("Notif")->GetComponent<Managers::NotifWidget>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->Label->text(), "2");
    const engine::Vector3 mark = badge->BG->transform().position();
    // the red middle, inside the badge's white ring
    ScreenCapture::ExpectColor(shot.Pixel({mark.x - 8, mark.y}),
                               engine::Color(0xd1 / 255.f, 0x2c / 255.f, 0x2a / 255.f, 1), 10);
}

// A tall 9 : 21 window shows more height than the layout's: the waiting banner still stays above
// the screen's top edge, and it comes in under the top bar pinned there.
TEST_F(BannersOnTheMenu, OnATallScreenTheBannerWaitsAboveTheTopAndComesUnderTheBar) {
    // Set before the boot, so that the menu is laid out for the tall window from the start.
    engine::Screen::SetSize(720, 1680);
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    auto* banner = engine_->FindObjectOfType<Utils::ZVNotifications>();
    ASSERT_NE(banner, nullptr);
    const engine::GameObject* slide = banner->tween->gameObject();
    const float top = static_cast<float>(engine::Screen::height());  // screen pixels from the bottom
    // The position is the banner's middle in screen pixels. 55 layout units at a scale of 720 /
    // 640 = 1.125 are about 62 pixels, so this is its lower edge, which must lie above the top of
    // the screen.
    EXPECT_GT(slide->transform().position().y - 55 * 1.125f, top) << "out of sight while it waits";
    Raise("Mission Complete");
    StepSeconds(1);
    // The gems button stands in for the top bar, which is pinned to the top of the screen, so the
    // banner is measured against the bar's real place and not a fixed height.
    const float bar = hud()->GemsButton->transform().position().y;
    const float y = slide->transform().position().y;
    EXPECT_LT(y + 55 * 1.125f, bar) << "under the top bar";
    // Together with the line above this leaves a band: the banner's upper edge is below the
    // button's middle, and its own middle is less than 250 pixels under it.
    EXPECT_GT(y, bar - 250) << "right under it";
}

using BannersInTheRun = RunFixture;

TEST_F(BannersInTheRun, AGoalBannerShowsOverTheRunningRoad) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    shot.Attach(*engine_);
    // The banner is raised only once the run has started, so the road is moving behind it.
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    Raise("Mission Complete");
    // 60 frames are a second, the same moment as on the menu: slid in, with more than a second
    // left to stay.
    Step(60);
    ASSERT_TRUE(shot.Save("run_banner"));
    shot.Detach();

    auto* banner = engine_->FindObjectOfType<Utils::ZVNotifications>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->running);
    // Read with no step since the save, so it matches the picture. The toast's icon is looked for
    // 225 pixels to the left of this middle, as on the menu.
    const engine::Vector3 at = banner->tween->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({at.x - 225, at.y}),
                               engine::Color(0x5f / 255.f, 0xd3 / 255.f, 0x5f / 255.f, 1), 10);
}

}  // namespace
}  // namespace zvtest
