// The drones garage: the right side's lock, centring a drone equips and saves it, the arrows at
// the ends of a list, the drone chest bought only once paid, and what a won drone does to the
// lists; the garage's screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/garage/card_script.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/garage/drones_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/store_drone_script.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using DataSchema::DroneData;
using UI::DronesMenuScript;

// The fixture builds a known profile before the menu scene loads, opens the drones view on it and
// keeps the transaction queue for the purchase tests. Centred and Entries turn the view's state
// into plain strings, so that the tests can compare whole lists, while taps, claim events and the
// queue drive the changes. The profile is shared static state, which is why Open resets every
// drone and not just those it hands out.
class DronesMenu : public MenuFixture {
  protected:
    static int32_t RightLevel() {
        return DataManager::Instance()->playerLevelConfig->DRONE_RIGHT_UNLOCK_LEVEL;
    }

    // Owned: D1 and D3 on the left (D3 equipped), D2 and D4 on the right (D4 equipped) unless
    // noRight; the others not owned.
    void Open(bool rightUnlocked = true, bool noRight = false) {
        // Only boots here: the drones, level and wallet have to be in place before LoadScene, so
        // that the menu is built from them.
        ASSERT_NO_FATAL_FAILURE(Boot());
        // Exactly the unlock level or one below it, so the tests sit on both sides of the limit.
        SetLevel(rightUnlocked ? RightLevel() : RightLevel() - 1);
        // Rarity 0 stands for a drone that is not owned. Clearing all of them first keeps drones
        // of the starting profile out of the lists.
        for (const auto& d : PlayerData::AllPlayerDrones()) {
            d->rarity = 0;
            d->Tier = 1;
            d->Stars = 0;
        }
        for (const char* id : {"D1", "D3"}) Own(id, 1);
        if (!noRight)
            for (const char* id : {"D2", "D4"}) Own(id, 1);
        // The second drone of each side is equipped, so centring on the equipped drone can be told
        // from simply starting at the first entry.
        PlayerData::SetCurrentLeftDroneId("D3");
        PlayerData::SetCurrentRightDroneId(noRight ? "" : "D4");
        SetWallet(1000, 1000);
        engine::SceneManager::LoadScene("MainMenuScene");
        Step(2);
        ASSERT_NE(hud(), nullptr);
        StepUntilIdle();
        hud()->ShowView(ViewState::DronesMenu, false);
        StepUntilIdle();
        StepSeconds(0.5);  // the lists fill 0.1 s after the start, then spring to their drones
        // The list is an optional that stays unset until it is filled. Checking it here stops a
        // test before it reads a view that is not ready.
        ASSERT_TRUE(view()->LeftDrones.has_value());
        queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
    }
    // Writes the fields directly instead of going through a claim, so the card limits have to be
    // refreshed by hand, after the tier and stars are set.
    static void Own(const std::string& id, int32_t stars) {
        DroneData& d = *PlayerData::GetPlayerDroneById(id);
        d.rarity = 1;
        d.Tier = 1;
        d.Stars = stars;
        d.UpdateMaxCards();
    }
    // The HUD holds the container under a more general type. The cast is unchecked and relies on
    // the menu scene being loaded.
    static DronesMenuScript* view() { return static_cast<DronesMenuScript*>(hud()->DronesContainer); }
    // Gives an empty string when nothing is centred or the entry has no drone, so a comparison
    // fails with a readable message instead of a crash. Any side other than "left" means the right
    // one.
    static std::string Centred(const std::string& side) {
        const UI::StoreDroneScript* s = side == "left" ? view()->CurrentLeftDrone : view()->CurrentRightDrone;
        return s && s->Drone ? s->Drone->Id() : "";
    }
    // Lists each entry as object name and drone id, for example "Drone_left_1:D3", in list order.
    // An unset list also comes out empty, so a test that cares about the difference has to look at
    // the optional itself.
    static std::vector<std::string> Entries(const std::string& side) {
        std::vector<std::string> out;
        const auto& list = side == "left" ? view()->LeftDrones : view()->RightDrones;
        for (engine::GameObject* go : list.value_or(std::vector<engine::GameObject*>{}))
            out.push_back(go->name() + ":" + go->GetComponent<UI::StoreDroneScript>()->Drone->Id());
        return out;
    }
    static bool PanelShown() { return hud()->rewardScript->gameObject()->activeSelf(); }
};

