// The chest reward panel and its reveal in "MainMenuScene": the closed chest, the case that opens,
// the reward card, doubling by video, the claim sequences and their timings, one claim per reveal,
// and a drone on the card drawn as its half beside the half's mirror.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/kestrel_sync_manager.h"
#include "backend/kestrel_sync_task.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/pickup_data.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/unclaimed_reward_data.h"
#include "platform/services/services.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"
#include "screens/chests/case_reward_card_script.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/chests/chest_templates.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/store_drone_script.h"
#include "support/fake_ads.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using engine::GameObject;
using UI::CaseRewardScript;

// Going through unsigned char keeps toupper defined for bytes above 127, which a plain char may
// hold as negative numbers.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The tests build on each other's state in a fixed order: Open boots the menu and sets panel, Draw
// puts a reward into the profile, and OpenChest sets reveal. A test that uses panel or reveal
// before the step that sets it reads a null pointer.
class Reveal : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The recording service is kept here as well as handed to Services, so that a test can
        // switch its videos off through available.
        ads = std::make_shared<RecordingRewardedVideoService>();
        platform::Services::SetAds(ads);
        ZVActionManager::Game::WatchAd.Add(this, "t", [this] { ++watched; });
    }
    void TearDown() override {
        // The handler captures this, so it has to leave the event before the fixture is gone.
        ZVActionManager::Game::WatchAd.Remove(this, "t");
        MenuFixture::TearDown();
    }

    // A fatal assertion returns only from the function it stands in, so callers wrap Open and
    // OpenChest in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Open() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        Utils::IsLogEnabled = true;
        // Seeded once the menu is idle, so whatever the boot drew from the generator does not
        // shift the random steps of the count-up.
        engine::Random::InitState(kSeed);
        panel = hud()->rewardScript;
        ASSERT_NE(panel, nullptr);
    }
    // A drawn reward, kept unclaimed in the profile as a draw keeps it.
    static Models::ChestRewardItem Draw(CaseRewardType type, int count, const std::string& id,
                                        const std::string& chest = "CH_HEROIC_01") {
        // The event stores the record in the profile. The returned item carries the same
        // unique_id, which is how Unclaimed finds that record later.
        Models::ChestRewardItem item(type, count, id);
        ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke(chest, item);
        return item;
    }
    static bool Unclaimed(const std::string& uid) {
        for (const auto& r : PlayerData::unclaimedRewards())
            if (r && r->unique_id == uid) return true;
        return false;
    }
    // Shows the panel with the reward, opens it and waits for the case to give way to the reveal.
    void OpenChest(const Models::ChestRewardItem& item, ChestType type) {
        // The panel is filled before it is activated, so it is never shown with the reward of an
        // earlier opening.
        panel->Init(item, type, GachaChestSource::Purchase);
        panel->OnClaimFinished = [this] { ++finished; };
        panel->gameObject()->SetActive(true);
        Click(panel->OpenButton);
        ASSERT_NE(panel->caseInstance(), nullptr);
        // This points into the opened case, which is destroyed after the claim. Do not read reveal
        // once the reward has been claimed; the next OpenChest fetches it anew.
        reveal = panel->caseInstance()->GetComponent<UI::ChestAnimationPrefabScript>()->RewardScript;
        ASSERT_NE(reveal, nullptr);
        EXPECT_FALSE(reveal->gameObject()->activeSelf());
        // The extra 0.05 s carries the step safely past the opening time, since time advances in
        // whole frames.
        StepSeconds(UI::kCaseOpenTime + 0.05);
        ASSERT_TRUE(reveal->gameObject()->activeInHierarchy());
    }
    // Counts the gacha tasks under every code of the sync manager; each successful cast adds one.
    // Tests compare the number before and after a claim, so tasks already waiting do not matter.
    static int GachaRecords() {
        int n = 0;
        for (const auto& [code, tasks] : KestrelSyncManager::Instance()->KestrelSyncTasks)
            for (const auto& task : tasks)
                n += dynamic_cast<const KestrelSyncGachaTask*>(task.get()) != nullptr;
        return n;
    }
    std::string CountText() const { return reveal->CardPanel->Count->text(); }
    // A null object counts as off, and so does an active one under a hidden parent.
    static bool On(const GameObject* go) { return go && go->activeInHierarchy(); }

    std::shared_ptr<RecordingRewardedVideoService> ads;
    ChestRewardScript* panel = nullptr;
    CaseRewardScript* reveal = nullptr;
    // Both are counters and not flags, so a second video reward or a second claim shows up as 2.
    int watched = 0;
    int finished = 0;
};

