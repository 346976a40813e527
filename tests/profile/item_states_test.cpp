// Vehicle part and pickup states: quality rule, the shared upgrade step with its dialogs and its
// undo when the queued purchase fails, loading by level, shot look, card routing, saved form.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/html_color.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "meta/drone_manager.h"
#include "meta/upgrade_data.h"
#include "profile/base_data.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "profile/player_pickup_data.h"
#include "profile/vehicle_data.h"
#include "engine/ui/scroll_view.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/shop_script.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataSchema::BaseData;
using DataSchema::PlayerPickupData;
using DataSchema::VehicleData;
using DataStructures::Cost;

// The shipped configuration and a new profile, with the transaction queue, the upload queue and
// the menu's dialog seam in place.
class ItemStates : public ProfileFixture {
protected:
    int vehicleUpdates = 0;
    std::vector<std::string> upgrades;  // "kind level" of every upgrade event

    // Listeners come after the profile and menu set-up, so the counter and the list start from
    // nothing whatever those steps raise. A fatal failure in a helper ends SetUp, and gtest then
    // leaves out the test body.
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        ASSERT_NO_FATAL_FAILURE(AddMenuManagers());
        ZVActionManager::Vehicle::OnUpdate.Add(this, "t", [this] { ++vehicleUpdates; });
        ZVActionManager::Game::Upgrade.Add(this, "t", [this](const Missions::UpgradeData& u) {
            upgrades.push_back(u.type + " " + std::to_string(u.level));
        });
    }

    static VehicleData& V1() { return *PlayerData::GetPlayerVehicleById("V1"); }

    // the saved profile's V1 part object ("m", "s", "t", "a")
    platform::JSONNode SavedV1Part(const char* key) {
        // Works on the stored text and not on the live state, so it tells whether a change was
        // really saved. The vehicles lie in the array \"a\" inside the object \"v\", and the right
        // one is found by its id.
        const auto text = Store().GetString(LocalStoreKey::PlayerData);
        // No saved profile, like a vehicle that is not in it, gives an empty node, and the
        // caller's comparison then fails as an ordinary expectation.
        if (!text) return platform::JSONNode();
        for (const platform::JSONNode& v : platform::JSONNode::Parse(*text).GetObject("v").GetArray("a"))
            if (v.GetString("i") == "V1") return v.GetObject(key);
        return platform::JSONNode();
    }

    // Records of vehicle parts alone; the wallet's records come from ItemRecords, and the upgrade
    // tests compare the two because they can name different prices.
    std::vector<VehiclePartSyncData> PartRecords() const {
        return RecordsOf<KestrelSyncVehiclePartTask, VehiclePartSyncData>();
    }
    // these tests read the records still in memory, in "reason amount" form
    std::vector<std::string> ItemRecords() const { return QueuedItemRecords(); }
};

// ---- quality and progress

TEST_F(ItemStates, QualityBreaksIntoTierAndStarsAndFailsAboveFifteen) {
    struct Case {
        int32_t quality, tier, stars, saved;
    };
    // Stars run from 1 to 5 in each tier, so 10 is tier 2 with five stars and not tier 3 with
    // none, while 11 is 2 * 5 + 1. Zero and negative levels stay in tier 1 and keep their value in
    // Stars, but Quality() never goes below 0: -2 is saved as 0.
    for (const Case& c : {Case{10, 2, 5, 10}, Case{11, 3, 1, 11}, Case{0, 1, 0, 0}, Case{5, 1, 5, 5},
                          Case{6, 2, 1, 6}, Case{15, 3, 5, 15}, Case{-2, 1, -2, 0}}) {
        BaseData item;
        item.QualityBreakdown(c.quality);
        EXPECT_EQ(item.Tier, c.tier) << c.quality;
        EXPECT_EQ(item.Stars, c.stars) << c.quality;
        EXPECT_EQ(item.Quality(), c.saved) << c.quality;
    }
    BaseData item;
    try {
        // Three tiers of five stars end at 15, so 16 is the first level that must throw.
        item.QualityBreakdown(16);
        ADD_FAILURE() << "quality 16 loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid Quality Value");
    }

    // A round trip through the saved form: 11 is split into tier 3 and one star and must be put
    // together again unchanged.
    item.FromJSON(platform::JSONNode::Parse(R"({"c": 7, "q": 11})"));
    platform::JSONNode saved = platform::JSONNode::Object();
    item.ToJSON(saved);
    EXPECT_EQ(saved, platform::JSONNode::Parse(R"({"c": 7, "q": 11})"));
    EXPECT_THROW(BaseData().Upgrade(), std::runtime_error);  // items always name their reason
}

