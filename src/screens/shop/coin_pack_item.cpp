/*
 * Shows one store product as a pack and pays for it through the transaction queue. Set fills the
 * labels, a tap checks the wallet, and Purchase works out the amount and the booking reasons from
 * the product's first reward before queueing. The queue's callback brings the outcome to
 * OnPaymentAnswer, which shows the alert and sends the events. pending_ spans the time from
 * queueing to the answer and blocks a second payment.
 */
#include "screens/shop/coin_pack_item.h"

#include <memory>
#include <string>
#include <utility>

#include "analytics/analytics_events.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "platform/numbers.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/resource_change_reason.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {
void SetText(engine::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

void CoinPackItem::Set(std::shared_ptr<Models::IAPProductPrototype> product) {
    Product = std::move(product);
    if (!Product || Product->Rewards.empty()) {
        Utils::LogError("[CoinPackItem] the product " + (Product ? Product->Id : std::string("(none)")) +
                        " has no reward; its pack is hidden");
        // Clearing Product turns later taps and Purchase calls into no-ops, and lets the answer
        // handler treat the pack as having nothing to report.
        Product = nullptr;
        gameObject()->SetActive(false);
        return;
    }
    SetText(Name, Product->Name);
    if (Icon) Icon->spriteName = Product->Icon;
    SetText(Count, std::to_string(Product->Rewards.front().Reward));
    SetText(Price, platform::FormatDouble(Product->Cost));
}

void CoinPackItem::OnEnable() {
    // The click is registered with this item as its owner, which lets OnDisable remove it without
    // touching other listeners.
    OnClick(BuyButton, this, [this] { BuyButtonOnTap(BuyButton); });
}

void CoinPackItem::OnDisable() {
    RemoveClicks(BuyButton, this);
}

void CoinPackItem::BuyButtonOnTap(engine::GameObject*) {
    if (!Product || pending_) return;  // one payment at a time
    // Logged with false before the wallet check, so a tap the player cannot afford is recorded
    // too.
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogPurchaseEvent(*Product, false);
    if (PlayerData::ResourceHandler().CanSpend(*Product, false)) {
        Purchase();
    } else if (HUDManager* hud = HUDManager::Instance()) {
        hud->ShowConfirmDialog("Insufficient Gems", "Get more gems?", "Yes", "No", [](bool yes) {
            if (HUDManager* h = HUDManager::Instance(); yes && h) h->OpenGemsShop();
        });
    }
}

void CoinPackItem::Purchase() {
    if (!Product || Product->Rewards.empty() || pending_) return;
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        Utils::LogError("[CoinPackItem] no transaction queue: the pack " + Product->Id + " cannot be paid");
        return;
    }
    const Models::IAPProductRewardPrototype& reward = Product->Rewards.front();
    // The amount is the reward times its multiplier, rounded to a whole number: 500 with a
    // multiplier of 1.5 gives 750. It is worked out before queueing and captured by value, so the
    // alert reports the amount of this purchase.
    const int32_t amount =
        platform::RoundToInt32(static_cast<double>(static_cast<float>(reward.Reward) * reward.RewardMult));
    const engine::Handle<CoinPackItem> self(this);
    // These point to string literals, which live as long as the program, so the callback can keep
    // the bare pointers until the payment answers. A reward that is neither keys nor gold keeps
    // "coin_pack" and a blank unit.
    const char* category = "coin_pack";
    const char* unit = "";
    if (reward.RewardType == ResourceType::keys) {
        category = "key_pack";
        unit = "Keys";
    } else if (reward.RewardType == ResourceType::gold) {
        unit = "Coins";
    }
    auto purchase = std::make_shared<Transactions::PurchaseItemTransaction>(
        Product, [self, amount, category, unit](bool success) {
            if (CoinPackItem* item = self.get()) item->OnPaymentAnswer(success, amount, category, unit);
        });
    // Keys and gold each get a matching pair of gain and spend reasons. For other reward types the
    // transaction keeps the reasons it was built with.
    if (reward.RewardType == ResourceType::keys) {
        purchase->ResourceGainReason = ResourceChangeReason::KeysSourceGems;
        purchase->ResourceSpendReason = ResourceChangeReason::GemsSinkKeys;
    } else if (reward.RewardType == ResourceType::gold) {
        purchase->ResourceGainReason = ResourceChangeReason::CoinsSourceGems;
        purchase->ResourceSpendReason = ResourceChangeReason::GemsSinkCoins;
    }
    // Must come before QueueTransaction: if the answer came inside that call, raising the flag
    // afterwards would leave the pack blocked.
    pending_ = true;
    queue->QueueTransaction(purchase);
}

// Lowers pending_ before looking at the outcome, so a refusal does not lock the pack. The product
// is checked again because Set may have cleared it while the payment was open.
void CoinPackItem::OnPaymentAnswer(bool success, int32_t amount, const char* category, const char* unit) {
    pending_ = false;
    if (!success || !Product) {
        Utils::LogError("[CoinPackItem] the payment of the pack " + (Product ? Product->Id : std::string()) +
                        " was refused");
        return;
    }
    // Wrapping in std::string compares the text; comparing two const char pointers would compare
    // addresses.
    const bool keys = std::string(category) == "key_pack";
    if (keys)
        AnalyticsEvents::kc = static_cast<float>(amount);
    else if (std::string(unit) == "Coins")
        AnalyticsEvents::gc = static_cast<float>(amount);
    if (HUDManager* hud = HUDManager::Instance())
        hud->ShowAlert("Awesome", "You receieved " + std::to_string(amount) + " " + unit);
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (analytics)
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "iap", category, Product->Id,
                                   std::nullopt);
    if (Product->CostType == ResourceType::gem)
        AnalyticsEvents::pc = static_cast<float>(platform::TruncateToInt32(Product->Cost));
    if (analytics)
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "monetization", "iap", category,
                                   Product->Id);
    // Sent last and for key packs only, so listeners run after the alert and the economy events.
    if (keys) ZVActionManager::PlayerDataEvents::KeysPurchased.Invoke();
}

}  // namespace UI
