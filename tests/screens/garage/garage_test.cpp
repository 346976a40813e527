// The garage: the carousel built once and centred on the current car a tenth of a second after
// its first start, the arrows and neighbour cars at the ends (and a finger's tap on an arrow), a
// centred car made current only when owned, and buying a car once, under its currency's reason,
// even when scrolled meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/transform.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"
#include "screens/garage/card_script.h"
#include "screens/garage/store_vehicle_script.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using UI::UpgradesMenuScript;

// The helpers split opening the garage into stages so that a test can stop at the one it needs.
// Boot loads the menu and starts recording purchases, Show stops on the first frame with a filled
// carousel, and Open also waits until the first centring is over. The tests that watch or steer
// that centring call Boot and Show themselves; the others start from Open. The helpers reach the
// garage through hud(), so none of them works before Boot.
class Garage : public MenuFixture {
  protected:
    void Boot() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
        // Ids are kept in the order they are raised, repeats included, so a test can tell one
        // purchase from two.
        ZVActionManager::PlayerDataEvents::PurchaseCar.Add(
            this, "t", [this](const std::string& id) { purchased.push_back(id); });
    }
    // Shows the garage and steps until its carousel is built.
    void Show() {
        hud()->ShowView(ViewState::UpgradesMenu, false);
        // Stepping stops on the first frame that fills the list, which leaves the centring delay
        // still running for the tests that measure it. The limit of 60 steps turns a carousel that
        // is never built into a failed size check instead of an endless loop.
        for (int i = 0; i < 60 && garage()->UpgradesVehicles.empty(); ++i) Step();
        // A failed ASSERT returns only from this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE: without that they would go on to index an empty list.
        ASSERT_EQ(garage()->UpgradesVehicles.size(), 5u);
    }
    void Open() {
        ASSERT_NO_FATAL_FAILURE(Boot());
        ASSERT_NO_FATAL_FAILURE(Show());
        // Twice the tenth of a second that the first centring takes, so a test begins with the
        // current car in the middle.
        StepSeconds(0.2);
        StepUntilIdle();
    }
    // Goes straight to the carousel without the arrows, and lets half a second pass so that the
    // move is over before anything is read.
    void Centre(int index) {
        garage()->CenterVehicle(index);
        StepSeconds(0.5);
    }
    static UpgradesMenuScript* garage() {
        return dynamic_cast<UpgradesMenuScript*>(hud()->UpgradesContainer);
    }
    static std::string Centred() {
        // Before the first centring there is no centred object; the empty name lets a test check
        // for that without handling null.
        const engine::GameObject* c = garage()->UpgradesCenterOnChild->centeredObject();
        return c ? c->name() : "";
    }
    // An object under a hidden parent counts as hidden, and so does a null one.
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    // True only when the arrow and the neighbour's picture both show; one of them hidden is enough
    // for false.
    static bool LeftShown() {
        return Shown(garage()->UpgradesLeftArrow) && Shown(garage()->LeftCar->gameObject());
    }
    static bool RightShown() {
        return Shown(garage()->UpgradesRightArrow) && Shown(garage()->RightCar->gameObject());
    }
    // The tap only queues the purchase. It is paid in RunQueue, so a test can tap again or scroll
    // away in between.
    static void Buy() { Click(garage()->VehiclePurchaseButton); }

    std::vector<std::string> purchased;
};