TEST_F(ItemStates, ProgressIsZeroWithoutACardNeedAndFullAtTheTop) {
    BaseData item;
    item.MaxLevel = 15;
    item.Cards = 3;
    EXPECT_EQ(item.Progress(), 0.0f);  // not owned: no card need yet
    // With a need of 6 the 3 cards are half the way, 3 / 6 = 0.5, a value a float holds exactly,
    // so the plain comparison is sound.
    item.MaxCards = 6;
    EXPECT_EQ(item.Progress(), 0.5f);
    // The cards still stand at 3 of 6; the full bar comes from the level having reached MaxLevel.
    item.QualityBreakdown(15);
    EXPECT_EQ(item.Progress(), 1.0f);
    EXPECT_TRUE(item.isMaxedOut());
}

// ---- the shared upgrade step

TEST_F(ItemStates, UpgradeTable) {
    struct Case {
        const char* name;
        int32_t stars;
        // An empty price means there is nothing to buy, which differs from a price of zero: no
        // price refuses the upgrade, while Cost(0, 0) lets it through for free.
        std::optional<Cost> price;
        int32_t gold, gems;
        bool upgraded;
        int32_t tier, starsAfter, cardsAfter;
        const char* dialog;  // "" for none
        int32_t goldAfter, gemsAfter;
    };
    // Each case starts in tier 1 with 12 cards against a need of 10, so an upgrade leaves 2. In
    // the first, five stars plus one roll over to tier 2 with one star, and 400 - 300 leaves 100
    // gold. In the case with both currencies the 3 gems are taken and the 100 gold stays: a price
    // with gems in it is paid in gems alone.
    const Case cases[] = {
        {"tier rolls over", 5, Cost(300, 0), 400, 0, true, 2, 1, 2, "", 100, 0},
        {"short of gold", 5, Cost(300, 0), 200, 0, false, 1, 5, 12, "Insufficient Coins", 200, 0},
        {"short of gems", 2, Cost(50, 3), 100, 2, false, 1, 2, 12, "Insufficient Gems", 100, 2},
        {"both currencies", 2, Cost(50, 3), 100, 3, true, 1, 3, 2, "", 100, 0},
        {"no price", 2, std::nullopt, 100, 3, false, 1, 2, 12, "", 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWallet(c.gold, c.gems);
        // The key is removed so that its presence after the upgrade can come from this case's own
        // save.
        Store().DeleteKey(LocalStoreKey::PlayerData);
        BaseData item(1, 12, c.stars);
        item.MaxCards = 10;
        item.MaxLevel = 15;
        item.Cost = c.price;
        // Records pile up over the cases, so each case compares against the count it started with.
        const std::vector<std::string> recordsBefore = ItemRecords();

        // The level, cards and saved profile are checked before the queue runs: the step takes
        // effect at once and the payment follows.
        EXPECT_EQ(item.Upgrade(ResourceChangeReason::CoinsSinkMainWeaponUpgrade), c.upgraded);
        EXPECT_EQ(item.Tier, c.tier);
        EXPECT_EQ(item.Stars, c.starsAfter);
        EXPECT_EQ(item.Cards, c.cardsAfter);
        EXPECT_EQ(Store().HasKey(LocalStoreKey::PlayerData), c.upgraded);  // saved at once
        if (*c.dialog) {
            ASSERT_TRUE(Dialog());
            EXPECT_EQ(Dialog()->title, c.dialog);
            EXPECT_EQ(Dialog()->ok, "Yes");
            EXPECT_EQ(Dialog()->cancel, "No");
            // Answering closes the dialog, so the check after it holds for all cases and the next
            // case starts with none open.
            EXPECT_TRUE(AnswerDialog(false));
        }
        EXPECT_FALSE(Dialog());
        // Refused cases run the queue too, which shows that they left no payment in it.
        RunQueue();
        EXPECT_EQ(Wallet().CurrentGold(), c.goldAfter);
        EXPECT_EQ(Wallet().CurrentGems(), c.gemsAfter);
        if (c.upgraded) {
            const std::vector<std::string> records = ItemRecords();
            ASSERT_EQ(records.size(), recordsBefore.size() + 1);
            EXPECT_EQ(records.back(), c.gems ? "22038 3" : "22038 300");  // the item's reason, one currency
        }
    }
}

TEST_F(ItemStates, ShortfallDialogTextsAndTheShopItOpens) {
    SetWallet(0, 0);
    BaseData item(1, 0, 1);
    item.MaxLevel = 15;
    item.Cost = Cost(10, 0);
    int alerts = 0;
    // Counts the event that warns of a missing resource, to tell the two ways of testing the price
    // apart.
    ZVActionManager::Resource::PlayerResourceRequired.Add(this, "t", [&](ResourceType, int32_t) { ++alerts; });
    EXPECT_FALSE(item.HasCurrencyToUpgrade());
    EXPECT_EQ(alerts, 1);  // the affordability test alerts; the upgrade's own test does not
    EXPECT_FALSE(item.Upgrade(ResourceChangeReason::CoinsSinkArmorUpgrade));
    EXPECT_EQ(alerts, 1);
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->message, "Get more coins?");
    ASSERT_TRUE(AnswerDialog(true));
    StepSeconds(0.1);  // the shop centres its section a moment after the view change
    // Answering yes puts the shop on top of the menu, and the coin price leads to its coin
    // section.
    EXPECT_EQ(hud->ViewStateStack, (std::vector<ViewState>{ViewState::MainMenu, ViewState::Shop}));
    EXPECT_EQ(hud->Shop->Grid->centeredObject(), hud->Shop->CoinsShop);

    // The shop is still open from the first answer. The second must move it to the gem section
    // without pushing another Shop view, so the stack checked below is the same as before.
    item.Cost = Cost(0, 4);
    EXPECT_FALSE(item.Upgrade(ResourceChangeReason::CoinsSinkArmorUpgrade));
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->message, "Get more gems?");
    ASSERT_TRUE(AnswerDialog(true));
    StepSeconds(0.1);
    EXPECT_EQ(hud->ViewStateStack, (std::vector<ViewState>{ViewState::MainMenu, ViewState::Shop}));
    EXPECT_EQ(hud->Shop->Grid->centeredObject(), hud->Shop->GemsShop);
    EXPECT_FALSE(AnswerDialog(true));  // nothing open

    // without a menu nothing shows, and nothing changes
    engine::Destroy(hud->gameObject());
    // Destroy takes effect with the frame, so the step is needed before Instance() gives null.
    StepFrames(1);
    ASSERT_EQ(HUDManager::Instance(), nullptr);
    // With no menu there is nothing to show the dialog on; the upgrade must still refuse quietly
    // and leave a log line.
    EXPECT_FALSE(item.Upgrade(ResourceChangeReason::CoinsSinkArmorUpgrade));
    EXPECT_EQ(item.CurrentLevel(), 1);
    EXPECT_TRUE(log_->Contains("no menu"));
}