TEST_F(DronesMenu, BelowTheRightMountsLevelTheRightSideIsHiddenAndNamesTheLevel) {
    ASSERT_NO_FATAL_FAILURE(Open(false));
    EXPECT_EQ(view()->RightSlotLockedMessage->text(),
              "RIGHT DRONE SLOT UNLOCKS AT LEVEL " + std::to_string(RightLevel()));
    EXPECT_TRUE(view()->RightSlotLockedMessage->gameObject()->activeInHierarchy()) << "the message's frame is hidden";
    // Without this an empty set of locked objects would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(view()->RightDroneLockedObjects.empty());
    for (engine::GameObject* go : view()->RightDroneLockedObjects)
        EXPECT_FALSE(go->activeSelf()) << go->name();
}

TEST_F(DronesMenu, TheCarIsDrawnWithItsPartsAndFollowsTheGaragesChoice) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NE(view()->VehicleAvatar, nullptr);
    EXPECT_EQ(view()->VehicleAvatar->config, PlayerData::CurrentVehicle()->Config);
    // another car chosen in the garage shows when the view opens again
    std::string other;
    // Compares configs and not ids, because two cars with the same config could not be told apart
    // on the avatar. If several differ, the last one found is used.
    for (const auto& [id, v] : PlayerData::AllPlayerVehicles())
        if (v->Config != PlayerData::CurrentVehicle()->Config) other = id;
    ASSERT_FALSE(other.empty());
    // The car changes while another view is up, so the avatar can only be right if opening the
    // drones view reads the current car again.
    hud()->ShowView(ViewState::MainMenu, false);
    StepUntilIdle();
    PlayerData::SetCurrentVehicleId(other);
    hud()->ShowView(ViewState::DronesMenu, false);
    StepUntilIdle();
    EXPECT_EQ(view()->VehicleAvatar->config, PlayerData::GetPlayerVehicleById(other)->Config);
}

TEST_F(DronesMenu, ListsShowTheOwnedDronesOfEachSideCentredOnTheEquippedOne) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(view()->RightSlotLockedMessage->text(), "");
    EXPECT_FALSE(view()->RightSlotLockedMessage->gameObject()->activeInHierarchy()) << "an empty frame is shown";
    for (engine::GameObject* go : view()->RightDroneLockedObjects)
        EXPECT_TRUE(go->activeSelf()) << go->name();
    // The number in the name is the place in the list and not the drone's own number: D3 is the
    // second owned drone on the left and gets 1.
    EXPECT_EQ(Entries("left"), (std::vector<std::string>{"Drone_left_0:D1", "Drone_left_1:D3"}));
    EXPECT_EQ(Entries("right"), (std::vector<std::string>{"Drone_right_0:D2", "Drone_right_1:D4"}));
    EXPECT_EQ(Centred("left"), "D3");
    EXPECT_EQ(Centred("right"), "D4");
    EXPECT_EQ(view()->LeftDroneCard->Name->text(), "LANCER");
    EXPECT_EQ(view()->RightDroneCard->Name->text(), "PRISM");
    EXPECT_EQ(view()->LeftDroneCard->Icon->spriteName, "drone_d3");
    EXPECT_TRUE(view()->LeftDroneInfoButton->activeSelf());
    EXPECT_EQ(view()->DroneChestCostLabel->text(), "150");
    // the entries draw the drone's halves of its side
    const auto* body = view()->CurrentLeftDrone;
    // Rarity 1 and the left side give the suffix left_01. The entry is drawn from halves, so the
    // single Body stays hidden.
    EXPECT_EQ(body->BodyLeft->texturePath, "resources/Drones/D3/Body_left_01");
    EXPECT_FALSE(body->Body->gameObject()->activeSelf());
}