TEST_F(Garage, TheCarouselIsBuiltOnceAndCentresTheCurrentCarATenthAfterItsStart) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(Show());
    UpgradesMenuScript* g = garage();
    const char* names[] = {"Vehicle_V1", "Vehicle_V2", "Vehicle_V3", "Vehicle_V4", "Vehicle_V5"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g->UpgradesVehicles[i]->gameObject()->name(), names[i]);
        // Read before any car is centred, so all five are expected at the same scale.
        EXPECT_FLOAT_EQ(g->UpgradesVehicles[i]->gameObject()->transform().localScale.x, 0.75f);
        EXPECT_NE(g->UpgradesVehicles[i]->VehicleAvatar->config, nullptr);  // its body is drawn
    }
    // Show returned on the frame that built the carousel, so the delay has barely begun. Nothing
    // may be centred here or 0.05 s later; at 0.05 + 0.07 = 0.12 s the tenth of a second has
    // passed.
    EXPECT_EQ(Centred(), "");
    StepSeconds(0.05);
    EXPECT_EQ(Centred(), "");
    StepSeconds(0.07);
    EXPECT_EQ(Centred(), "Vehicle_V1");
    EXPECT_EQ(g->Name->text(), "VIPER");
    const auto& v1 = *PlayerData::GetPlayerVehicleById("V1");
    EXPECT_EQ(g->HP->text(), std::to_string(static_cast<int>(v1.Armor.Config->hitPoints)));
    EXPECT_EQ(g->MainWeaponCard->Icon->spriteName, "MainWeapon_V1");
    // Addresses are compared: the card must refer to the profile's own armour, not to a copy that
    // would miss later upgrades.
    EXPECT_EQ(g->ArmorCard->Entity, &v1.Armor);
    EXPECT_FALSE(Shown(g->LockPanel));

    // leaving and coming back builds nothing more
    hud()->BackButtonOnTap();
    StepUntilIdle();
    hud()->ShowView(ViewState::UpgradesMenu, false);
    StepSeconds(0.3);
    // The list and the grid are counted separately, since a second build could add to either one.
    EXPECT_EQ(g->UpgradesVehicles.size(), 5u);
    EXPECT_EQ(g->UpgradesGrid->gameObject()->childCount(), 5);
}

TEST_F(Garage, TheNewCarTutorialsRevealIndexIsCentredOnce) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // Set before the garage is shown, because the first centring is what uses it. The index counts
    // from 0, so 2 is Vehicle_V3, and it must be back at -1 afterwards so that it is used only
    // once.
    garage()->RevealIndex = 2;
    ASSERT_NO_FATAL_FAILURE(Show());
    StepSeconds(0.2);
    EXPECT_EQ(Centred(), "Vehicle_V3");
    EXPECT_EQ(garage()->RevealIndex, -1);
    EXPECT_EQ(PlayerData::CurrentVehicleId(), "V1");  // a locked car is not made current
}

TEST_F(Garage, TheArrowsAndNeighbourCarsStopAtTheEnds) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Row {
        int index;
        bool left, right;
        const char* leftCar;
        const char* rightCar;
    };
    // The first car, the middle one and the last. Index 2 is V3, so its neighbours are V2 on the
    // left and V4 on the right; index 0 has none on the left and index 4 none on the right.
    const Row rows[] = {{0, false, true, "", "CarSelection_V2"},
                        {2, true, true, "CarSelection_V2", "CarSelection_V4"},
                        {4, true, false, "CarSelection_V4", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        Centre(r.index);
        EXPECT_EQ(garage()->CurrentIndex(), r.index);
        EXPECT_EQ(LeftShown(), r.left);
        EXPECT_EQ(RightShown(), r.right);
        // The picture is compared only on a side that has a neighbour, so the empty names in the
        // rows are never used.
        if (r.left) {
            EXPECT_EQ(garage()->LeftCar->spriteName, r.leftCar);
        }
        if (r.right) {
            EXPECT_EQ(garage()->RightCar->spriteName, r.rightCar);
        }
    }
    // past the last car the right arrow does nothing; the left one goes back one
    garage()->UpgradesRightArrowOnTap(nullptr);
    StepSeconds(0.5);
    // The handler was called directly because the arrow is hidden at index 4; even so, the index
    // may not run past the end.
    EXPECT_EQ(garage()->CurrentIndex(), 4);
    Click(garage()->UpgradesLeftArrow);
    StepSeconds(0.5);
    EXPECT_EQ(Centred(), "Vehicle_V4");
    Centre(0);
    garage()->UpgradesLeftArrowOnTap(nullptr);
    StepSeconds(0.5);
    EXPECT_EQ(garage()->CurrentIndex(), 0);
}