TEST_F(Reveal, ThePanelShowsTheChestOfItsKindAndOpensOneCase) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const struct {
        ChestType type;
        const char* sprite;
        const char* title;  // on the window's header band
    } kinds[] = {
        {ChestType::free, "01_Free Case", "FREE CHEST"},
        {ChestType::heroic, "02_Heroic Case", "HEROIC CHEST"},
        {ChestType::epic, "03_Epic Case", "EPIC CHEST"},
        {ChestType::legendary, "04_Legendary Case", "LEGENDARY CHEST"},
        {ChestType::drone, "05_Drone Case", "DRONE CHEST"},
    };
    for (const auto& k : kinds) {
        // These items are built directly and not through Draw: the loop only looks at the closed
        // chest, so nothing needs to be in the profile.
        panel->Init(Models::ChestRewardItem(CaseRewardType::Gold, 10, ""), k.type,
                    GachaChestSource::Purchase);
        panel->gameObject()->SetActive(true);
        EXPECT_EQ(panel->ChestIcon->spriteName, k.sprite);
        ASSERT_NE(panel->Title, nullptr) << "the window's header band has no title";
        EXPECT_EQ(panel->Title->text(), k.title);
        EXPECT_TRUE(panel->Title->gameObject()->activeInHierarchy());
        panel->gameObject()->SetActive(false);
    }

    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    // Epic and LevelUp differ from the drone chest and Purchase that the loop left behind, so a
    // value the panel failed to take over would show in the checks on the reveal.
    panel->Init(item, ChestType::epic, GachaChestSource::LevelUp);
    panel->gameObject()->SetActive(true);
    Click(panel->OpenButton);
    GameObject* opened = panel->caseInstance();
    ASSERT_NE(opened, nullptr);
    Click(panel->OpenButton);  // the case is open: no second one
    EXPECT_EQ(panel->caseInstance(), opened);
    EXPECT_EQ(panel->RewardPanel->childCount(), 2);  // its shade and the one case
    EXPECT_EQ(opened->name(), "EpicCase(Clone)");
    EXPECT_TRUE(On(panel->RewardPanel));
    CaseRewardScript* r = opened->GetComponent<UI::ChestAnimationPrefabScript>()->RewardScript;
    EXPECT_EQ(r->RewardItem->unique_id, item.unique_id);
    EXPECT_EQ(r->RewardType, CaseRewardType::Gold);
    EXPECT_EQ(r->RewardCount, 50);
    EXPECT_EQ(r->Type, ChestType::epic);
    EXPECT_EQ(r->ChestSource, GachaChestSource::LevelUp);
    // The reveal is checked halfway through the opening and again just past its end, which pins
    // the change to the opening time from both sides.
    StepSeconds(UI::kCaseOpenTime / 2);
    EXPECT_FALSE(r->gameObject()->activeSelf()) << "the case is still opening";
    StepSeconds(UI::kCaseOpenTime / 2 + 0.05);
    ASSERT_TRUE(On(r->gameObject()));
    EXPECT_TRUE(On(r->ContinueButton));
    EXPECT_TRUE(On(r->Claim2XButton));
    EXPECT_EQ(r->CardPanel->Count->text(), "x50");
    EXPECT_EQ(r->CardPanel->Title->text(), "Coins");
    EXPECT_EQ(r->CardPanel->Icon->spriteName, "Coins_01");
}