// The wallet holds 100 gold against a price of 1, so the highest level (tier 3, five stars) is the
// one reason left for refusing. It is no shortfall, hence no dialog.
TEST_F(ItemStates, HighestLevelRefusesWithoutAnyChange) {
    BaseData item(3, 4, 5);
    item.MaxLevel = 15;
    item.Cost = Cost(1, 0);
    SetWallet(100, 0);
    EXPECT_FALSE(item.Upgrade(ResourceChangeReason::CoinsSinkArmorUpgrade));
    EXPECT_EQ(item.CurrentLevel(), 15);
    EXPECT_EQ(item.Cards, 4);
    EXPECT_FALSE(Dialog());
}

// ---- vehicle parts from the shipped configuration

TEST_F(ItemStates, FreeFirstLevelLoadsOwnedAndPricedFirstLevelLoadsAtZero) {
    const auto* dm = DataManager::Instance();
    VehicleData& v = V1();
    // main weapon and armour: level 1 is free
    EXPECT_EQ(v.MainWeapon.CurrentLevel(), 1);
    // Config and MaxCards belong to the level held, Cost to the next one: at level 1 the part
    // holds the record of level 1 and the price of level 2.
    EXPECT_EQ(v.MainWeapon.Config, dm->GetMainWeaponLevelConfig("V1", 1));
    EXPECT_EQ(v.MainWeapon.MaxCards, dm->GetMainWeaponLevelConfig("V1", 1)->maxCards);
    EXPECT_EQ(v.MainWeapon.Cost, dm->GetMainWeaponLevelConfig("V1", 2)->cost);
    EXPECT_EQ(v.Armor.CurrentLevel(), 1);
    EXPECT_EQ(v.Armor.Cost, dm->GetVehicleArmorConfig("V1", 2)->cost);
    // side weapon and turret: level 1 is priced, so not owned
    EXPECT_EQ(v.SideWeapon.CurrentLevel(), 0);
    // A part that is not owned has no level record and no card need. Its price is that of level 1,
    // since buying it is the step from 0 to 1.
    EXPECT_EQ(v.SideWeapon.Config, nullptr);
    EXPECT_EQ(v.SideWeapon.MaxCards, 0);
    EXPECT_EQ(v.SideWeapon.Cost, dm->GetVehicleSideWeaponConfig("V1", 1)->cost);
    EXPECT_EQ(v.Turret.CurrentLevel(), 0);
    // A turret's price and card need sit in the template inside its level record, unlike the other
    // parts, whose records carry them directly.
    EXPECT_EQ(v.Turret.Cost, dm->GetVehicleTurretConfig("V1", 1)->template_.cost);
    EXPECT_EQ(v.MainWeapon.MaxLevel, 15);

    // a saved level loads that level's record and the next price; the turret's card need is its template's
    VehicleData loaded(dm->GetPlayerVehicleById("V1"));
    loaded.FromJSON(platform::JSONNode::Parse(
        R"({"i":"V1","m":{"c":1,"q":3},"s":{"c":0,"q":15},"t":{"c":2,"q":4},"a":{"c":0,"q":0}})"));
    // The levels must be read from the JSON before this call, which looks up each part's record
    // and price by level.
    loaded.LoadConfigs();
    EXPECT_EQ(loaded.MainWeapon.Config, dm->GetMainWeaponLevelConfig("V1", 3));
    EXPECT_EQ(loaded.MainWeapon.Cost, dm->GetMainWeaponLevelConfig("V1", 4)->cost);
    EXPECT_EQ(loaded.SideWeapon.Cost, std::nullopt);  // the top: no price
    EXPECT_TRUE(loaded.SideWeapon.isMaxedOut());
    EXPECT_EQ(loaded.Turret.MaxCards, dm->GetVehicleTurretConfig("V1", 4)->template_.maxCards);
    EXPECT_EQ(loaded.Armor.CurrentLevel(), 1);  // a free first level is owned even when saved at 0
}

