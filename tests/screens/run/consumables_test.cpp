// The pre-run boosters panel of the game scene: shown only when unlocked and not onboarding,
// equipping that tests the wallet for everything equipped, payment when the run starts, and the
// panel gone (taps too) once the run has started.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "entities/game_constants.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "screens/run/consumable.h"
#include "screens/run/consumable_manager.h"
#include "screens/run/show_and_hide_text.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shop/in_game_shop.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using Managers::ConsumableManager;

constexpr int32_t kUnlockLevel = 6;  // the shipped player-level table's consumable unlock

// Each helper reads the live panel singleton, so Load must have built the scene before a test
// touches panel() or item(). Load itself runs in a fixed order: boot, level, scene, then enough
// steps for the tween to end.
class Consumables : public MenuFixture {
  protected:
    // The run set up at this level, the panel's tween done.
    void Load(int32_t level = kUnlockLevel, std::optional<OnboardStep> step = OnboardStep::SwipeMove) {
        // A failed ASSERT inside a helper returns from that helper alone; the wrapper makes Load
        // stop too, and each test wraps Load in the same way.
        ASSERT_NO_FATAL_FAILURE(Boot(step));
        ASSERT_NO_FATAL_FAILURE(SetLevel(level));
        ASSERT_NO_FATAL_FAILURE(LoadGameScene());
        Step(15);
        ASSERT_NE(panel(), nullptr);
        // item() indexes without a bounds check, so the count of three is settled here, before any
        // test asks for cards 0 to 2.
        ASSERT_EQ(panel()->consumables.size(), 3u);
    }
    static ConsumableManager* panel() { return ConsumableManager::Instance(); }
    static UI::Consumable* item(size_t i) { return panel()->consumables[i]; }
    static float Scale() { return panel()->transform().localScale.x; }
    static int32_t Gems() { return PlayerData::ResourceHandler().CurrentGems(); }
    // The match is on the whole event name, not on a part of it.
    static bool Logged(const std::string& step) {
        const std::vector<std::string> events = AnalyticsEvents::Instance()->FTUEEvents();
        return std::find(events.begin(), events.end(), step) != events.end();
    }
    // Steps until the queue is neither executing nor holding anything, then once more. The test
    // comes before each step, so an idle queue costs just the final one. The cap of 30 ends the
    // wait without a failure; a payment still pending then shows up in the caller's own
    // expectations.
    void PayConsumables() {
        Managers::TransactionManager* q = GameManager::TransactionManager();
        ASSERT_NE(q, nullptr);
        for (int i = 0; i < 30 && (q->IsExecuting || !q->ToProcess.empty()); ++i) Step();
        Step();
    }
};

struct ShowCase {
    const char* name;
    int32_t level;
    std::optional<OnboardStep> step;
    bool shown;
    // GoogleTest finds this through the argument's type and prints the row's name in a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter; the test base already comes in through Consumables,
// and TestWithParam would bring a second one.
class ConsumablesShow : public Consumables, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ConsumablesShow, PanelShowsOnlyWhenUnlockedAndNotOnboarding) {
    const ShowCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Load(c.level, c.step));
    EXPECT_FLOAT_EQ(Scale(), c.shown ? 1.0f : 0.0f);
    // The pitch event must follow the panel's visibility both ways: logged when it shows, absent
    // when it does not.
    EXPECT_EQ(Logged("pre_game_booster_pitch"), c.shown);
    if (!c.shown) return;
    EXPECT_TRUE(AnalyticsEvents::Instance()->isBoosterShownFirstTime());
    const auto& configs = DataManager::Instance()->GetConsumableConfigs();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Card i carries config i, so the cards keep the order of the configs.
        EXPECT_EQ(item(i)->templateConfig, configs[i]);
        EXPECT_EQ(item(i)->ConsumableName->text(), configs[i]->name);
        EXPECT_EQ(item(i)->cost->text(), std::to_string(configs[i]->cost.gem));
        EXPECT_TRUE(item(i)->buyButton->activeSelf());
        EXPECT_FALSE(item(i)->equippedMark->activeSelf());
        EXPECT_FALSE(item(i)->godRays->activeSelf());
    }
}