TEST_F(DronesMenu, CentringADroneEquipsAndSavesItAndTheArrowsStopAtTheEnds) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Tap {
        const char* side;
        bool up;
        const char* centred;  // afterwards
        const char* equipped;
        const char* card;
    };
    // The rows build on each other. The left side starts at D3, goes up to D1, stays there on the
    // second tap, comes back down to D3 and stays again; the right side starts at D4. Reordering
    // the rows changes what each of them should expect.
    const Tap taps[] = {
        {"left", true, "D1", "D1", "SPARROW"},  {"left", true, "D1", "D1", "SPARROW"},  // first: stays
        {"left", false, "D3", "D3", "LANCER"},  {"left", false, "D3", "D3", "LANCER"},  // last: stays
        {"right", true, "D2", "D2", "KESTREL"},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(std::string(t.side) + (t.up ? " up to " : " down to ") + t.centred);
        const bool left = std::string(t.side) == "left";
        // Clears the record of earlier saves, so that Saved below answers for this tap alone.
        ForgetSave();
        const std::string before = Centred(t.side);
        Click(left ? (t.up ? view()->LeftDroneUpArrow : view()->LeftDroneDownArrow)
                   : (t.up ? view()->RightDroneUpArrow : view()->RightDroneDownArrow));
        // The list needs time to move to its new drone before the centre, the profile and the card
        // are read.
        StepSeconds(0.5);
        EXPECT_EQ(Centred(t.side), t.centred);
        EXPECT_EQ(left ? PlayerData::CurrentLeftDroneId() : PlayerData::CurrentRightDroneId(), t.equipped);
        EXPECT_EQ((left ? view()->LeftDroneCard : view()->RightDroneCard)->Name->text(), t.card);
        // A save is expected exactly when the centre moved: the first row goes from D3 to D1 and
        // saves, the second starts and ends at D1 and does not.
        EXPECT_EQ(Saved(), before != t.centred);  // an idle arrow saves nothing
    }
}

TEST_F(DronesMenu, AReplacedProfileFeedsTheListsAndCardsFromItsOwnDrones) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<std::string> before = Entries("left");
    SetLevel(PlayerData::CurrentPlayerLevel());  // the profile is read anew: every drone state is new
    EXPECT_EQ(Entries("left"), before);
    // Compares the objects and not the ids. An entry still holding the drone of the replaced
    // profile would show the same id and pass the list check above.
    EXPECT_EQ(view()->CurrentLeftDrone->Drone, PlayerData::GetPlayerDroneById(Centred("left")));
    EXPECT_EQ(view()->LeftDroneCard->Entity, view()->CurrentLeftDrone->Drone);
    // No check follows the click; the test passes here when the upgrade and the half second after
    // it run through on the replaced drones.
    Click(view()->LeftDroneCard->UpgradeButton);  // acts on the new state
    StepSeconds(0.5);
}

TEST_F(DronesMenu, TheInfoPopupShowsTheCentredDrone) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(view()->LeftDroneInfoButton);
    ASSERT_TRUE(view()->InfoPopup->activeSelf());
    EXPECT_EQ(view()->InfoTitle->text(), "LANCER");
    EXPECT_EQ(view()->InfoDescription->text(),
              PlayerData::GetPlayerDroneById("D3")->Description().value_or(""));
    // The popup has a drone display of its own, so its body is checked apart from the one in the
    // list.
    EXPECT_EQ(view()->InfoDrone->BodyLeft->texturePath, "resources/Drones/D3/Body_left_01");
    EXPECT_FALSE(view()->LeftDroneCard->upgradeReady());
    view()->InfoPopupCloseOnTap();
    EXPECT_FALSE(view()->InfoPopup->activeSelf());
}

// The info button sits in the corner of the list's window; a finger on it opens the popup, not
// the list under it.
TEST_F(DronesMenu, AFingerOnTheInfoButtonOverTheListOpensThePopup) {
    ASSERT_NO_FATAL_FAILURE(Open());
    StepSeconds(0.5);
    TapAt(view()->LeftDroneInfoButton);
    EXPECT_TRUE(view()->InfoPopup->activeSelf());
}

TEST_F(DronesMenu, ADroneChestShortOfGemsOffersTheShopAndQueuesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // One gem short of the chest's price of 150, with plenty of the other currency, so only the
    // gems can be what stops the purchase.
    SetWallet(1000, 149);
    const size_t unclaimed = PlayerData::unclaimedRewards().size();
    view()->DroneChestBuyButtonOnTap();
    StepSeconds(0.4);
    const auto dialog = Dialog();
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->title, "Insufficient Gems");
    EXPECT_EQ(dialog->message, "Get more gems?");
    EXPECT_EQ(dialog->ok, "Yes");
    EXPECT_EQ(dialog->cancel, "No");
    // Checked while the dialog is still open: the shortage is noticed before anything reaches the
    // queue, and not by a payment that fails later.
    EXPECT_TRUE(queue->ToProcess.empty());
    ASSERT_TRUE(AnswerDialog(false));
    // Declining leaves the number of unclaimed rewards as it was, so no chest was drawn along the
    // way.
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), unclaimed);
    EXPECT_FALSE(PanelShown());
}