// One open reveal serves the whole table. The two lookups take the kind as an argument but the id
// from RewardItem, so each row only rewrites RewardId.
TEST_F(Reveal, EveryKindHasItsIconAndTitle) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 1, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    DataManager* data = DataManager::Instance();
    // Drone parts take their title from the drone in the profile, a full drone from the first name
    // in its configuration. Both are expected in capitals, hence Upper.
    const std::string droneName = Upper(PlayerData::GetPlayerDroneById("D1")->Name().value_or("?"));
    const std::string droneConfigName = Upper(data->GetPlayerDroneById("D1")->name.front());
    const std::string boost = data->GetPickupDataById("P1")->Name;
    struct Case {
        // The logged column marks the kind that has no sprite of its own and falls back to the
        // coin icon with a log line. A full drone's card hides the icon and shows the drone, so
        // that fallback is not seen there.
        CaseRewardType type;
        const char* id;
        std::string sprite, title;
        bool logged;
    };
    const Case cases[] = {
        {CaseRewardType::Gold_Low, "", "Coins_01", "Coins", false},
        {CaseRewardType::Gold, "", "Coins_01", "Coins", false},
        {CaseRewardType::Gold_High, "", "Coins_01", "Coins", false},
        {CaseRewardType::Gold_Legendary, "", "Coins_01", "Coins", false},
        {CaseRewardType::Gem_Low, "", "Gems_01", "Gems", false},
        {CaseRewardType::Gem, "", "Gems_01", "Gems", false},
        {CaseRewardType::Gem_High, "", "Gems_01", "Gems", false},
        {CaseRewardType::DroneLPart, "D1", "Drone_Gun", droneName, false},
        {CaseRewardType::DroneRPart, "D1", "Drone_Repair", droneName, false},
        {CaseRewardType::FullDrone, "D1", "Icon_Coin", droneConfigName, true},
        {CaseRewardType::MainWeaponPart, "V2", "MainWeapon_V2", "Main Weapon", false},
        {CaseRewardType::SideWeaponPart, "V2", "SideWeapon_V2", "Side Weapon", false},
        {CaseRewardType::TurretPart, "V2", "Turret_V2", "Turret", false},
        {CaseRewardType::ArmorPart, "V2", "Icon_Shield", "Armor", false},
        {CaseRewardType::BoostPart, "P1", "Pickup_Boost", boost, false},
        {CaseRewardType::MagnetPart, "P2", "Pickup_Magnet", data->GetPickupDataById("P2")->Name, false},
        {CaseRewardType::Double_ShotPart, "P3", "Pickup_DoubleWeapon", data->GetPickupDataById("P3")->Name,
         false},
        {CaseRewardType::Score_ModPart, "P4", "Pickup_2x", data->GetPickupDataById("P4")->Name, false},
        {CaseRewardType::RepairPart, "P5", "Pickup_Wrench", data->GetPickupDataById("P5")->Name, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Cleared for each row, so that a log line found below comes from this row's lookup.
        log_->Clear();
        reveal->RewardItem->RewardId = c.id;
        EXPECT_EQ(reveal->GetSpriteNameByRewardType(c.type), c.sprite);
        EXPECT_EQ(reveal->GetNameByRewardType(c.type), c.title);
        EXPECT_EQ(log_->Contains("No icon found for FullDrone"), c.logged);
        EXPECT_FALSE(c.title.empty());
    }
    log_->Clear();
    // The number 40 has neither an icon nor a name of its own, so both lookups take their
    // fallback: the coin's icon and title, each with its own log line.
    EXPECT_EQ(reveal->GetSpriteNameByRewardType(static_cast<CaseRewardType>(40)), "Icon_Coin");
    EXPECT_EQ(reveal->GetNameByRewardType(static_cast<CaseRewardType>(40)), "Coins");
    EXPECT_TRUE(log_->Contains("No icon found for "));
    EXPECT_TRUE(log_->Contains("No name found for "));
}