TEST_F(ItemStates, VehicleValuesAndSavedForm) {
    VehicleData& v = V1();
    EXPECT_EQ(v.Id(), "V1");
    EXPECT_TRUE(v.IsOwned());
    EXPECT_EQ(v.HP(), v.Config->hitPoints);
    EXPECT_EQ(v.Cost(), v.Config->cost);
    EXPECT_EQ(v.PaintConfig(), DataManager::Instance()->GetVehiclePaintJob("V1", 1));
    EXPECT_EQ(v.UnlockLevel(), DataManager::Instance()->playerLevelConfig->GetCarUnlockLevel("V1"));
    // A vehicle that is not owned is still there in the profile, so the lookup gives a state and
    // not null.
    EXPECT_FALSE(PlayerData::GetPlayerVehicleById("V2")->IsOwned());

    // Written from a new profile: the two parts with a free first level are saved at 1 and the two
    // priced ones at 0.
    platform::JSONNode saved = platform::JSONNode::Object();
    v.ToJSON(saved);
    EXPECT_EQ(saved, platform::JSONNode::Parse(
                         R"({"i":"V1","m":{"c":0,"q":1},"s":{"c":0,"q":0},"t":{"c":0,"q":0},"a":{"c":0,"q":1}})"));

    // A vehicle without configuration answers with empty values and does not fail.
    VehicleData empty(nullptr);
    EXPECT_EQ(empty.Id(), std::nullopt);
    EXPECT_EQ(empty.HP(), 0);
    EXPECT_EQ(empty.Cost(), Cost());
    EXPECT_EQ(empty.PaintConfig(), nullptr);
    // The parts missing from the JSON are logged and passed over, while the main weapon that is
    // there still loads.
    empty.FromJSON(platform::JSONNode::Parse(R"({"i":"V9","m":{"c":2,"q":2}})"));
    EXPECT_EQ(empty.MainWeapon.CurrentLevel(), 2);
    EXPECT_TRUE(log_->Contains("without its \"s\" part"));
}

