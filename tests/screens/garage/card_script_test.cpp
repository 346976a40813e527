// The upgrade cards: what a card shows for each kind of item, an upgrade tap through the star
// blink to the finishing particles, a drone evolved from its card, and the one shine per card.
#include "screens/garage/card_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/kestrel_sync_manager.h"
#include "backend/kestrel_sync_task.h"
#include "config/data_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "framework/action_manager.h"
#include "meta/drone_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"
#include "profile/player_resource_handler.h"
#include "profile/transaction_manager.h"
#include "profile/vehicle_data.h"
#include "screens/garage/card_templates.h"
#include "screens/garage/pickup_item_script.h"
#include "screens/garage/shine_card_effect.h"
#include "screens/garage/stars_panel_script.h"
#include "screens/garage/upgrade_cost.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataSchema::BaseData;
using DataSchema::DroneData;
using UI::CardScript;
using UI::CardType;

// Each test builds cards under one shared root, points them at live profile data with
// UpdateDisplay, then taps. Some results are there as soon as the tap returns, such as a new
// level. Others need stepped frames, such as the star blink, or RunQueue, such as a drone's
// payment.
class Cards : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        ASSERT_NO_FATAL_FAILURE(AddMenuManagers());
        root = engine::GameObject::Create("UI Root");
        root->AddComponent<engine::UIRoot>();
        // Coins come first, gems second. Both are plentiful, so money never decides whether a card
        // is ready unless a test calls SetWallet again.
        SetWallet(1000000, 100000);
        // Keeps the engine time of each finishing event: the list's size tells how many were
        // raised and its entries tell when.
        ZVActionManager::GameUI::PlayUpgradeFX.Add(this, "t", [this] { fxRaised.push_back(Now()); });
    }

    // The counter gives each card its own name under the root. One frame is stepped before the
    // card is handed out, so the test starts on objects that have been through a frame. Pass
    // bullets for a card whose BulletCount label will be used.
    CardScript* Card(CardType type, bool bullets = false) {
        CardScript* c = UI::BuildCard(root, "Card" + std::to_string(++built_), type, {}, bullets);
        StepFrames(1);
        return c;
    }
    // A reference into the live profile, so later changes show through it. The pointer is
    // dereferenced unchecked: the id must exist in the profile, though the car need not be owned
    // (V3 is not).
    static DataSchema::VehicleData& Vehicle(const std::string& id) {
        return *PlayerData::GetPlayerVehicleById(id);
    }
    // Puts a drone at a point on one scale that runs through the rarities, 15 levels to each: 15
    // is the top of rarity 1, 30 the top of rarity 2, 75 the top of rarity 5. The card limit is
    // recomputed afterwards because the level has moved.
    static DroneData& Drone(const std::string& id, int32_t quality) {
        DroneData& d = *PlayerData::GetPlayerDroneById(id);
        d.QualityBreakdown(quality);
        d.UpdateMaxCards();
        return d;
    }
    // Counts by sprite name and not by visibility, so a star that is hidden for a moment in its
    // blink still counts as filled.
    static int FilledStars(const CardScript* c) {
        int n = 0;
        for (const engine::Sprite* s : c->StarsPanel->Stars)
            n += s->spriteName == UI::StarsPanelScript::EnabledStar;
        return n;
    }
    // All three signs must agree. A false result only proves that at least one is off, so a test
    // that needs a particular one off has to check it by itself.
    static bool Ready(const CardScript* c) {
        return c->readyFXObject->activeSelf() && c->shineCard->running() && c->upgradeReady();
    }
    // Calls the click handler directly, with no touch and no frame stepped, so whatever the
    // handler does at once can be checked on the next line.
    static void Tap(const CardScript* c) { c->UpgradeButton->GetComponent<engine::Button>()->OnUIClick(); }
    static double Now() { return engine::Time::time(); }
    // Counts the tweens of the whole engine, not of one card. Only a comparison of two readings
    // means anything.
    static size_t ActiveTweens() {
        return engine::Engine::Get().GetSystem<engine::TweenSystem>().activeCount();
    }
    // rfind with position 0 matches only at the start of the record. The prefix is not delimited:
    // "1203" would also match a record that begins "12030".
    std::vector<std::string> Records(const std::string& reasonPrefix) const {
        std::vector<std::string> out;
        for (const std::string& r : QueuedItemRecords())
            if (r.rfind(reasonPrefix, 0) == 0) out.push_back(r);
        return out;
    }

    engine::GameObject* root = nullptr;
    std::vector<double> fxRaised;
    int built_ = 0;
};