// A negative count or maximum reads MAX LEVEL, whatever the other number is. Otherwise a count
// that has reached a maximum above zero gets the colour tag around the count alone, so 7 of 5
// becomes [4DF738]7[-]/5, while 0 of 0 stays plain.
TEST(CaseRewardCardText, CountsFormatByProgress) {
    const struct {
        int count, max;
        const char* text;
    } cases[] = {
        {4, 5, "4/5"}, {0, 5, "0/5"},         {7, 5, "[4DF738]7[-]/5"}, {5, 5, "[4DF738]5[-]/5"},
        {0, 0, "0/0"}, {-1, -1, "MAX LEVEL"}, {2, -1, "MAX LEVEL"},     {-1, 5, "MAX LEVEL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaseRewardScript::GetCardCountByFormat(c.count, c.max), c.text) << c.count << "/" << c.max;
}

TEST_F(Reveal, GoldIsClaimedOneAndAHalfSecondsAfterContinueAndThePanelCloses) {
    ASSERT_NO_FATAL_FAILURE(Open());
    SetWallet(100, 0);
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    const int records = GachaRecords();
    GameObject* opened = panel->caseInstance();
    Click(reveal->ContinueButton);
    Click(reveal->ContinueButton);  // one claim per reveal
    EXPECT_FALSE(On(reveal->ContinueButton));
    EXPECT_FALSE(On(reveal->Claim2XButton));
    // The claim is due at 1.5 s. At 1.4 s the record and the 100 coins must be untouched, and at
    // 1.7 s the reward must have been paid: 100 + 50 = 150.
    StepSeconds(1.4);
    EXPECT_TRUE(Unclaimed(item.unique_id));
    EXPECT_EQ(Wallet().CurrentGold(), 100);
    StepSeconds(0.3);
    EXPECT_FALSE(Unclaimed(item.unique_id));
    EXPECT_EQ(Wallet().CurrentGold(), 150);
    EXPECT_EQ(GachaRecords(), records + 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(On(panel->gameObject()));
    EXPECT_FALSE(panel->RewardPanel->activeSelf());
    EXPECT_EQ(panel->caseInstance(), nullptr);
    // The panel lets go of the case at once, but the object itself is looked for only after one
    // more frame, when its destruction has been carried out.
    Step();
    EXPECT_EQ(engine_->FindObjectOfType<UI::ChestAnimationPrefabScript>(), nullptr)
        << "the case is destroyed";
    (void)opened;
}

TEST_F(Reveal, DoublingByVideoCountsUpAndGrantsTwiceWithoutAGachaRecord) {
    ASSERT_NO_FATAL_FAILURE(Open());
    SetWallet(0, 0);
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    const int records = GachaRecords();
    Click(reveal->Claim2XButton);
    EXPECT_FALSE(On(reveal->Claim2XButton));
    // the video answers in the next frame; then the label counts up in ticks of 0.07 s
    std::vector<std::pair<int, double>> ticks;  // value, time
    double t = 0;
    std::string last = CountText();
    // At 60 frames a second, 90 frames are the 1.5 s in which the reveal can still be read.
    for (int f = 0; f < 90; ++f) {
        Step();
        t += kFrame;
        if (CountText() != last) {
            last = CountText();
            // The first character is the x of the count, so x53 is read as 53.
            ticks.emplace_back(std::stoi(last.substr(1)), t);
        }
    }
    // the claim hides the reveal at 1.5 s, before the count-up ends
    ASSERT_GE(ticks.size(), 13u);
    // A tick adds 4 at the most, so 50 more units take at least 13 ticks (12 of them add only 48).
    // That makes 13 a lower bound that holds whatever steps the generator gives.
    EXPECT_LE(ticks.back().first, 100);
    int previous = 50;
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].first - previous, 1);
        EXPECT_LE(ticks[i].first - previous, 4) << "step 5, its upper end excluded";
        previous = ticks[i].first;
        // The first tick has no earlier one to measure from, and its time also contains the wait
        // for the video's answer.
        if (i > 0) {
            // A pause ends on a frame, and 0.07 s is 4.2 frames at 60 a second. Ticks therefore
            // come 4 or 5 frames apart, about 0.067 or 0.083 s, both within one frame of the
            // nominal pause.
            EXPECT_NEAR(ticks[i].second - ticks[i - 1].second, 0.07, kFrame + 1e-6);
        }
    }
    EXPECT_EQ(watched, 1);
    StepSeconds(1);
    // The grant is twice the drawn 50, even if the label was hidden before it had counted that
    // far.
    EXPECT_EQ(Wallet().CurrentGold(), 100);
    EXPECT_FALSE(Unclaimed(item.unique_id));
    EXPECT_EQ(GachaRecords(), records) << "a doubled reward sends no gacha record";
    EXPECT_EQ(finished, 1);
}

// 50 up to 100 over 0.7 s: ten ticks at most, each adding 1 to 4 (step 5, its upper end excluded).
TEST_F(Reveal, TheCountUpReachesTheNewAmountInTicksOfARandomFewUnits) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    engine::Label* label = reveal->CardPanel->Count;
    // The routine is started by hand and not through a video, so no claim runs beside it to hide
    // the reveal, and the count can be followed to its end.
    reveal->StartRoutine(reveal->AnimateLabelCount(label, "x{0}", 50, 100, 0.7f));
    std::vector<int> values{std::stoi(label->text().substr(1))};
    int frames = 0;
    for (; frames < 240 && values.back() < 100; ++frames) {
        Step();
        const int v = std::stoi(label->text().substr(1));
        // The label keeps its value for several frames between ticks, so only changes are
        // recorded; the average further down divides the frames by the number of changes.
        if (v != values.back()) values.push_back(v);
    }
    EXPECT_EQ(values.back(), 100);
    for (size_t i = 2; i < values.size(); ++i) {
        EXPECT_GE(values[i] - values[i - 1], 1);
        EXPECT_LE(values[i] - values[i - 1], 4);
    }
    // whole frames: a 0.07 s pause lasts the frames that reach it
    EXPECT_NEAR(frames * kFrame / static_cast<double>(values.size() - 1), 0.07, kFrame)
        << "a tick every 0.07 s";
    EXPECT_FALSE(reveal->claimStarted()) << "counting alone claims nothing";
}

