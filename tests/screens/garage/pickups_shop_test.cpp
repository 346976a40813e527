// The pickups view: six cards filled from the pickups' records and states, and the information
// popup a card's info button opens with the pickup's texts, closed by its button.
#include <gtest/gtest.h>

#include <string>

#include "config/data_manager.h"
#include "config/pickup_data.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"
#include "screens/garage/pickup_item_script.h"
#include "screens/garage/pickups_shop_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using UI::PickupItemScript;

// Open shows the view with all the records in place. The test of a missing record boots by hand
// instead, because it must change the records before the view is shown.
class PickupsShop : public MenuFixture {
  protected:
    void Open() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        hud()->ShowView(ViewState::PickupsShop, false);
        StepSeconds(0.2);
        StepUntilIdle();
        // view() is null when the container is of another type, and the tests use it unchecked
        // after this.
        ASSERT_NE(view(), nullptr);
    }
    static UI::PickupsShopScript* view() {
        return dynamic_cast<UI::PickupsShopScript*>(hud()->PickupsShopContainer);
    }
    static bool PopupShown() { return view()->PickupInfoPopup->activeInHierarchy(); }
};

TEST_F(PickupsShop, SixCardsShowTheirPickupsAndTheInfoPopupTellsWhatOneDoes) {
    ASSERT_NO_FATAL_FAILURE(Open());
    UI::PickupsShopScript* v = view();
    // Each card is paired with the type it must show, so two cards filled the wrong way round
    // would fail.
    const std::pair<PickupType, PickupItemScript*> cards[] = {
        {PickupType::Boost, v->Boost},           {PickupType::Magnet, v->Magnet},
        {PickupType::DoubleShot, v->DoubleShot}, {PickupType::ScoreMod, v->ScoreMod},
        {PickupType::Repair, v->Repair},         {PickupType::DoubleCoin, v->DoubleCoin},
    };
    for (const auto& [type, card] : cards) {
        SCOPED_TRACE(static_cast<int>(type));
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->gameObject()->activeInHierarchy());
        ASSERT_NE(card->Pickup, nullptr);
        EXPECT_EQ(card->Pickup->Type, type);
        // The same object is expected, not an equal one: the card works on the profile's own
        // pickup state.
        EXPECT_EQ(card->Entity, PlayerData::GetPlayerpickupData(type));
        EXPECT_EQ(card->Icon->spriteName, card->Pickup->Icon);
        EXPECT_TRUE(card->isOwned);
    }
    EXPECT_FALSE(PopupShown());

    Click(v->Magnet->InfoButton);
    ASSERT_TRUE(PopupShown());
    // The icon, description and tip are compared with the record itself, so rewording them there
    // does not break the test; the title is written out in capitals, as the popup shows it.
    const PickupData& magnet = *DataManager::Instance()->GetAllPickupData().Find(PickupType::Magnet);
    EXPECT_EQ(v->InfoTitle->text(), "MAGNET");
    EXPECT_EQ(v->InfoIcon->spriteName, magnet.Icon);
    EXPECT_EQ(v->InfoDescription->text(), magnet.Description);
    EXPECT_EQ(v->InfoTip->text(), magnet.Tip);

    // The popup is still open from the first card, so its texts must change without a close in
    // between.
    Click(v->Repair->InfoButton);  // another card's info replaces the texts
    EXPECT_EQ(v->InfoTitle->text(), "REPAIR KIT");

    Click(v->InfoCloseButton);
    EXPECT_FALSE(PopupShown());
}

TEST_F(PickupsShop, APickupWithoutItsRecordHidesItsCard) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    // Switched on before the view is filled, since the message about the missing record is looked
    // for in the log.
    Utils::IsLogEnabled = true;
    // The records are handed out as const; the cast lets the test remove one from the very
    // dictionary the view reads.
    auto& pickups = const_cast<PickupDictionary&>(DataManager::Instance()->GetAllPickupData());
    // A full copy, taken before the clear: it supplies the five records put back below and
    // restores all six at the end.
    PickupDictionary kept = pickups;
    pickups.clear();
    // Every type but DoubleCoin goes back in.
    for (PickupType t : {PickupType::Boost, PickupType::Magnet, PickupType::DoubleShot, PickupType::ScoreMod,
                         PickupType::Repair})
        pickups.Add(t, kept.Find(t));
    hud()->ShowView(ViewState::PickupsShop, false);
    StepSeconds(0.2);
    StepUntilIdle();
    // activeSelf shows that the card itself was turned off, while Boost's activeInHierarchy shows
    // that the view around it is open.
    EXPECT_FALSE(view()->DoubleCoin->gameObject()->activeSelf());
    EXPECT_TRUE(view()->Boost->gameObject()->activeInHierarchy());
    EXPECT_TRUE(log_->Contains("no pickup record for DoubleCoin"));
    // The dictionary belongs to the DataManager instance, not to this test, so it is put back
    // whole.
    pickups = kept;
}

}  // namespace
}  // namespace zvtest