TEST_F(Cards, EachKindOfItemShowsItsIconCardsStarsPriceAndReadyState) {
    ZVActionManager::PlayerDataEvents::PurchaseCar.Invoke("V2");
    ASSERT_TRUE(PlayerData::IsVehicleOwned("V2"));
    ASSERT_FALSE(PlayerData::IsVehicleOwned("V3"));
    // A drone at the top of rarity 2 is priced by its next evolution and not by its own Cost, so
    // its row carries this price.
    const auto evoPrice = DroneManager::Instance()->GetDroneEvoCost(2);
    struct Row {
        const char* what;
        CardType type;
        BaseData* entity;
        const char* icon;
        bool ready;
        std::optional<DataStructures::Cost> price;  // none: the item's own
        const char* bullets;                        // "" for a card without them
    };
    BaseData* mainV2 = &Vehicle("V2").MainWeapon;
    // The row keeps only a pointer into this string, so the string has to outlive the table.
    const std::string mainBullets = "x" + std::to_string(Vehicle("V2").MainWeapon.BulletCount());
    const Row rows[] = {
        {"main weapon of an owned V2",
         CardType::MainWeapon,
         mainV2,
         "MainWeapon_V2",
         true,
         {},
         mainBullets.c_str()},
        {"armour", CardType::Armor, &Vehicle("V1").Armor, "Icon_Shield", true, {}, ""},
        {"turret of a car not owned", CardType::Turret, &Vehicle("V3").Turret, "Turret_V3", false, {}, "x1"},
        {"pickup",
         CardType::None,
         PlayerData::GetPlayerpickupData(PickupType::Boost),
         "Icon_Shield",
         true,
         {},
         ""},
        {"drone at the top of rarity 2", CardType::LeftDrone, &Drone("D1", 30), "Icon_Shield", true, evoPrice,
         ""},
        {"drone at rarity 5's top", CardType::RightDrone, &Drone("D2", 75), "Icon_Shield", false, {}, ""},
    };
    // The drones were already moved to their levels while the table was being built. Every row
    // therefore sees the final profile, and the order of the rows does not matter.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.entity, nullptr);
        CardScript* card = nullptr;
        // CardType::None marks the pickup row. A pickup card has its own builder and takes its
        // config entry along with the player's data, but it is still a CardScript, so the checks
        // below serve both kinds.
        if (r.type == CardType::None) {
            auto* pickup = UI::BuildPickupCard(root, "Pickup", {});
            StepFrames(1);
            pickup->Init(DataManager::Instance()->Pickups.Find(PickupType::Boost),
                         dynamic_cast<DataSchema::PlayerPickupData*>(r.entity));
            card = pickup;
        } else {
            card = Card(r.type, std::string(r.bullets) != "");
            card->UpdateDisplay(r.entity, "");
        }
        EXPECT_EQ(card->Icon->spriteName, r.icon);
        EXPECT_EQ(card->Cards->text(), r.entity->isMaxedOut() ? "MAX LEVEL"
                                                              : std::to_string(r.entity->Cards) + "/" +
                                                                    std::to_string(r.entity->MaxCards));
        EXPECT_EQ(FilledStars(card), r.entity->Stars);
        EXPECT_EQ(Ready(card), r.ready);
        // Checked apart from Ready, which would also be false if only the shine had stopped while
        // the effect object stayed on.
        EXPECT_EQ(card->readyFXObject->activeSelf(), r.ready);
        const auto price = r.price ? r.price : r.entity->Cost;
        ASSERT_TRUE(price);
        // Any gem price wins over gold: the gold amount and the coin icon are expected only when
        // gem is 0.
        EXPECT_EQ(card->cost->sprite->spriteName, price->gem > 0 ? "Icon_Gems" : "Icon_Coin");
        EXPECT_EQ(card->cost->label->text(), std::to_string(price->gem > 0 ? price->gem : price->gold));
        if (std::string(r.bullets) != "") {
            EXPECT_EQ(card->BulletCount->text(), r.bullets);
        }
        EXPECT_TRUE(card->UpgradeButton->activeSelf());
        card->gameObject()->SetActive(false);
    }
}

