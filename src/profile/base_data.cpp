/*
 * Converts between a saved quality number and tier and stars, and carries out paid upgrades for
 * the item classes built on it. UpgradeStep asks ChargeFor what the wallet must pay, raises the
 * level, saves, and hands the charge to QueuePurchase. The outcome comes back through a callback
 * wrapped by WhileAlive, which either confirms the upgrade or puts the old level back. Between
 * those two moments pendingPurchase_ is set and blocks a further raise.
 */
#include "profile/base_data.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "config/store_records.h"
#include "engine/log.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/shell/hud_manager.h"

namespace DataSchema {

namespace {

// "Yes" takes the player to the shop section of the missing currency.
void ShowInsufficientFunds(bool gold) {
    HUDManager* hud = HUDManager::Instance();
    if (!hud) {
        engine::Debug::Log(std::string("BaseData: not enough ") + (gold ? "coins" : "gems") +
                           " and no menu to say so");
        return;
    }
    // The HUD is looked up again when the player answers, because the one that showed the dialog
    // may be gone by then.
    auto openShop = [gold](bool yes) {
        HUDManager* shop = HUDManager::Instance();
        if (!yes || !shop) return;
        if (gold)
            shop->OpenCoinsShop();
        else
            shop->OpenGemsShop();
    };
    if (gold)
        hud->ShowConfirmDialog("Insufficient Coins", "Get more coins?", "Yes", "No", openShop);
    else
        hud->ShowConfirmDialog("Insufficient Gems", "Get more gems?", "Yes", "No", openShop);
}

}  // namespace

int32_t BaseData::Quality() const { return std::max(CurrentLevel(), 0); }

// Inverse of CurrentLevel for 0 to 15: 5 gives tier 1 with 5 stars, 12 gives tier 3 with 2 stars,
// and (3 - 1) * 5 + 2 is 12 again. Only the upper bound is checked here; FromJSON limits the lower
// one.
void BaseData::QualityBreakdown(int32_t quality) {
    if (quality > MaxQuality) throw std::runtime_error("Invalid Quality Value");
    if (quality <= 5) {
        Tier = 1;
        Stars = quality;
    } else if (quality <= 10) {
        Tier = 2;
        Stars = quality - 5;
    } else {
        Tier = 3;
        Stars = quality - 10;
    }
}

float BaseData::Progress() const {
    // Tested first so that an item at its top level shows a full bar whatever its cards. Below
    // that the ratio is not clamped: 30 cards against a need of 20 gives 1.5, and negative cards
    // give a negative value.
    if (CurrentLevel() >= MaxLevel) return 1.0f;
    // an item that asks for no cards yet (not owned) shows an empty bar
    if (MaxCards == 0) return 0.0f;
    return static_cast<float>(Cards) / static_cast<float>(MaxCards);
}

bool BaseData::HasCurrencyToUpgrade() const {
    return Cost && PlayerData::ResourceHandler().CanSpend(*Cost);
}

void BaseData::ToJSON(platform::JSONNode& store) const {
    store.Set("c", Cards);
    store.Set("q", Quality());
}

void BaseData::FromJSON(const SavedFields& store) {
    // The load limits the number to MaxQuality first, so a damaged save does not reach the
    // exception in QualityBreakdown.
    QualityBreakdown(store.Int("q", 0, 0, MaxQuality));
    Cards = store.Int("c", 0);  // may be below 0 after an upgrade
}

// The form without a reason has no spend reason to book, so an item class must override it before
// it can be called.
bool BaseData::Upgrade() { throw std::runtime_error("BaseData: Upgrade should not be called without parameter"); }

// With no afterRaise, MaxCards and Cost still hold the previous level's values after the raise.
bool BaseData::Upgrade(ResourceChangeReason reason) { return UpgradeStep(reason, {}, {}, {}); }

// An empty result means refused, while a charge of type none means free, so callers test the
// optional before free(). Gold is checked first, and a shortfall there returns before gems are
// looked at, so at most one dialog appears. A price of 100 gold and 5 gems needs both in the
// wallet but yields a charge of 5 gems.
std::optional<BaseData::Charge> BaseData::ChargeFor(const DataStructures::Cost& price) {
    const PlayerResourceHandler& wallet = PlayerData::ResourceHandler();
    Charge charge;
    if (price.gold > 0) {
        if (!wallet.CanSpend(ResourceType::gold, price.gold, false)) {
            ShowInsufficientFunds(true);
            return std::nullopt;
        }
        charge = Charge{ResourceType::gold, price.gold};
    }
    if (price.gem > 0) {
        if (!wallet.CanSpend(ResourceType::gem, price.gem, false)) {
            ShowInsufficientFunds(false);
            return std::nullopt;
        }
        // a price in both currencies needs both and is charged in gems only
        charge = Charge{ResourceType::gem, price.gem};
    }
    return charge;
}

std::function<void(bool)> BaseData::WhileAlive(std::function<void(bool)> callback) const {
    // alive_ is owned by this object alone, so the weak pointer expires with it. The wrapped
    // callbacks hold a raw `this`, which is why the test has to come before the call.
    return [alive = std::weak_ptr<bool>(alive_), callback = std::move(callback)](bool ok) {
        if (alive.expired()) {
            engine::Debug::Log("BaseData: a purchase finished after its item state was replaced");
            return;
        }
        if (callback) callback(ok);
    };
}

bool BaseData::QueuePurchase(const Charge& charge, ResourceChangeReason reason, std::function<void(bool)> finished) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogError("BaseData: no transaction queue for a purchase");
        return false;
    }
    auto purchase = std::make_shared<Transactions::PurchaseItemTransaction>(
        Models::IAPProductPrototype::MakeProduct(charge.amount, charge.type), WhileAlive(std::move(finished)));
    purchase->ResourceSpendReason = reason;
    queue->QueueTransaction(std::move(purchase));
    return true;
}