TEST_F(Reveal, WithoutAVideoTheTwoTimesTapClaimsUndoubled) {
    // Set before the menu boots, so no video is on offer at any point of the test.
    ads->available = false;
    ASSERT_NO_FATAL_FAILURE(Open());
    SetWallet(0, 0);
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    const int records = GachaRecords();
    Click(reveal->Claim2XButton);
    EXPECT_TRUE(log_->Contains("case reward do ad available"));
    // From here the timing is that of the continue button: nothing at 1.4 s, paid by 1.7 s, and
    // with a gacha record because the reward was not doubled.
    StepSeconds(1.4);
    EXPECT_EQ(Wallet().CurrentGold(), 0);
    StepSeconds(0.3);
    EXPECT_EQ(Wallet().CurrentGold(), 50);
    EXPECT_EQ(GachaRecords(), records + 1);
    EXPECT_EQ(watched, 0);
}

// A video answering after continue comes too late: the reward went out once, undoubled.
TEST_F(Reveal, AVideoRewardAfterContinueDoesNotClaimAgain) {
    ASSERT_NO_FATAL_FAILURE(Open());
    SetWallet(0, 0);
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    // Both clicks fall before the next frame, in which the video answers, so continue has already
    // started the claim when the answer arrives.
    Click(reveal->Claim2XButton);
    Click(reveal->ContinueButton);
    StepSeconds(2);
    EXPECT_EQ(Wallet().CurrentGold(), 50);
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(finished, 1);
    // This shows that the video did answer. Without it, the single payment of 50 could also mean
    // that no answer ever came.
    EXPECT_TRUE(log_->Contains("case reward ad status True"));
}

TEST_F(Reveal, DroneRewardsShowTheDroneAndClaimAFrameAfterContinue) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const struct {
        ChestType chest;
        CaseRewardType type;
        const char* count;
        bool doubling;
    } cases[] = {
        {ChestType::heroic, CaseRewardType::DroneLPart, "x5", true},
        {ChestType::drone, CaseRewardType::FullDrone, "Drone", false},
    };
    // The second round reuses the panel that the first round's claim closed, so each round has to
    // end with the claim done.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Five drone parts read x5 on the card; a full drone comes as one and shows the word Drone
        // in place of a number.
        const Models::ChestRewardItem item = Draw(c.type, c.type == CaseRewardType::FullDrone ? 1 : 5, "D1");
        ASSERT_NO_FATAL_FAILURE(OpenChest(item, c.chest));
        EXPECT_EQ(CountText(), c.count);
        EXPECT_EQ(On(reveal->Claim2XButton), c.doubling);
        EXPECT_FALSE(On(reveal->CardPanel->Icon->gameObject()));
        EXPECT_TRUE(On(reveal->CardPanel->Drone->gameObject()));
        // Compared with the profile's own drone, not with another one of the same id.
        EXPECT_EQ(reveal->CardPanel->Drone->Drone, PlayerData::GetPlayerDroneById("D1"));
        Click(reveal->ContinueButton);
        EXPECT_TRUE(Unclaimed(item.unique_id));
        const bool droneCard = c.type == CaseRewardType::DroneLPart;
        // Three frames are enough for the part to be claimed, while the full drone must still be
        // waiting; the 1.6 s that follow cover its longer wait.
        Step(3);
        EXPECT_EQ(Unclaimed(item.unique_id), !droneCard) << "a drone card is claimed a frame after continue";
        StepSeconds(1.6);
        EXPECT_FALSE(Unclaimed(item.unique_id));
        EXPECT_FALSE(On(panel->gameObject()));
    }
}