// Refreshing a card has to ask whether the player can pay without announcing that they cannot. The
// wallet is emptied before the first refresh, and three refreshes would expose an event raised on
// any of them.
TEST_F(Cards, ARefreshShortOfMoneyRaisesNoShortfallAndShowsNoReadyEffect) {
    int shortfalls = 0;
    ZVActionManager::Resource::PlayerResourceRequired.Add(this, "t",
                                                          [&](ResourceType, int32_t) { ++shortfalls; });
    SetWallet(0, 0);
    CardScript* card = Card(CardType::MainWeapon, true);
    for (int i = 0; i < 3; ++i) card->UpdateDisplay(&Vehicle("V1").MainWeapon, "");
    EXPECT_FALSE(Ready(card));
    EXPECT_EQ(shortfalls, 0);
}

TEST_F(Cards, AnUpgradeTapBlinksTheNewStarThenPlaysOnlyThatCardsParticles) {
    CardScript* tapped = Card(CardType::MainWeapon, true);
    CardScript* other = Card(CardType::Armor);
    BaseData& weapon = Vehicle("V1").MainWeapon;
    tapped->UpdateDisplay(&weapon, "");
    other->UpdateDisplay(&Vehicle("V1").Armor, "");
    ASSERT_FALSE(weapon.isMaxedOut());
    ASSERT_NE(tapped->tweenColor, nullptr);
    // Pins the length of the colour tween before the blink is timed, so a changed length fails
    // here and not as a puzzling time further down.
    ASSERT_FLOAT_EQ(tapped->tweenColor->duration, 0.25f);
    const int32_t before = weapon.CurrentLevel();

    Tap(tapped);
    // No frame has passed since the tap, so this is also the time of the tap.
    const double t0 = Now();
    EXPECT_EQ(weapon.CurrentLevel(), before + 1);
    EXPECT_TRUE(tapped->playDoneFX);
    EXPECT_FALSE(other->playDoneFX);
    // Stars is read after the upgrade, so the last filled star is the new one: with 3 stars it is
    // index 2. The upgraded weapon must have at least one star, or the index would wrap round.
    engine::Sprite* star = tapped->StarsPanel->Stars[static_cast<size_t>(weapon.Stars - 1)];
    EXPECT_EQ(FilledStars(tapped), weapon.Stars);

    // the star's visibility, frame by frame, until the finishing event
    double firstHidden = -1, firstShownAgain = -1;
    // Ends at the finishing event, or after 2 s if it never comes. The times start at -1 because 0
    // would be a valid reading, and a star that never blinks then fails the checks below.
    while (fxRaised.empty() && Now() - t0 < 2) {
        StepFrames(1);
        const bool shown = star->gameObject()->activeSelf();
        if (!shown && firstHidden < 0) firstHidden = Now() - t0;
        if (shown && firstHidden >= 0 && firstShownAgain < 0) firstShownAgain = Now() - t0;
    }
    ASSERT_EQ(fxRaised.size(), 1u);
    // Frames are 1/60 s, so 0.035 allows about two frames of drift and the 0.07 below about four.
    EXPECT_NEAR(firstHidden, 0.5, 0.035);
    EXPECT_NEAR(firstShownAgain, 0.55, 0.035);
    EXPECT_NEAR(fxRaised[0] - t0, 0.95, 0.07);
    // The event carries no card, and both cards exist when it is raised. Only the tapped one had
    // playDoneFX set, and the flag is cleared once its particles play, so a later event does not
    // replay them.
    EXPECT_TRUE(tapped->upgradeDoneFX->isPlaying());
    EXPECT_FALSE(other->upgradeDoneFX->isPlaying());
    EXPECT_FALSE(tapped->playDoneFX);

    RunQueue();
    // The purchase may be recorded under either prefix, so the two counts are added.
    EXPECT_EQ(Records("2203").size() + Records("1203").size(), 1u);  // one purchase for one tap
}