// Each refusal comes before the first field changes, so false means the item is untouched. True
// means the level has risen, not that it has been paid for.
bool BaseData::UpgradeStep(ResourceChangeReason reason, const std::function<void()>& afterRaise,
                           std::function<void(const Charge&)> onPaid, std::function<void()> restore) {
    if (CurrentLevel() >= MaxLevel || !Cost) return false;
    if (pendingPurchase_) {
        // the undo of a failed purchase restores one step; a second raise would stack on it
        engine::Debug::Log("BaseData: an upgrade still waits for its payment");
        return false;
    }
    const std::optional<Charge> charge = ChargeFor(*Cost);
    if (!charge) return false;
    // Checked before the raise because the result of QueuePurchase is not examined below: without
    // a queue no callback would come, and pendingPurchase_ would stay set.
    if (!charge->free() && !GameManager::TransactionManager()) {
        engine::Debug::LogError("BaseData: no transaction queue to pay an upgrade");
        return false;
    }

    // the level rises now; the purchase runs in a later frame
    const int32_t oldTier = Tier, oldStars = Stars, takenCards = MaxCards, oldMaxCards = MaxCards;
    // Copied now because afterRaise may replace Cost and MaxCards with the new level's values.
    const std::optional<DataStructures::Cost> oldCost = Cost;
    Stars += 1;
    Cards -= takenCards;
    // From tier 1 with 5 stars, the sixth star becomes tier 2 with 1 star, so the level goes from
    // 5 to 6.
    if (Stars > MaxStars) {
        Tier += 1;
        Stars = 1;
    }
    // Runs after tier and stars have settled, since it looks up values by the new level, and
    // before the save.
    if (afterRaise) afterRaise();
    PlayerData::Save();

    if (charge->free()) {
        if (onPaid) onPaid(*charge);
        return true;
    }
    const int32_t raisedQuality = Quality();
    pendingPurchase_ = true;
    QueuePurchase(*charge, reason, [this, charge = *charge, onPaid = std::move(onPaid), restore = std::move(restore),
                                    oldTier, oldStars, takenCards, oldMaxCards, oldCost, raisedQuality](bool ok) {
        pendingPurchase_ = false;
        if (ok) {
            if (onPaid) onPaid(charge);
            return;
        }
        // The undo is valid only for the exact level this step produced; writing the old tier and
        // stars over a later change would lose that change.
        if (Quality() != raisedQuality) {
            // something else (an evolution) moved the item meanwhile; its state wins
            engine::Debug::LogWarning("BaseData: an upgrade was not paid, but the item changed since; kept");
            return;
        }
        engine::Debug::Log("BaseData: an upgrade was not paid; the item goes back to its level");
        Tier = oldTier;
        Stars = oldStars;
        // Added back, not overwritten. With 20 cards and a need of 15, the raise leaves 5; 3
        // claimed while waiting make 8, and the undo gives 23.
        Cards += takenCards;  // cards claimed in the meantime stay
        MaxCards = oldMaxCards;
        Cost = oldCost;
        if (restore) restore();
        PlayerData::Save();
    });
    return true;
}

}  // namespace DataSchema