TEST_F(Garage, ACentredCarBecomesCurrentOnlyWhenOwned) {
    ASSERT_NO_FATAL_FAILURE(Open());
    UpgradesMenuScript* g = garage();
    // locked: it says when it unlocks, and the current car stays
    ForgetSave();
    // Index 1 is V2, still locked at the starting level. The save mark was cleared just before, so
    // Saved() below speaks of this move alone.
    Centre(1);
    EXPECT_EQ(PlayerData::CurrentVehicleId(), "V1");
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(Shown(g->LockPanel));
    EXPECT_TRUE(Shown(g->UnlockLevel->gameObject()));
    EXPECT_EQ(g->UnlockLevel->text(), "UNLOCKS AT LEVEL 5");
    // The description stands at -20 while the car is locked, and at 60 once it is for sale and the
    // price button shows.
    EXPECT_FLOAT_EQ(g->VehicleDescription->transform().localPosition.y, -20);
    EXPECT_FALSE(Shown(g->VehiclePurchaseButton));
    EXPECT_FALSE(g->TurretCard->isOwned);

    // owned: current at once, and saved
    SetLevel(11);
    // Raising the event makes V3 owned without a payment. It has to come before the centring,
    // which makes a car current only if it is owned by then.
    ZVActionManager::PlayerDataEvents::PurchaseCar.Invoke("V3");
    Centre(2);
    EXPECT_EQ(PlayerData::CurrentVehicleId(), "V3");
    EXPECT_TRUE(Saved());
    EXPECT_FALSE(Shown(g->LockPanel));
    EXPECT_EQ(g->Name->text(), "BLAST CAR");
}

// The panel of a car not owned stands under the car, which stays in sight: locked or for sale.
TEST_F(Garage, TheLockPanelLeavesTheCarInSight) {
    ASSERT_NO_FATAL_FAILURE(Open());
    UpgradesMenuScript* g = garage();
    struct Box {
        float x0, y0, x1, y1;
    };
    // Corners 0 and 2 lie opposite each other, so they span the whole widget; min and max put them
    // in order whichever way round they come.
    auto boxOf = [](const engine::Widget* w) {
        const auto c = w->worldCorners();
        return Box{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                   std::max(c[0].y, c[2].y)};
    };
    // V2 unlocks at level 5, so the same car is seen first with its unlock text and then with its
    // price.
    for (const int32_t level : {1, 5}) {
        SCOPED_TRACE(level == 1 ? "locked" : "for sale");
        SetLevel(level);
        Centre(1);
        ASSERT_TRUE(Shown(g->LockPanel));
        const engine::GameObject* car = g->UpgradesVehicles.at(1)->gameObject();
        int parts = 0;
        for (const engine::UITexture* t : car->GetComponentsInChildren<engine::UITexture>()) {
            // A texture that is hidden or has no picture shows the player nothing, so it is
            // neither compared nor counted.
            if (!t->isVisible() || t->texturePath.empty()) continue;
            ++parts;
            const Box c = boxOf(t);
            for (const engine::Widget* w : g->LockPanel->GetComponentsInChildren<engine::Widget>()) {
                if (!w->isVisible()) continue;
                const Box p = boxOf(w);
                // Two boxes overlap only if they do so on both axes. The comparisons are strict,
                // so a panel whose top edge just touches the car's lower edge passes.
                EXPECT_FALSE(p.x0 < c.x1 && c.x0 < p.x1 && p.y0 < c.y1 && c.y0 < p.y1)
                    << w->gameObject()->name() << " over the car's " << t->gameObject()->name();
            }
        }
        // With no visible part the loop would compare nothing and pass, so at least one is
        // required.
        EXPECT_GT(parts, 0) << "the car is drawn";
    }
}