TEST_F(DronesMenu, ADroneChestIsDrawnOnceAndOnlyAfterItsPayment) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const size_t unclaimed = PlayerData::unclaimedRewards().size();
    view()->DroneChestBuyButtonOnTap();
    // The first tap sets the pending flag and queues the payment. The second finds it pending and
    // adds nothing, which is why the queue holds one entry and not two.
    view()->DroneChestBuyButtonOnTap();  // while the payment waits
    EXPECT_TRUE(view()->purchasePending());
    EXPECT_EQ(queue->ToProcess.size(), 1u);
    EXPECT_FALSE(PanelShown());
    // The reward is not drawn yet. If it were, a payment that never completes would still leave
    // the player with a drone.
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), unclaimed);
    // Processes the waiting payment. Only after this do the flag clear, the panel open and the won
    // drone's id appear.
    RunQueue();
    EXPECT_FALSE(view()->purchasePending());
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(view()->droneRewardId.empty());
    EXPECT_EQ(hud()->rewardScript->Type, ChestType::drone);
    EXPECT_EQ(hud()->rewardScript->ChestSource, GachaChestSource::Purchase);
    int booked = 0;
    // Adds one for each matching record, so a purchase booked twice would show as 2 and fail as
    // clearly as a missing one.
    for (const Record& r : ItemRecords()) booked += r.first == 12019;
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(Wallet().CurrentGems(), 1000 - 150);

    // the panel's callback is the purchase's alone (it saves nothing) until the view is enabled again
    ForgetSave();
    hud()->rewardScript->OnClaimFinished();
    EXPECT_FALSE(Saved());
    hud()->rewardScript->gameObject()->SetActive(false);
    // Switched off and on again because the view is already active: enabling it anew is what puts
    // its usual callback back on the reward panel.
    view()->gameObject()->SetActive(false);
    view()->gameObject()->SetActive(true);
    hud()->rewardScript->OnClaimFinished();
    EXPECT_TRUE(Saved());  // the view re-applies its centred drones
}

TEST_F(DronesMenu, AWonDroneJoinsItsListEvolvesOrLeavesTheListsAlone) {
    ASSERT_NO_FATAL_FAILURE(Open());
    using Events = ZVActionManager::PlayerDataEvents;
    // a new drone: at the end of its list, not centred
    view()->droneRewardId = "D5";
    // Raises the claim event directly, without a chest or payment. The reward id is set just
    // before, the way a purchase leaves it, and the view empties it once the drone is handled.
    Events::ClaimFullDroneReward.Invoke(CaseRewardType::FullDrone, "D5", 1);
    StepSeconds(0.3);
    EXPECT_EQ(Entries("left"),
              (std::vector<std::string>{"Drone_left_0:D1", "Drone_left_1:D3", "Drone_left_2:D5"}));
    // A new drone does not push aside the equipped one as long as its side already has drones.
    EXPECT_EQ(Centred("left"), "D3");
    EXPECT_TRUE(view()->droneRewardId.empty());
    EXPECT_FALSE(view()->evoContainer->gameObject()->activeSelf());

    // cards of a drone: no list changes
    view()->droneRewardId = "D7";
    Events::ClaimDronePartReward.Invoke(CaseRewardType::DroneLPart, "D7", 3);
    StepSeconds(0.3);
    EXPECT_EQ(Entries("left").size(), 3u);

    // an owned drone: it evolves and the evolution screen plays it
    view()->droneRewardId = "D1";
    Events::ClaimFullDroneReward.Invoke(CaseRewardType::FullDrone, "D1", 1);
    // The evolution is finished by running the queue, so the rarity and the evolution screen are
    // read only afterwards.
    RunQueue();
    EXPECT_EQ(PlayerData::GetPlayerDroneById("D1")->Rarity(), 2);
    // Evolving changes the existing entry: D1 goes from rarity 1 to 2 and the list stays at three.
    EXPECT_EQ(Entries("left").size(), 3u);
    ASSERT_TRUE(view()->evoContainer->gameObject()->activeSelf());
    EXPECT_EQ(view()->evoContainer->evoDroneName->text(), "SPARROW II");
    EXPECT_TRUE(view()->droneRewardId.empty());
}