TEST_F(ItemStates, BulletColourAndCountByLevel) {
    struct Case {
        int32_t level;
        const char* colour;  // "" for white
        int32_t count;
    };
    // The colours repeat every three levels, so 1 and 4 match, as do 3, 9, 12 and 15. The count
    // goes up by one after each three: level 4 gives 3 / 3 + 1 = 2, and level 15 gives 14 / 3 + 1
    // = 5 in whole numbers. Level 0 stays white with one bullet.
    for (const Case& c : {Case{0, "", 1}, Case{1, "#ffb112", 1}, Case{2, "#ff3030", 1}, Case{3, "#00d70d", 1},
                          Case{4, "#ffb112", 2}, Case{9, "#00d70d", 3}, Case{12, "#00d70d", 4},
                          Case{15, "#00d70d", 5}}) {
        DataSchema::MainWeaponData main;
        DataSchema::SideWeaponData side;
        main.QualityBreakdown(c.level);
        side.QualityBreakdown(c.level);
        // Parsing gives an optional that is dereferenced at once, so a colour written into the
        // table has to be a valid one.
        const engine::Color expected = *c.colour ? *ParseHtmlColor(c.colour) : engine::Color::white();
        EXPECT_EQ(main.BulletColor(), expected) << c.level;
        EXPECT_EQ(side.BulletColor(), expected) << c.level;
        EXPECT_EQ(main.BulletCount(), c.count) << c.level;
        EXPECT_EQ(side.BulletCount(), c.count) << c.level;
    }
    // Levels outside 0 to 15 fall back to a single bullet.
    EXPECT_EQ(DataSchema::BulletCountForLevel(16), 1);
    EXPECT_EQ(DataSchema::BulletCountForLevel(-1), 1);
}

TEST_F(ItemStates, CardsGoToTheRightPartOfTheRightVehicleAndAnyKindToAPickup) {
    using E = ZVActionManager::PlayerDataEvents;
    // The event reaches all the parts of all the vehicles, and each part compares kind and id for
    // itself. The counts of the parts not named are checked for that reason.
    E::ClaimCarReward.Invoke(CaseRewardType::MainWeaponPart, "V1", 3);
    E::ClaimCarReward.Invoke(CaseRewardType::MainWeaponPart, "V2", 5);  // another vehicle
    E::ClaimCarReward.Invoke(CaseRewardType::TurretPart, "V1", 2);
    EXPECT_EQ(V1().MainWeapon.Cards, 3);
    EXPECT_EQ(V1().Turret.Cards, 2);
    EXPECT_EQ(V1().SideWeapon.Cards, 0);
    EXPECT_EQ(V1().Armor.Cards, 0);
    EXPECT_EQ(PlayerData::GetPlayerVehicleById("V2")->MainWeapon.Cards, 5);

    // A pickup matches by id alone, so Gold adds to P1 just as BoostPart does: 2 + 1 = 3.
    E::ClaimPickupReward.Invoke(CaseRewardType::Gold, "P1", 2);  // the kind does not matter
    E::ClaimPickupReward.Invoke(CaseRewardType::BoostPart, "P1", 1);
    PlayerPickupData* p1 = PlayerData::GetPlayerPickupByIndex(1);
    PlayerPickupData* p2 = PlayerData::GetPlayerPickupByIndex(2);
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->Cards, 3);
    EXPECT_EQ(p2->Cards, 0);

    // a state leaves its event when it goes
    const size_t listeners = E::ClaimCarReward.Count();
    {
        VehicleData extra(DataManager::Instance()->GetPlayerVehicleById("V1"));
        // Each of the four parts listens on its own account, so one vehicle adds four listeners.
        EXPECT_EQ(E::ClaimCarReward.Count(), listeners + 4);
    }
    // The parts must leave the event as they are destroyed, or the next reward would call into
    // states that no longer exist.
    EXPECT_EQ(E::ClaimCarReward.Count(), listeners);
}

// ---- part upgrades through the queue