// The second and third rows each change one condition of the first: level 5 instead of 6, or no
// onboarding step given. A wrong result therefore points at one condition.
INSTANTIATE_TEST_SUITE_P(Table, ConsumablesShow,
                         ::testing::Values(ShowCase{"Unlocked", kUnlockLevel, OnboardStep::SwipeMove, true},
                                           ShowCase{"Locked", kUnlockLevel - 1, OnboardStep::SwipeMove,
                                                    false},
                                           ShowCase{"Onboarding", kUnlockLevel, std::nullopt, false}));

TEST_F(Consumables, EquippingTestsTheTotal) {
    ASSERT_NO_FATAL_FAILURE(Load());
    // The cards hold the same config objects that DataManager hands out, so this price is what a
    // reader on either side sees. Equal prices make the sums below easy to follow.
    for (size_t i = 0; i < 3; ++i) item(i)->templateConfig->cost.gem = 3;
    SetWallet(0, 5);
    UI::InGameShop* shop = UI::InGameShop::Instance();
    ASSERT_NE(shop, nullptr);

    Click(item(0)->gameObject());
    EXPECT_TRUE(item(0)->equipped);
    EXPECT_TRUE(item(0)->equippedMark->activeSelf());
    EXPECT_TRUE(item(0)->godRays->activeSelf());
    EXPECT_FALSE(item(0)->buyButton->activeSelf());
    EXPECT_EQ(item(0)->text->label->text(), item(0)->templateConfig->desc);
    EXPECT_FLOAT_EQ(AnalyticsEvents::pc, 0);  // taken by the economy event
    EXPECT_TRUE(Logged("optional_pre_game_booster_activated"));
    EXPECT_FALSE(shop->IsShopOpen);

    // The check counts what is already equipped: 6 gems wanted against 5 held leaves 1 short, the
    // figure in the alert. Card 1 alone would have fitted.
    Click(item(1)->gameObject());  // 3 + 3 of 5
    EXPECT_FALSE(item(1)->equipped);
    EXPECT_TRUE(item(1)->buyButton->activeSelf());
    EXPECT_TRUE(shop->IsShopOpen);
    EXPECT_EQ(shop->alertScript->Title->text(), "Insufficient Gems");
    EXPECT_EQ(shop->alertScript->Message->text(), "Requires 1 more gems");
    shop->alertScript->OkButtonOnTap();
    shop->BackButtonOnTap();

    // A second click takes the card out of the equipped list and frees its 3 gems, so card 1 now
    // needs 3 of 5 and is accepted.
    Click(item(0)->gameObject());  // off again
    EXPECT_FALSE(item(0)->equipped);
    EXPECT_TRUE(AppData::Instance()->equppiedConsumables.empty());
    Click(item(1)->gameObject());
    EXPECT_TRUE(item(1)->equipped);
    ASSERT_EQ(AppData::Instance()->equppiedConsumables.size(), 1u);
    EXPECT_EQ(AppData::Instance()->equppiedConsumables[0], item(1)->templateConfig);
    EXPECT_EQ(Gems(), 5);  // nothing paid before the run starts
}