TEST_F(DronesMenu, ASidesFirstWonDroneIsCentredAndGetsItsInfoButton) {
    // The slot is unlocked but no right drone is owned, so the empty side comes from the missing
    // drones and not from the level.
    ASSERT_NO_FATAL_FAILURE(Open(true, true));
    EXPECT_TRUE(Entries("right").empty());
    EXPECT_FALSE(view()->RightDroneInfoButton->activeSelf());
    view()->droneRewardId = "D6";
    ZVActionManager::PlayerDataEvents::ClaimFullDroneReward.Invoke(CaseRewardType::FullDrone, "D6", 1);
    StepSeconds(0.5);
    EXPECT_EQ(Entries("right"), (std::vector<std::string>{"Drone_right_0:D6"}));
    EXPECT_EQ(Centred("right"), "D6");
    // Unlike a drone won into a filled list, the first one is equipped as well, since centring a
    // drone equips it.
    EXPECT_EQ(PlayerData::CurrentRightDroneId(), "D6");
    EXPECT_TRUE(view()->RightDroneInfoButton->activeSelf());
}

// No drone of either side: no card stands in for one (no placeholder, no "0/0", no price-less
// button); each side says where a drone comes from instead.
TEST_F(DronesMenu, WithoutDronesTheGarageShowsNoEmptyCardsButWhereADroneComesFrom) {
    // Sets the profile up itself, because Open always hands out two left drones.
    ASSERT_NO_FATAL_FAILURE(Boot());
    SetLevel(RightLevel());
    for (const auto& d : PlayerData::AllPlayerDrones()) d->rarity = 0;
    PlayerData::SetCurrentLeftDroneId("");
    PlayerData::SetCurrentRightDroneId("");
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    StepUntilIdle();
    hud()->ShowView(ViewState::DronesMenu, false);
    StepUntilIdle();
    StepSeconds(0.5);
    // The lists have to be filled and empty. An unset list would only mean that the view had not
    // got that far yet.
    ASSERT_TRUE(view()->LeftDrones.has_value() && view()->LeftDrones->empty());
    ASSERT_TRUE(view()->RightDrones.has_value() && view()->RightDrones->empty());
    EXPECT_FALSE(view()->LeftDroneCard->gameObject()->activeInHierarchy());
    EXPECT_FALSE(view()->RightDroneCard->gameObject()->activeInHierarchy());
    for (engine::GameObject* note : {view()->LeftDroneEmpty, view()->RightDroneEmpty}) {
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->activeInHierarchy());
        const auto* text = note->GetComponentInChildren<engine::Label>();
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->text().empty());
    }
    // The search also goes through labels of hidden objects, so only those visible in the
    // hierarchy are held to the rule.
    for (const engine::Label* l : view()->gameObject()->GetComponentsInChildren<engine::Label>())
        if (l->gameObject()->activeInHierarchy()) {
            EXPECT_NE(l->text(), "0/0") << l->gameObject()->name();
        }

    // the first drone won shows its card again
    view()->droneRewardId = "D1";
    ZVActionManager::PlayerDataEvents::ClaimFullDroneReward.Invoke(CaseRewardType::FullDrone, "D1", 1);
    StepSeconds(0.5);
    EXPECT_TRUE(view()->LeftDroneCard->gameObject()->activeInHierarchy());
    EXPECT_FALSE(view()->LeftDroneEmpty->activeInHierarchy());
    // The sides are independent: winning a left drone must not bring back the empty card on the
    // right.
    EXPECT_FALSE(view()->RightDroneCard->gameObject()->activeInHierarchy());
}

