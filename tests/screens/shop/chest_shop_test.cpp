// The shop's chest section: the shipped offers, the free chest's period with its one video claim,
// paid chests drawn only once their price is taken, the spend reason of each price, and a finger's
// tap on a buy button inside the shop's scrolling list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "config/chest_records.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/html_color.h"
#include "platform/clock.h"
#include "platform/services/services.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/transaction_manager.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/chest_shop_item.h"
#include "screens/shop/chests_shop_script.h"
#include "screens/shop/shop_script.h"
#include "support/fake_ads.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using UI::ChestShopItem;

class ChestShop : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ads = std::make_shared<RecordingRewardedVideoService>();
        platform::Services::SetAds(ads);
    }
    void Open() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        platform::Clock::SetFixed(1000);
        hud()->OpenChestsShop();
        StepUntilIdle();
        StepSeconds(0.2);
        ASSERT_NE(shop(), nullptr);
        queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
        ASSERT_TRUE(queue->ToProcess.empty());
    }
    static UI::ChestsShopScript* shop() {
        return hud()->Shop->ChestsShop->GetComponent<UI::ChestsShopScript>();
    }
    static ChestShopItem* item(int slot) {
        ChestShopItem* items[] = {shop()->ChestItem1, shop()->ChestItem2, shop()->ChestItem3,
                                  shop()->ChestItem4};
        return items[slot - 1];
    }
    static GameManager& game() { return *GameManager::Instance(); }
    static bool PanelShown() { return hud()->rewardScript->gameObject()->activeSelf(); }
    static void ClosePanel() { hud()->rewardScript->gameObject()->SetActive(false); }
    static size_t Unclaimed() { return PlayerData::unclaimedRewards().size(); }
    static bool Grey(const ChestShopItem* i) {
        return i->BuyButtonBG->color == engine::Color(0.4f, 0.4f, 0.4f, 1);
    }

    std::shared_ptr<RecordingRewardedVideoService> ads;
};

TEST_F(ChestShop, TheShippedOffersFillTheFourSlots) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Slot {
        const char* name;
        const char* price;
        const char* product;
    };
    const Slot slots[] = {{"Free", "FREE", ""},
                          {"Heroic", "30", "heroic_chest"},
                          {"Epic", "90", "epic_chest"},
                          {"Legendary", "250", "legendary_chest"}};
    for (int i = 1; i <= 4; ++i) {
        const Slot& want = slots[i - 1];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(item(i)->Name->text(), want.name);
        EXPECT_EQ(item(i)->Price->text(), want.price);
        if (*want.product) {
            ASSERT_NE(item(i)->Product, nullptr);
            EXPECT_EQ(item(i)->Product->Id, want.product);
            EXPECT_EQ(item(i)->Product->Cost, item(i)->Chest->Cost);
        } else {
            EXPECT_TRUE(item(i)->IsFree());
        }
    }
}

TEST_F(ChestShop, TheFreeChestWaitsItsPeriodWithOneVideoClaimBetween) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ChestShopItem* free = item(1);
    ASSERT_TRUE(free->IsFree());
    EXPECT_FALSE(free->Timer->gameObject()->activeSelf());  // claimable

    Click(free->BuyButton);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(game().FreeChestClaimTimestamp(), 1000);
    EXPECT_EQ(game().FreeChestClaimTimeRemainingInSeconds(), 14400);
    EXPECT_EQ(game().FreeChestFreeVideoCount(), 1);
    RunQueue();
    const size_t drawn = Unclaimed();
    EXPECT_GE(drawn, 1u);
    ClosePanel();
    StepSeconds(1.1);
    ASSERT_TRUE(free->Timer->gameObject()->activeSelf());
    EXPECT_EQ(free->Timer->text(), "4H");
    EXPECT_TRUE(free->PriceIcon->gameObject()->activeSelf());  // the video mark
    EXPECT_EQ(free->Price->transform().localPosition.x, ChestShopItem::kVideoMarkPriceX);
    EXPECT_FALSE(Grey(free));

    // the video claim: nothing until the video has answered, and one claim however often tapped
    Click(free->BuyButton);
    Click(free->BuyButton);
    EXPECT_TRUE(free->IsPending());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 1u);
    StepFrames(3);
    EXPECT_FALSE(free->IsPending());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(game().FreeChestFreeVideoCount(), 0);
    RunQueue();
    EXPECT_EQ(Unclaimed(), drawn + 1);
    ClosePanel();
    EXPECT_TRUE(Grey(free));
    EXPECT_FALSE(free->PriceIcon->gameObject()->activeSelf());

    // grey: a tap does nothing
    Click(free->BuyButton);
    StepFrames(3);
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 1u);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(game().FreeChestClaimTimestamp(), 1000);

    platform::Clock::SetFixed(15400);
    StepSeconds(1.1);
    EXPECT_EQ(game().FreeChestClaimTimeRemainingInSeconds(), 0);
    EXPECT_FALSE(free->Timer->gameObject()->activeSelf());
    EXPECT_FALSE(Grey(free));
}

TEST_F(ChestShop, AVideoWithoutRewardClaimsNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ChestShopItem* free = item(1);
    Click(free->BuyButton);
    RunQueue();
    ClosePanel();
    const size_t drawn = Unclaimed();
    ads->script = RecordingRewardedVideoService::Script::CloseOnly;
    Click(free->BuyButton);
    StepFrames(3);
    RunQueue();
    EXPECT_FALSE(free->IsPending());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Unclaimed(), drawn);
    EXPECT_EQ(game().FreeChestFreeVideoCount(), 1);  // still there for a video that rewards
}