TEST_F(Consumables, EquippedConsumablesArePaidWhenTheRunStarts) {
    using P = GameConstants::PowerUps;
    ASSERT_NO_FATAL_FAILURE(Load());
    uploads = KestrelSyncManager::Instance();
    ASSERT_NE(uploads, nullptr);
    // the shipped order: head start, powerup duration, double score
    ASSERT_EQ(item(0)->templateConfig->type, P::DashPowerup);
    ASSERT_EQ(item(2)->templateConfig->type, P::DoubleScorePowerup);
    const int32_t cost = item(0)->templateConfig->cost.gem + item(2)->templateConfig->cost.gem;
    // The surplus of 4 is what must remain, which shows that both cards were charged once and the
    // unequipped middle one not at all.
    SetWallet(0, cost + 4);
    Click(item(0)->gameObject());
    Click(item(2)->gameObject());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    ASSERT_NO_FATAL_FAILURE(PayConsumables());
    EXPECT_EQ(Gems(), 4);
    const std::vector<std::string> records = QueuedItemRecords();
    // Records are compared as whole strings, a number and then the card's gem cost, so a wrong
    // price fails as surely as a missing record.
    EXPECT_NE(std::find(records.begin(), records.end(),
                        "12027 " + std::to_string(item(0)->templateConfig->cost.gem)),
              records.end());
    EXPECT_NE(std::find(records.begin(), records.end(),
                        "12029 " + std::to_string(item(2)->templateConfig->cost.gem)),
              records.end());
    EXPECT_TRUE(avatar().ContainsPowerup(P::DashPowerup));
    EXPECT_TRUE(avatar().ContainsPowerup(P::DoubleScorePowerup));
}

TEST_F(Consumables, ARefusedPaymentActivatesNothing) {
    using P = GameConstants::PowerUps;
    ASSERT_NO_FATAL_FAILURE(Load());
    // Exactly the price: a wallet equal to the total is still enough to equip.
    SetWallet(0, item(2)->templateConfig->cost.gem);
    Click(item(2)->gameObject());
    ASSERT_TRUE(item(2)->equipped);
    // The click's check has already passed, so only the payment at the start can refuse now. The
    // powerup must depend on that payment, not on the card being equipped.
    SetWallet(0, 0);  // spent elsewhere before the run starts
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    ASSERT_NO_FATAL_FAILURE(PayConsumables());
    EXPECT_FALSE(avatar().ContainsPowerup(P::DoubleScorePowerup));
    EXPECT_EQ(Gems(), 0);
}

TEST_F(Consumables, StartHidesThePanelAndStopsTaps) {
    ASSERT_NO_FATAL_FAILURE(Load());
    SetWallet(0, 100);
    TapAt(item(0)->gameObject());  // a touch before the start equips
    ASSERT_TRUE(item(0)->equipped);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    EXPECT_FALSE(AnalyticsEvents::Instance()->isBoosterShownFirstTime());
    // within the scale-out a touch on an item equips nothing
    TapAt(item(1)->gameObject());
    EXPECT_FALSE(item(1)->equipped);
    // The one entry left is card 0, equipped before the start; starting the run does not add the
    // card tapped late.
    EXPECT_EQ(AppData::Instance()->equppiedConsumables.size(), 1u);
    Step(15);
    EXPECT_FLOAT_EQ(Scale(), 0);
}

TEST_F(Consumables, ThePanelIsCaptured) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Load());
    SetWallet(0, 100);
    shot.Attach(*engine_);
    Click(item(1)->gameObject());
    // The click changes the card, and these frames draw the change before the picture is saved and
    // its pixels are read.
    Step(2);
    ASSERT_TRUE(shot.Save("consumables"));
    // the equipped item shows its tick where the others show their price
    const engine::Vector3 tick = item(1)->equippedMark->transform().position();
    const ScreenCapture::Rgb p = shot.Pixel({tick.x, tick.y});
    const engine::Vector3 price = item(0)->buyButton->transform().position();
    // Sampled 50 to the left of the price button's centre, on a card that is not equipped.
    const ScreenCapture::Rgb q = shot.Pixel({price.x - 50, price.y});
    // One differing channel is enough. The two cards are compared with each other in the same
    // frame, so no stored reference picture is needed.
    EXPECT_TRUE(p.r != q.r || p.g != q.g || p.b != q.b);
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