TEST_F(ItemStates, PartUpgradeRaisesItsEventsAndRecordsTheNextPriceOnlyOncePaid) {
    const auto* dm = DataManager::Instance();
    SetWallet(1000, 0);
    auto& main = V1().MainWeapon;
    main.Cards = 5;
    // The price is read from the configuration before the upgrade, because main.Cost moves on to
    // the price of level 3 at once.
    const int32_t price = dm->GetMainWeaponLevelConfig("V1", 2)->cost.gold;
    ASSERT_TRUE(main.Upgrade());
    EXPECT_EQ(main.CurrentLevel(), 2);  // at once
    EXPECT_EQ(main.Config, dm->GetMainWeaponLevelConfig("V1", 2));
    EXPECT_EQ(main.Cost, dm->GetMainWeaponLevelConfig("V1", 3)->cost);
    // The new level is in the saved profile before it is paid, which is why a failed purchase has
    // to save again after undoing it.
    EXPECT_EQ(SavedV1Part("m").GetInt("q"), 2);
    EXPECT_EQ(vehicleUpdates, 0);  // nothing announced before the payment
    EXPECT_TRUE(upgrades.empty());
    EXPECT_TRUE(PartRecords().empty());

    RunQueue();
    EXPECT_EQ(Wallet().CurrentGold(), 1000 - price);
    EXPECT_EQ(vehicleUpdates, 1);
    EXPECT_EQ(upgrades, (std::vector<std::string>{"main-weapon 2"}));
    const auto records = PartRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].VehicleId, "V1");
    EXPECT_EQ(records[0].PartType, "m");
    EXPECT_EQ(records[0].Quality, 2);
    // the part record names the next level's price; the wallet's record the one paid
    const Cost next = dm->GetMainWeaponLevelConfig("V1", 3)->cost;
    // Unless the two prices differ, the checks below could not tell which one went into the
    // record.
    ASSERT_NE(next.price(), price);
    // The part record writes the currency as a letter, \"c\" for gold and \"g\" for gems.
    EXPECT_EQ(records[0].Resource, next.type() == ResourceType::gold ? "c" : "g");
    EXPECT_EQ(records[0].Amount, next.price());
    EXPECT_EQ(ItemRecords().back(), "22038 " + std::to_string(price));
}

// The weapons and the turret record the price of their next level, the armour the price paid,
// and the last upgrade (no next price) the price paid too.
TEST_F(ItemStates, EveryPartHasItsReasonLetterEventNameAndRecordedPrice) {
    // Enough gold for all the cases together, so none of them can stop at a shortfall.
    SetWallet(1000000, 0);
    struct Case {
        BaseData* part;
        int32_t fromLevel;
        const char* letter;
        const char* event;
        int32_t reason;
        bool recordsNext;
    };
    VehicleData& v = V1();
    // The main weapon comes twice: once from level 1, and once from the level below the top, where
    // no next price remains and the price paid is recorded instead. A null event means that the
    // event's text is not compared in that case.
    const Case cases[] = {{&v.MainWeapon, 1, "m", "main-weapon 2", 22038, true},
                          {&v.SideWeapon, 0, "s", "side-weapon 1", 22039, true},
                          {&v.Turret, 0, "t", "turret 1", 22040, true},
                          {&v.Armor, 1, "a", "armor 2", 22041, false},
                          {&v.MainWeapon, v.MainWeapon.MaxLevel - 1, "m", nullptr, 22038, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " from level " + std::to_string(c.fromLevel));
        c.part->QualityBreakdown(c.fromLevel);
        // QualityBreakdown changes the level and nothing else, so the price has to be loaded again
        // before the part can be upgraded from there.
        V1().LoadConfigs();
        ASSERT_TRUE(c.part->Cost);
        // Read before Upgrade, which replaces Cost with the next price or, at the top, with none.
        const int32_t paid = c.part->Cost->gold;
        ASSERT_GT(paid, 0);
        ASSERT_TRUE(c.part->Upgrade());
        RunQueue();
        if (c.event) {
            EXPECT_EQ(upgrades.back(), c.event);
        }
        EXPECT_EQ(PartRecords().back().PartType, c.letter);
        if (c.recordsNext) {
            ASSERT_TRUE(c.part->Cost);
            // Guards the next line: with equal prices it would pass for the wrong one as well.
            EXPECT_NE(c.part->Cost->price(), paid);
            EXPECT_EQ(PartRecords().back().Amount, c.part->Cost->price());
        } else {
            EXPECT_EQ(PartRecords().back().Amount, paid);
        }
        EXPECT_EQ(PartRecords().back().Resource, "c");
        EXPECT_EQ(ItemRecords().back(), std::to_string(c.reason) + " " + std::to_string(paid));
    }
    EXPECT_TRUE(V1().MainWeapon.isMaxedOut());
    EXPECT_FALSE(V1().MainWeapon.Cost);
    // a bought turret shows its price again from the configuration
    v.Turret.Cost = Cost(1, 1);
    // The turret stands at level 1 after its case above. ResetCost must replace the made-up price
    // with the configured one for that level.
    v.Turret.ResetCost();
    EXPECT_EQ(v.Turret.Cost, DataManager::Instance()->TurretUpgradeCost("V1", 1));
}