TEST_F(Reveal, PartCardsPlayTheCarSequenceAndShowTheCardsGained) {
    ASSERT_NO_FATAL_FAILURE(Open());
    DataSchema::VehicleData* car = PlayerData::CurrentVehicle();
    ASSERT_NE(car, nullptr);
    const std::string id = car->Id().value_or("");
    ASSERT_FALSE(car->SideWeapon.isMaxedOut());
    // With 4 of 5 cards, a gain of 3 passes the maximum. The label thus has to change from the
    // plain 4/5 to the coloured 7 of 5.
    car->SideWeapon.Cards = 4;
    car->SideWeapon.SetMaxCards(5);
    const Models::ChestRewardItem item = Draw(CaseRewardType::SideWeaponPart, 3, id);
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    EXPECT_EQ(reveal->CardPanel->Icon->spriteName, "SideWeapon_" + id);
    Click(reveal->ContinueButton);
    Step(2);
    ASSERT_TRUE(On(reveal->CarPanel));
    EXPECT_EQ(reveal->SideWeaponPanel->Count->text(), "4/5");
    EXPECT_EQ(reveal->OldCardCount, 4);
    EXPECT_EQ(reveal->OldMaxCardCount, 5);
    EXPECT_EQ(reveal->SideWeaponPart->spriteName, "SideWeapon_" + id);
    ASSERT_NE(reveal->VehicleAvatar, nullptr);  // the car itself under the part pictures
    EXPECT_EQ(reveal->VehicleAvatar->config, car->Config);
    StepSeconds(3.0);  // 0.5 + 0.7 + 0.5 + 1 + 0.3 after the first frame
    // The panel already shows 7 here although the reward is still unclaimed: the sequence shows
    // the gain ahead of the profile, which changes only with the claim.
    EXPECT_EQ(reveal->SideWeaponPanel->Count->text(), "[4DF738]7[-]/5");
    EXPECT_EQ(reveal->CardAnimation->to, (engine::Vector3{175, -355, 0}));
    // Two frames, 3.0 s and 2.4 s come to about 5.43 s, just short of the claim at 5.5 s; the next
    // 0.3 s pass it.
    StepSeconds(2.4);
    EXPECT_TRUE(Unclaimed(item.unique_id)) << "claimed at 5.5 s";
    StepSeconds(0.3);
    EXPECT_FALSE(Unclaimed(item.unique_id));
    EXPECT_EQ(car->SideWeapon.Cards, 7);
    EXPECT_EQ(finished, 1);
}

// A kind without its case opens the free one; with no case at all the reward stays unclaimed.
TEST_F(Reveal, AMissingCaseFallsBackToTheFreeOneOrOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    panel->EpicCasePrefab = nullptr;
    panel->Init(item, ChestType::epic, GachaChestSource::Purchase);
    panel->gameObject()->SetActive(true);
    Click(panel->OpenButton);
    ASSERT_NE(panel->caseInstance(), nullptr);
    EXPECT_EQ(panel->caseInstance()->name(), "FreeCase(Clone)");
    // No claim was made, so the case is still open and is removed by hand. The frame after it lets
    // the destruction take place before the panel is opened again, as an open case blocks another.
    engine::Destroy(panel->caseInstance());
    Step();
    panel->gameObject()->SetActive(false);

    // The epic case is still null from above, so now neither the chest's own case nor the fallback
    // is left.
    panel->FreeCasePrefab = nullptr;
    panel->gameObject()->SetActive(true);
    Click(panel->OpenButton);
    EXPECT_EQ(panel->caseInstance(), nullptr);
    EXPECT_TRUE(log_->ContainsError("no case to open reward " + item.unique_id));
    EXPECT_TRUE(Unclaimed(item.unique_id));
}

// The claim runs in the menu's queue; leaving before it keeps the record for the next start.
TEST_F(Reveal, LeavingTheMenuBeforeTheClaimKeepsTheReward) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 50, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    Click(reveal->Claim2XButton);
    Click(reveal->ContinueButton);
    // The claim is due 1.5 s after continue, so the scene is left a full second before it.
    StepSeconds(0.5);
    engine::SceneManager::LoadScene("MainMenuScene");
    // Long enough for the old claim to have come due, had it outlived its scene.
    StepSeconds(3);
    // The reload builds a new menu, so the checks go through hud() again; panel and reveal
    // belonged to the old one.
    ASSERT_NE(hud(), nullptr);
    EXPECT_TRUE(Unclaimed(item.unique_id));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(On(hud()->rewardScript->gameObject())) << "shown again at the menu's start";
    EXPECT_EQ(hud()->rewardScript->item.unique_id, item.unique_id);
}