// The list shows one drone at a time, inside its frame: nothing of the next entries is drawn
// over the frame's rim or its header band.
TEST_F(DronesMenu, OnlyTheCentredDroneOfAListIsDrawnAndInsideItsFrame) {
    ASSERT_NO_FATAL_FAILURE(Open());
    StepSeconds(0.5);
    struct Box {
        float x0, y0, x1, y1;
    };
    // Gives the upright box around an item's corners, cut down to its clip rectangle. An item
    // wholly outside its clip comes out inverted: corners from x 300 to 400 with a clip from 100
    // to 250 give x0 300 and x1 250, which the loop below takes as not drawn.
    auto boxOf = [](const engine::DrawItem& it) {
        Box b{it.corners[0].x, it.corners[0].y, it.corners[0].x, it.corners[0].y};
        for (const auto& c : it.corners) {
            b.x0 = std::min(b.x0, c.x);
            b.x1 = std::max(b.x1, c.x);
            b.y0 = std::min(b.y0, c.y);
            b.y1 = std::max(b.y1, c.y);
        }
        if (it.clipped) {
            b.x0 = std::max(b.x0, it.clip.x);
            b.y0 = std::max(b.y0, it.clip.y);
            b.x1 = std::min(b.x1, it.clip.x + it.clip.width);
            b.y1 = std::min(b.y1, it.clip.y + it.clip.height);
        }
        return b;
    };
    const auto& items = engine::BuildDrawList();
    for (const char* side : {"left", "right"}) {
        SCOPED_TRACE(side);
        const bool left = std::string(side) == "left";
        const engine::Grid* g = left ? view()->LeftDroneGrid : view()->RightDroneGrid;
        const engine::GameObject* centred =
            (left ? view()->CurrentLeftDrone : view()->CurrentRightDrone)->gameObject();
        // The frame is drawn by the object two levels above the grid. The lookup depends on this
        // nesting, and a changed layout makes the check for a frame below fail.
        const engine::GameObject* slot = g->gameObject()->parent()->parent();
        std::optional<Box> frame;
        for (const engine::DrawItem& it : items)
            if (it.widget && it.widget->gameObject() == slot) frame = boxOf(it);
        ASSERT_TRUE(frame.has_value());
        int drawn = 0;
        for (const engine::DrawItem& it : items) {
            if (!it.widget) continue;
            const engine::GameObject* entry = nullptr;
            // Climbs from the widget towards the root and picks the ancestor directly under the
            // grid, which is the list entry it belongs to. Widgets outside the grid find none and
            // are skipped.
            for (const engine::GameObject* o = it.widget->gameObject(); o && o->parent(); o = o->parent())
                if (o->parent() == g->gameObject()) entry = o;
            if (!entry) continue;
            const Box b = boxOf(it);
            if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;  // clipped away
            // Reports each widget of a wrong entry without ending the test; the next line then
            // keeps such widgets out of the frame check and the count.
            EXPECT_EQ(entry, centred) << entry->name() << " shows in the window";
            if (entry != centred) continue;
            ++drawn;
            // The box is already clipped, so this tests what is visible. An entry may be larger
            // than the frame as long as its clip keeps it inside.
            EXPECT_TRUE(b.x0 >= frame->x0 && b.x1 <= frame->x1 && b.y0 >= frame->y0 && b.y1 <= frame->y1);
        }
        // If nothing of the centred drone were drawn, the checks in the loop would never run and
        // the test would pass on an empty window.
        EXPECT_GT(drawn, 0) << "the centred drone is drawn";
    }
}

TEST_F(DronesMenu, Screenshot) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Open());
    shot.Attach(*engine_);
    StepSeconds(0.5);
    ASSERT_TRUE(shot.Save("drones_garage"));
    // the left list's frame under its entries, and the centred drone's body in it
    const engine::Vector3 slot = view()->LeftDroneInfoButton->transform().parent()->position();
    // A point beside the drone, where only the frame's dark fill of 28, 29, 38 should show, with a
    // tolerance of 10.
    ScreenCapture::ExpectColor(shot.Pixel({slot.x - 60, slot.y - 160}),
                               engine::Color(0x1c / 255.f, 0x1d / 255.f, 0x26 / 255.f, 1), 10);
    const engine::Vector3 body = view()->CurrentLeftDrone->BodyLeft->transform().position();
    const ScreenCapture::Rgb p = shot.Pixel({body.x - 12, body.y});
    // The frame's fill lies under all three limits (28 under 40, 29 under 40, 38 under 50), so a
    // pixel that dark means the drone's half is not there. One brighter channel is enough to pass.
    EXPECT_FALSE(p.r < 40 && p.g < 40 && p.b < 50) << "the drone's half is drawn";
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