TEST_F(ItemStates, FailedPurchaseTakesTheUpgradeBackAndAnnouncesNothing) {
    const auto* dm = DataManager::Instance();
    auto& armor = V1().Armor;
    armor.Cards = 7;
    // Price, card need and configuration are noted before the upgrade, as these are what the undo
    // has to bring back.
    const int32_t price = armor.Cost->gold;
    const int32_t maxCards = armor.MaxCards;
    const auto config = armor.Config;
    SetWallet(price, 0);
    ASSERT_TRUE(armor.Upgrade());
    EXPECT_EQ(armor.CurrentLevel(), 2);
    // The cards are spent with the step itself, not with the payment.
    EXPECT_EQ(armor.Cards, 7 - maxCards);
    EXPECT_FALSE(armor.Upgrade());  // one step waits for its payment at a time
    EXPECT_EQ(armor.CurrentLevel(), 2);

    Wallet().Spend(ResourceType::gold, 1);  // the purchase can no longer be paid by its turn
    ZVActionManager::PlayerDataEvents::ClaimCarReward.Invoke(CaseRewardType::ArmorPart, "V1", 4);  // kept
    RunQueue();
    EXPECT_EQ(armor.CurrentLevel(), 1);
    // The undo gives back the cards spent and does not restore the old count, so the 4 cards that
    // came in between are kept: 7 - maxCards + 4 + maxCards = 11.
    EXPECT_EQ(armor.Cards, 7 + 4);
    EXPECT_EQ(armor.MaxCards, maxCards);
    EXPECT_EQ(armor.Cost, dm->GetVehicleArmorConfig("V1", 2)->cost);
    EXPECT_EQ(armor.Config, config);
    // The undo is saved as well; otherwise the next start would load level 2 without it having
    // been paid.
    EXPECT_EQ(SavedV1Part("a").GetInt("q"), 1);
    EXPECT_EQ(SavedV1Part("a").GetInt("c"), 11);
    // Just the one coin spent by the test is gone: a purchase that fails takes nothing from the
    // wallet.
    EXPECT_EQ(Wallet().CurrentGold(), price - 1);
    EXPECT_EQ(vehicleUpdates, 0);
    EXPECT_TRUE(upgrades.empty());
    EXPECT_TRUE(PartRecords().empty());

    // the next try goes through again
    Wallet().GrantFree(ResourceType::gold, 1);
    // The failed purchase must also have ended the wait for payment, or this upgrade would be
    // refused like the second one above.
    ASSERT_TRUE(armor.Upgrade());
    RunQueue();
    EXPECT_EQ(armor.CurrentLevel(), 2);
    EXPECT_EQ(PartRecords().size(), 1u);
}

TEST_F(ItemStates, FreeUpgradeAnnouncesAtOnceWithNothingQueued) {
    auto& main = V1().MainWeapon;
    // A price of zero in both currencies leaves nothing to pay. The upgrade then does not go
    // through the queue, and the events and the part record come before Upgrade returns.
    main.Cost = Cost(0, 0);
    SetWallet(0, 0);
    ASSERT_TRUE(main.Upgrade());
    EXPECT_TRUE(GameManager::TransactionManager()->ToProcess.empty());
    EXPECT_EQ(main.CurrentLevel(), 2);
    EXPECT_EQ(vehicleUpdates, 1);
    EXPECT_EQ(upgrades, (std::vector<std::string>{"main-weapon 2"}));
    ASSERT_EQ(PartRecords().size(), 1u);
    ASSERT_TRUE(main.Cost);
    EXPECT_EQ(PartRecords()[0].Amount, main.Cost->price());  // the next level's price
}