// A part the player has not bought yet asks for no cards: its card shows the price that buys it
// and no count out of none; once bought, the bar counts the cards toward the next level.
TEST_F(Cards, APartNotBoughtYetShowsItsPriceAndNoCountUntilItIsBought) {
    CardScript* card = Card(CardType::Turret);
    BaseData& turret = Vehicle("V1").Turret;
    ASSERT_EQ(turret.CurrentLevel(), 0) << "the first car's turret is bought, not given";
    ASSERT_EQ(turret.MaxCards, 0);
    card->UpdateDisplay(&turret, "");
    EXPECT_FALSE(card->ProgressBar->gameObject()->activeSelf()) << card->Cards->text();
    EXPECT_TRUE(card->UpgradeButton->activeSelf());
    ASSERT_TRUE(turret.Cost);
    EXPECT_EQ(card->cost->label->text(), std::to_string(turret.Cost->gem > 0 ? turret.Cost->gem : turret.Cost->gold));

    // The purchase and the card's refresh both happen within the tap: the test calls neither
    // RunQueue nor UpdateDisplay before it checks the bar.
    Tap(card);
    ASSERT_EQ(turret.CurrentLevel(), 1);
    ASSERT_GT(turret.MaxCards, 0);
    EXPECT_TRUE(card->ProgressBar->gameObject()->activeSelf());
    EXPECT_EQ(card->Cards->text(), std::to_string(turret.Cards) + "/" + std::to_string(turret.MaxCards));
}

TEST_F(Cards, AMaxedItemsTapDoesNothingAndAShortWalletShowsTheDialog) {
    CardScript* card = Card(CardType::MainWeapon, true);
    BaseData& weapon = Vehicle("V1").MainWeapon;
    weapon.QualityBreakdown(weapon.MaxLevel);
    card->UpdateDisplay(&weapon, "");
    Tap(card);
    StepFrames(2);
    EXPECT_FALSE(card->playDoneFX);
    EXPECT_FALSE(Dialog());
    // An empty queue shows that the tap did not even ask for a purchase, which the missing dialog
    // alone would not prove.
    EXPECT_TRUE(queue->ToProcess.empty());

    CardScript* armour = Card(CardType::Armor);
    armour->UpdateDisplay(&Vehicle("V1").Armor, "");
    const int32_t level = Vehicle("V1").Armor.CurrentLevel();
    // Emptied after the card was drawn, so it is the tap that meets the shortage.
    SetWallet(0, 0);
    Tap(armour);
    StepSeconds(0.5);
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->title, "Insufficient Coins");
    EXPECT_EQ(Vehicle("V1").Armor.CurrentLevel(), level);
    EXPECT_FALSE(armour->playDoneFX);
}