TEST_F(Garage, BuyingACarBooksTheCarReasonOnceWhateverItsCurrencyAndMakesItCurrent) {
    struct Row {
        const char* id;
        int index;
        int32_t level;
        const char* icon;
        int32_t price;
        int32_t reason;
        const char* name;
    };
    // One car priced in coins and one in gems, each at a level that puts it up for sale; the
    // reason is the same for both currencies.
    const Row rows[] = {{"V2", 1, 5, "Icon_Coin", 6000, 12035, "Hornet"},
                        {"V4", 3, 17, "Icon_Gems", 150, 12035, "Striker"}};
    ASSERT_NO_FATAL_FAILURE(Open());
    UpgradesMenuScript* g = garage();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        SetLevel(r.level);
        SetWallet(100000, 1000);
        // Emptied for each row, so the whole list can be compared with the one id.
        purchased.clear();
        Centre(r.index);
        ASSERT_TRUE(Shown(g->VehiclePurchaseButton));
        EXPECT_FALSE(Shown(g->UnlockLevel->gameObject()));
        EXPECT_FLOAT_EQ(g->VehicleDescription->transform().localPosition.y, 60);
        EXPECT_EQ(g->VehiclePurchaseButtonPrice->text(), std::to_string(r.price));
        EXPECT_EQ(g->VehiclePurchaseButtonIcon->spriteName, r.icon);

        Buy();
        Buy();  // a second tap while it is paid
        // Both taps came before the queue ran, so a second entry would mean paying twice.
        EXPECT_EQ(queue->ToProcess.size(), 1u);
        RunQueue();
        int booked = 0;
        // Reason and amount must match together; each match adds 1 and other records add nothing.
        for (const Record& rec : ItemRecords()) booked += rec == Record{r.reason, r.price};
        EXPECT_EQ(booked, 1);
        EXPECT_EQ(purchased, std::vector<std::string>{r.id});
        EXPECT_TRUE(PlayerData::IsVehicleOwned(r.id));
        EXPECT_EQ(PlayerData::CurrentVehicleId(), r.id);
        EXPECT_TRUE(g->vehicleGlowFX->isPlaying());
        ASSERT_TRUE(Dialog());
        EXPECT_EQ(Dialog()->title, "Awesome");
        EXPECT_EQ(Dialog()->message, std::string("Your purchase of ") + r.name + " was successful!");
        EXPECT_FALSE(Shown(g->LockPanel));
        // The dialog is answered so that the next row does not find it still open.
        ASSERT_TRUE(AnswerDialog(true));
    }
}

TEST_F(Garage, AShortWalletNamesTheCurrencyAndQueuesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Level 5 puts V2 up for sale, so the only thing missing is money: 10 gold against a price of
    // 6000.
    SetLevel(5);
    SetWallet(10, 0);
    Centre(1);
    Buy();
    EXPECT_TRUE(queue->ToProcess.empty());
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->title, "Insufficient gold");
    EXPECT_EQ(Dialog()->message, "You do not have sufficient gold to make this purchase");
    EXPECT_FALSE(PlayerData::IsVehicleOwned("V2"));
}

TEST_F(Garage, ScrolledWhileThePurchaseRunsTheBoughtCarIsTheOneBooked) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // High enough for both V2 and V3 to be for sale, so that either one could be bought by
    // mistake.
    SetLevel(11);
    SetWallet(100000, 0);
    Centre(1);
    Buy();
    Centre(2);  // the player moves on before the payment runs
    RunQueue();
    EXPECT_EQ(purchased, std::vector<std::string>{"V2"});
    EXPECT_TRUE(PlayerData::IsVehicleOwned("V2"));
    EXPECT_FALSE(PlayerData::IsVehicleOwned("V3"));
    // Only V2's price has gone, leaving 94000; the car centred at the time of payment costs
    // nothing.
    EXPECT_EQ(Wallet().CurrentGold(), 100000 - 6000);
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->message, "Your purchase of Hornet was successful!");
    // the centred car is shown again: still for sale
    EXPECT_EQ(garage()->Name->text(), "BLAST CAR");
    // V3 was not bought, so the end of V2's purchase must leave its button in place.
    EXPECT_TRUE(Shown(garage()->VehiclePurchaseButton));
}

// The arrows stand over the ends of the carousel's drag area: a finger's tap on one steps the
// carousel, from the first car on.
TEST_F(Garage, TappingAnArrowCentresTheNeighbourCar) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(garage()->CurrentIndex(), 0);
    // Three taps go from index 0 to 3, which is Vehicle_V4, and the left arrow then returns to 2.
    // Each move gets its half second before the next tap.
    for (int i = 0; i < 3; ++i) {
        TapAt(garage()->UpgradesRightArrow);
        StepSeconds(0.5);
        EXPECT_EQ(garage()->CurrentIndex(), i + 1);
    }
    EXPECT_EQ(Centred(), "Vehicle_V4");
    TapAt(garage()->UpgradesLeftArrow);
    StepSeconds(0.5);
    EXPECT_EQ(garage()->CurrentIndex(), 2);
    EXPECT_EQ(Centred(), "Vehicle_V3");
}

}  // namespace
}  // namespace zvtest