TEST_F(Reveal, TheRevealCardIsDrawn) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Open());
    shot.Attach(*engine_);
    const Models::ChestRewardItem item = Draw(CaseRewardType::Gold, 250, "");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::legendary));
    // Gives the card time to appear before the picture is taken.
    StepSeconds(0.3);
    ASSERT_TRUE(shot.Save("chest_reveal_card"));
    EXPECT_EQ(CountText(), "x250");
    // the card's paint beside its icon, and the count's white glyphs on it
    const engine::Vector3 bg = reveal->CardPanel->BG->transform().position();
    // The point lies off the icon and the text, where only the card's background is drawn. Each
    // colour channel may differ by a small tolerance.
    ScreenCapture::ExpectColor(shot.Pixel({bg.x + 95, bg.y - 40}),
                               engine::Color(0x2a / 255.f, 0x30 / 255.f, 0x50 / 255.f, 1), 10);
    const engine::Label* count = reveal->CardPanel->Count;
    const engine::Vector3 c = count->transform().position();
    bool glyphs = false;
    // Where the strokes fall depends on the font, so the middle half of the label's height is
    // searched across its full width, up to the first nearly white pixel.
    for (int dx = -count->width() / 2; dx <= count->width() / 2 && !glyphs; ++dx)
        for (int dy = -count->height() / 4; dy <= count->height() / 4 && !glyphs; ++dy) {
            const ScreenCapture::Rgb p = shot.Pixel({c.x + dx, c.y + dy});
            glyphs = p.r > 220 && p.g > 220 && p.b > 220;
        }
    EXPECT_TRUE(glyphs);
    // The capture is a local and goes before the engine does, so it is detached first.
    shot.Detach();
}

// A drone body is one half picture: the card shows it and, on the other side of the centre, its
// mirror, so the drawn drone is the same read from the left and from the right.
TEST_F(Reveal, ADroneOnTheCardIsItsHalfBesideItsMirror) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Open());
    shot.Attach(*engine_);
    const Models::ChestRewardItem item = Draw(CaseRewardType::DroneLPart, 5, "D1");
    ASSERT_NO_FATAL_FAILURE(OpenChest(item, ChestType::heroic));
    StepSeconds(0.5);  // the card has scaled in
    ASSERT_TRUE(shot.Save("chest_reveal_drone"));
    shot.Detach();

    UI::StoreDroneScript* drone = reveal->CardPanel->Drone;
    ASSERT_TRUE(On(drone->gameObject()));
    const engine::Vector3 centre = drone->transform().position();
    const engine::Vector3 bg = reveal->CardPanel->BG->transform().position();
    // The bare card colour, taken at the same offset as in the test above, tells the drone's
    // pixels from the background.
    const ScreenCapture::Rgb paper = shot.Pixel({bg.x + 95, bg.y - 40});
    // The differences of the three channels are added up: 8 in each makes 24 and still passes, 9
    // in each makes 27 and does not.
    auto near = [](ScreenCapture::Rgb a, ScreenCapture::Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24;
    };
    int drawn = 0, mirrored = 0;
    // The grid has 24 columns by 41 rows, so 984 pairs of points are compared.
    for (int dx = 1; dx <= 70; dx += 3)
        for (int dy = -60; dy <= 60; dy += 3) {
            // the pixel column left of the centre at dx mirrors the one right of it at dx - 1
            const ScreenCapture::Rgb l = shot.Pixel({centre.x - dx, centre.y + dy});
            const ScreenCapture::Rgb r = shot.Pixel({centre.x + dx - 1, centre.y + dy});
            // Pairs that are bare card on both sides would match trivially and hide a missing
            // half. A pair with the drone on one side only is kept and counts as a mismatch.
            if (near(l, paper) && near(r, paper)) continue;
            ++drawn;
            mirrored += near(l, r);
        }
    EXPECT_GT(drawn, 100) << "the drone is drawn on the card";
    // Five in a hundred pairs may differ, which leaves room for smoothed edges; with 200 drawn
    // pairs, 190 must match.
    EXPECT_GE(mirrored, drawn * 95 / 100) << mirrored << " of " << drawn << " points match their mirror";
}

}  // namespace
}  // namespace zvtest