TEST_F(ChestShop, APaidChestIsDrawnOnlyOnceItsPriceIsTaken) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ChestShopItem* heroic = item(2);
    const size_t before = Unclaimed();

    // short of gems: the dialog, nothing queued
    SetWallet(0, 10);
    Click(heroic->BuyButton);
    EXPECT_TRUE(hud()->AlertPopup->gameObject()->activeSelf());
    EXPECT_EQ(hud()->AlertPopup->Title->text(), "Insufficient Gems");
    EXPECT_EQ(hud()->AlertPopup->Message->text(), "Get more gems?");
    EXPECT_TRUE(queue->ToProcess.empty());
    hud()->AlertPopup->gameObject()->SetActive(false);

    // enough: one purchase for a double tap, no draw before it has run
    SetWallet(0, 100);
    Click(heroic->BuyButton);
    Click(heroic->BuyButton);
    EXPECT_EQ(queue->ToProcess.size(), 1u);
    EXPECT_FALSE(PanelShown());
    RunQueue();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Wallet().CurrentGems(), 70);
    EXPECT_EQ(Unclaimed(), before + 1);
    ClosePanel();

    // the gems gone before the purchase runs: refused, nothing drawn, the offer usable again
    Click(heroic->BuyButton);
    SetWallet(0, 0);
    RunQueue();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Unclaimed(), before + 1);
    EXPECT_FALSE(heroic->IsPending());
}

// Gems are booked by chest kind; a chest priced in anything else under the one epic-chest reason.
TEST_F(ChestShop, EachPriceIsBookedUnderItsChestsReason) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        int slot;
        ResourceType cost;
        int32_t reason;
    };
    const Case cases[] = {{2, ResourceType::gem, 12016},  {3, ResourceType::gem, 12017},
                          {4, ResourceType::gem, 12018},  {2, ResourceType::gold, 12017},
                          {3, ResourceType::gold, 12017}, {4, ResourceType::gold, 12017}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reason));
        ChestShopItem* offer = item(c.slot);
        offer->Chest->CostType = c.cost;  // the same offer priced in gold
        offer->Product->CostType = c.cost;
        SetWallet(1000, 1000);
        const size_t before = ItemRecords().size();
        Click(offer->BuyButton);
        RunQueue();
        ClosePanel();
        // the price's own record, among those this purchase added (the reward's follow it)
        const std::vector<Record> records = ItemRecords();
        ASSERT_GT(records.size(), before);
        const Record paid{c.reason, offer->Chest->Cost};
        EXPECT_EQ(std::count(records.begin() + static_cast<std::ptrdiff_t>(before), records.end(), paid), 1);
        const int32_t spent =
            1000 - (c.cost == ResourceType::gem ? Wallet().CurrentGems() : Wallet().CurrentGold());
        EXPECT_EQ(spent, offer->Chest->Cost);
    }
}

TEST_F(ChestShop, FewerOffersThanSlotsHideTheSlotsLeftOver) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    auto& offers = DataManager::Instance()->StoreChests;
    ASSERT_EQ(offers.size(), 4u);
    offers.pop_back();
    hud()->OpenChestsShop();
    StepUntilIdle();
    EXPECT_TRUE(item(3)->gameObject()->activeSelf());
    EXPECT_EQ(item(3)->Name->text(), "Epic");
    EXPECT_FALSE(item(4)->gameObject()->activeSelf());
}

// Headless screenshot of the section after a free claim: the timer under the free chest.
TEST_F(ChestShop, ScreenshotShowsTheFreeChestsTimer) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Open());
    shot.Attach(*engine_);
    Click(item(1)->BuyButton);
    RunQueue();
    ClosePanel();
    StepSeconds(1.1);
    Step();
    ASSERT_TRUE(shot.Save("chest_shop_timer"));
    const engine::Label* timer = item(1)->Timer;
    ASSERT_TRUE(timer->gameObject()->activeInHierarchy());
    // the timer's glyphs: near-white pixels inside its box on the frame's dark paint
    const engine::Vector3 c = timer->transform().position();
    bool glyphs = false;
    for (int dx = -40; dx <= 40 && !glyphs; ++dx)
        for (int dy = -8; dy <= 8 && !glyphs; ++dy) {
            const ScreenCapture::Rgb p = shot.Pixel({c.x + dx, c.y + dy});
            glyphs = p.r > 220 && p.g > 220 && p.b > 220;
        }
    EXPECT_TRUE(glyphs);
    // the buy buttons' paint: green while a video claim is left
    const engine::Vector3 b = item(2)->BuyButton->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({b.x + 86, b.y - 24}), *ParseHtmlColor("#3DD72D"), 12);
    shot.Detach();
}

// A finger's tap on a paid chest's buy button: with too few gems the shop says so and offers more.
TEST_F(ChestShop, TappingAPaidChestShortOfGemsAnswersInsufficientGems) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Wallet().CurrentGems(), 5);
    ChestShopItem* heroic = nullptr;
    for (int slot = 1; slot <= 4; ++slot)
        if (item(slot)->Chest && item(slot)->Chest->Type == ChestType::heroic) heroic = item(slot);
    ASSERT_NE(heroic, nullptr);
    ASSERT_GT(heroic->Chest->Cost, 5);
    TapAt(heroic->BuyButton);
    StepSeconds(0.5);
    AlertPopupScript* alert = hud()->AlertPopup;
    ASSERT_TRUE(alert->gameObject()->activeInHierarchy()) << "the tap opened no dialog";
    EXPECT_EQ(alert->Title->text(), "Insufficient Gems");
    EXPECT_TRUE(queue->ToProcess.empty());
    EXPECT_EQ(Unclaimed(), 0u);
}

}  // namespace
}  // namespace zvtest