TEST_F(Cards, ADroneEvolvedFromItsCardEvolvesOnceAndPlaysItsParticles) {
    DroneData& d1 = Drone("D1", 15);  // rarity 1 at its top
    CardScript* card = Card(CardType::LeftDrone);
    card->UpdateDisplay(&d1, "SPARROW");
    ASSERT_TRUE(d1.CanEvo());
    ASSERT_TRUE(Ready(card));
    // Read before the tap, since the evolution raises the rarity and with it the price that would
    // be looked up.
    const auto price = DroneManager::Instance()->GetDroneEvoCost(1);
    ASSERT_GT(price.gem, 0);

    Tap(card);
    Tap(card);  // a second tap while it is paid changes nothing
    // meanwhile a drone is won and another evolves: neither is this card's evolution
    ZVActionManager::PlayerDataEvents::DroneEvoDone.Invoke(false);
    // D3 has to be at the top of its rarity for the event to evolve it. The event is raised while
    // this card is still waiting, the moment when it could mistake another drone's evolution for
    // its own.
    Drone("D3", 15);
    ZVActionManager::PlayerDataEvents::DroneEvo.Invoke("D3");
    EXPECT_TRUE(card->evoPending());
    EXPECT_FALSE(card->upgradeDoneFX->isPlaying());
    // The payment runs here, and the evolution follows it. Until then the card stays pending and
    // D1 keeps its rarity.
    RunQueue();
    EXPECT_EQ(d1.rarity, 2);
    // The level starts again within the new rarity: from level 15 of rarity 1 to level 1 of rarity
    // 2.
    EXPECT_EQ(d1.CurrentLevel(), 1);
    // Comparing the whole list checks the amount and also that the second tap paid nothing.
    EXPECT_EQ(Records("12021"), (std::vector<std::string>{"12021 " + std::to_string(price.gem)}));
    EXPECT_EQ((RecordsOf<KestrelSyncDroneTask, DroneSyncData>().size()), 1u);
    EXPECT_EQ(FilledStars(card), 1);
    EXPECT_EQ(card->Name->text(), "SPARROW II");
    EXPECT_EQ(card->Cards->text(), std::to_string(d1.Cards) + "/" + std::to_string(d1.MaxCards));
    EXPECT_TRUE(card->upgradeDoneFX->isPlaying());
    EXPECT_FALSE(card->evoPending());
    StepSeconds(1);
    EXPECT_EQ(d1.rarity, 2);  // evolved once
}

TEST_F(Cards, AnUnpaidEvolutionOrAnotherDronesChangesNothingOnTheCard) {
    DroneData& d1 = Drone("D1", 15);
    DroneData& d3 = Drone("D3", 15);
    CardScript* card = Card(CardType::LeftDrone);
    card->UpdateDisplay(&d1, "SPARROW");

    // another drone's evolution: the event names no drone, the card is not waiting
    ZVActionManager::PlayerDataEvents::DroneEvo.Invoke("D3");
    EXPECT_EQ(d3.rarity, 2);
    StepFrames(1);
    EXPECT_FALSE(card->upgradeDoneFX->isPlaying());

    SetWallet(0, 0);
    // With no gems the evolution must leave no record, no owed particles and the same rarity, only
    // the dialog.
    Tap(card);
    RunQueue();
    StepSeconds(0.5);
    EXPECT_EQ(d1.rarity, 1);
    EXPECT_TRUE(Records("12021").empty());
    EXPECT_FALSE(card->playDoneFX);
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->title, "Insufficient Gems");
}