TEST_F(ItemStates, ReplacedStateIgnoresItsLatePurchase) {
    SetWallet(1000, 0);
    // This part stands apart from the profile and is owned by the test, so it can be destroyed
    // while its purchase is still waiting.
    auto part = std::make_unique<DataSchema::MainWeaponData>();
    part->LoadConfig("V1");
    ASSERT_TRUE(part->Upgrade());
    part.reset();  // the profile was loaded again meanwhile
    // The purchase finishes after its part is gone. It must notice that, log it and raise no
    // upgrade event, rather than touch the destroyed state.
    RunQueue();
    EXPECT_TRUE(upgrades.empty());
    EXPECT_TRUE(log_->Contains("after its item state was replaced"));
}

// ---- pickups

TEST_F(ItemStates, PickupLoadsByItsKindAndUpgradesWithItsReason) {
    const auto* dm = DataManager::Instance();
    // The index is the number in the id, so 6 finds \"P6\".
    PlayerPickupData* coins = PlayerData::GetPlayerPickupByIndex(6);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->id, "P6");
    EXPECT_EQ(coins->config->Type, PickupType::DoubleCoin);
    EXPECT_EQ(coins->shortName(), "2x Coins");
    EXPECT_EQ(coins->CurrentLevel(), 1);  // its first level is free
    EXPECT_EQ(coins->MaxLevel, dm->GetMaxPickupLevel(6));
    EXPECT_EQ(coins->MaxCards, dm->GetPickupConfig(6, 1)->maxCards);
    // Here the price is looked up by the level held, not by the one to be reached as with the
    // vehicle parts: level 1 asks for (6, 1).
    EXPECT_EQ(coins->Cost, dm->GetPickupUpgradeCost(6, 1));

    SetWallet(10000, 0);
    // Taken before the upgrade, since Cost then moves on to the price for leaving level 2.
    const int32_t price = coins->Cost->gold;
    ASSERT_TRUE(coins->Upgrade());
    EXPECT_EQ(coins->MaxCards, dm->GetPickupConfig(6, 2)->maxCards);
    EXPECT_EQ(coins->Cost, dm->GetPickupUpgradeCost(6, 2));
    RunQueue();
    EXPECT_EQ(ItemRecords().back(), "12050 " + std::to_string(price));
    EXPECT_EQ(upgrades, (std::vector<std::string>{"pickup 2"}));
    // Pickups share the vehicle's update event, so its listeners hear of their upgrades too.
    EXPECT_EQ(vehicleUpdates, 1);
    EXPECT_TRUE(PartRecords().empty());  // pickups have no part record

    using R = ResourceChangeReason;
    EXPECT_EQ(PlayerPickupData::UpgradeReason(PickupType::Boost), R::CoinsSinkBoostUpgrade);
    EXPECT_EQ(PlayerPickupData::UpgradeReason(PickupType::Magnet), R::CoinsSinkMagnetUpgrade);
    EXPECT_EQ(PlayerPickupData::UpgradeReason(PickupType::DoubleShot), R::CoinsSinkDoubleShotUpgrade);
    EXPECT_EQ(PlayerPickupData::UpgradeReason(PickupType::ScoreMod), R::CoinsSinkScoreModifierUpgrade);
    EXPECT_EQ(PlayerPickupData::UpgradeReason(PickupType::Repair), R::CoinsSinkRepairUpgrade);
    // A kind outside the enumeration is booked as a boost upgrade and does not fail.
    EXPECT_EQ(PlayerPickupData::UpgradeReason(static_cast<PickupType>(42)), R::CoinsSinkBoostUpgrade);
}

TEST_F(ItemStates, PickupWithoutConfigurationStaysUnloaded) {
    PlayerPickupData unknown;
    // An id without configuration does not throw: the error is logged, config stays null, the id
    // stands in for the name and an upgrade is refused.
    unknown.LoadConfig("P99");
    EXPECT_EQ(unknown.config, nullptr);
    EXPECT_EQ(unknown.shortName(), "P99");
    EXPECT_FALSE(unknown.Upgrade());
    EXPECT_TRUE(log_->ContainsError("no pickup with id P99"));
}

}  // namespace
}  // namespace zvtest