TEST_F(Cards, AnEvolutionRefusedAtPaymentOwesNoParticlesToAnotherCardsUpgrade) {
    DroneData& d1 = Drone("D1", 15);
    CardScript* drone = Card(CardType::LeftDrone);
    drone->UpdateDisplay(&d1, "SPARROW");
    CardScript* weapon = Card(CardType::MainWeapon, true);
    weapon->UpdateDisplay(&Vehicle("V1").MainWeapon, "");
    Tap(drone);
    ASSERT_TRUE(drone->evoPending());
    // The order matters: the tap needs enough gems for the card to become pending, and the payment
    // must then find none.
    SetWallet(1000000, 0);  // the gems are gone before the payment runs
    RunQueue();
    ASSERT_EQ(d1.rarity, 1);

    Tap(weapon);
    RunQueue();
    // Waits up to 120 frames, 2 s, for the weapon's finishing event. A drone card still owing
    // particles from the refused evolution would play them on that same event.
    for (int i = 0; i < 120 && fxRaised.empty(); ++i) StepFrames(1);
    ASSERT_FALSE(fxRaised.empty());
    EXPECT_TRUE(weapon->upgradeDoneFX->isPlaying());
    EXPECT_FALSE(drone->upgradeDoneFX->isPlaying());
    EXPECT_FALSE(drone->playDoneFX);
    EXPECT_FALSE(drone->evoPending());
}

// A card refreshed while its view is hidden starts its shine with no disable to come: when the
// card goes (a scene load), its sweep goes with it and the tweens step on without it.
TEST_F(Cards, AShineStartedOnAHiddenCardEndsWithTheCard) {
    CardScript* card = Card(CardType::MainWeapon, true);
    engine::GameObject* view = engine::GameObject::Create("HiddenView");
    card->gameObject()->SetParent(view);
    view->SetActive(false);
    card->UpdateDisplay(&Vehicle("V1").MainWeapon, "");
    ASSERT_TRUE(card->shineCard->running());
    // Taken while the sweep is alive, so the count must fall once the card is destroyed.
    const size_t running = ActiveTweens();
    engine::Destroy(view);
    StepFrames(1);
    EXPECT_LT(ActiveTweens(), running) << "the sweep was killed with its card";
    // 150 frames are 2.5 s, longer than the 0.6 s sweep and 1.5 s pause together, so a callback
    // left behind would have fired by now.
    StepFrames(150);  // past a sweep, its hiding and its pause: nothing of the card is touched
}

TEST_F(Cards, ACardRefreshedManyTimesRunsOneShine) {
    CardScript* card = Card(CardType::MainWeapon, true);
    card->UpdateDisplay(&Vehicle("V1").MainWeapon, "");
    StepFrames(1);
    // The baseline after one refresh. If each refresh started its own shine, the ten that follow
    // would raise the count.
    const size_t once = ActiveTweens();
    for (int i = 0; i < 10; ++i) card->UpdateDisplay(&Vehicle("V1").MainWeapon, "");
    StepFrames(1);
    EXPECT_EQ(ActiveTweens(), once);
    EXPECT_TRUE(card->shineCard->running());

    // the strip sweeps inside the card and hides between sweeps
    engine::GameObject* strip = card->shineCard->stripTransform->gameObject();
    EXPECT_TRUE(strip->activeSelf());
    StepFrames(45);  // 0.75 s: past the 0.6 s sweep
    EXPECT_FALSE(strip->activeSelf());
    // The position is the strip's centre and 20 is half its width, so this keeps the right edge
    // within the card, with 0.01 for rounding. The check after the pause does the same for the
    // left edge.
    EXPECT_LT(strip->transform().localPosition.x + 20, UI::kCardWidth * 0.5f + 0.01f);
    // About 2.25 s have now passed since the shine began. The second sweep starts near 2.1 s and
    // lasts 0.6 s, so the strip is caught early on its way.
    StepFrames(90);  // past the 1.5 s pause: back at the start, shown
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_GT(strip->transform().localPosition.x - 20, -UI::kCardWidth * 0.5f - 0.01f);

    // Switching the effect off has to stop the shine, hide the strip even in the middle of a sweep
    // and leave the card at exactly its normal scale.
    card->SetUpgradeVFX(false);
    StepFrames(1);
    EXPECT_FALSE(card->shineCard->running());
    EXPECT_FALSE(card->shineCard->stripTransform->gameObject()->activeSelf());
    EXPECT_TRUE(card->gameObject()->transform().localScale == engine::Vector3::one());
}

}  // namespace
}  // namespace zvtest
