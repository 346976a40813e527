/*
 * Shows one gem product and buys it through the platform store. A tap checks the network, raises
 * pending_ and the loading panel, logs in if needed, and then asks the purchase manager for the
 * product. Login and purchase both answer through callbacks that check a handle to this item
 * first. Failures along that path meet in Fail, and a success goes through OnPurchaseAnswer to
 * MakePurchase; both ends lower pending_ and hide the loading panel.
 */
#include "screens/shop/gem_pack_item.h"

#include <string>
#include <utility>

#include "analytics/analytics_events.h"
#include "analytics/purchase_manager.h"
#include "backend/login_manager.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"
#include "platform/device.h"
#include "platform/numbers.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shop/in_game_shop.h"

namespace UI {

namespace {
void SetText(engine::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

constexpr const char* kFailedTitle = "Purchase Failed";
constexpr const char* kFailedText = "Unable to make the purchase, please try again.";
}  // namespace

void GemPackItem::Set(std::shared_ptr<Models::IAPProductPrototype> product) {
    Product = std::move(product);
    if (!Product || Product->Rewards.empty()) {
        Utils::LogError("[GemPackItem] the product " + (Product ? Product->Id : std::string("(none)")) +
                        " has no reward; its pack is hidden");
        // With Product cleared, a tap or a purchase attempt on the hidden pack finds nothing to
        // buy.
        Product = nullptr;
        gameObject()->SetActive(false);
        return;
    }
    const Models::IAPProductRewardPrototype& reward = Product->Rewards.front();
    SetText(Name, Product->Name);
    if (Icon) Icon->spriteName = Product->Icon;
    SetText(Count, std::to_string(reward.Reward));
    if (Extra) {
        // The extra label shows only the part above the base reward: 100 gems with a multiplier of
        // 1.25 make 125, so it reads "+25". A multiplier of 1 or less hides it.
        const bool extra = reward.RewardMult > 1;
        Extra->gameObject()->SetActive(extra);
        if (extra) {
            const float total = reward.RewardMult * static_cast<float>(reward.Reward);
            Extra->SetText(
                "+" + std::to_string(platform::RoundToInt32(static_cast<double>(total) - reward.Reward)));
        }
    }
    std::optional<platform::StoreProduct> known;
    if (InAppPurchase::PurchaseManager* manager = InAppPurchase::PurchaseManager::Instance())
        known = manager->GetProductByid(Product->ProductId());
    // a store without a price text for it shows the configured price rather than a blank button
    const bool storePrice = known && !known->localizedPriceString.empty();
    // The store's text is used as it comes; the fallback puts "$ " before the configured cost.
    SetText(Price, storePrice ? known->localizedPriceString : "$ " + platform::FormatDouble(Product->Cost));
}

void GemPackItem::OnEnable() {
    OnClick(BuyButton, this, [this] { BuyButtonOnTap(BuyButton); });
}

void GemPackItem::OnDisable() {
    RemoveClicks(BuyButton, this);
}

void GemPackItem::BuyButtonOnTap(engine::GameObject*) {
    if (!Product || pending_) return;  // the in-run shop has no loading panel to block a second tap
    // Logged with false before the network check, so attempts made offline are recorded as well.
    // MakePurchase logs the same product with true once it is bought.
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogPurchaseEvent(*Product, false);
    if (!platform::Device::IsInternetReachable()) {
        if (HUDManager* hud = HUDManager::Instance())
            hud->ShowAlert("No Network", "Please check your internet connection!");
        return;
    }
    // From here each outcome has to reach Fail or OnPurchaseAnswer; a new path that returns
    // without either would leave the button dead and the loading panel up.
    pending_ = true;
    if (HUDManager* hud = HUDManager::Instance()) hud->ShowLoading("Purchasing...");
    if (LoginManager::IsLoggedIn()) return Purchase();
    // The login may answer after this item is gone, so both callbacks go through the handle and do
    // nothing when it no longer resolves.
    const engine::Handle<GemPackItem> self(this);
    LoginManager::Login(
        [self](const std::string&, const std::string&) {
            if (GemPackItem* item = self.get()) item->Purchase();
        },
        [self](int32_t, const std::string&) {
            if (GemPackItem* item = self.get()) item->Fail();
        });
}

void GemPackItem::Purchase() {
    PurchasePostLogin();
}

void GemPackItem::PurchasePostLogin() {
    InAppPurchase::PurchaseManager* manager = InAppPurchase::PurchaseManager::Instance();
    // Product is checked again because Set may have replaced or cleared it during the login.
    // Leaving through Fail, not a bare return, takes down the loading panel raised by the tap.
    if (!manager || !Product) {
        Utils::LogError("[GemPackItem] no purchase manager: the pack cannot be bought");
        return Fail();
    }
    const engine::Handle<GemPackItem> self(this);
    manager->BuyProductID(Product->ProductId(), [self](bool success) {
        if (GemPackItem* item = self.get()) item->OnPurchaseAnswer(success);
    });
}

void GemPackItem::OnPurchaseAnswer(bool success) {
    if (!success) return Fail();
    pending_ = false;
    // The loading panel is hidden before MakePurchase shows its alert.
    if (HUDManager* hud = HUDManager::Instance()) hud->HideLoading();
    MakePurchase();
}

// Shared end for a failed login, a missing manager or product, and a refused purchase. pending_ is
// lowered outside the HUD check, so the pack can be tapped again even where there is no HUD to
// show the alert.
void GemPackItem::Fail() {
    pending_ = false;
    if (HUDManager* hud = HUDManager::Instance()) {
        hud->HideLoading();
        hud->ShowAlert(kFailedTitle, kFailedText);
    }
}

// Reports a finished purchase with an alert and analytics; it does not change a balance itself.
// The gem total includes the multiplier, so 100 at 1.25 is announced as 125.
void GemPackItem::MakePurchase() {
    if (!Product || Product->Rewards.empty()) return;
    const Models::IAPProductRewardPrototype& reward = Product->Rewards.front();
    const float gems = reward.RewardMult * static_cast<float>(reward.Reward);
    const std::string message = "You receieved " + platform::FormatFloat(gems) + " Gems";
    // The in-run shop shows the alert only when there is no HUD, so the message appears once.
    if (HUDManager* hud = HUDManager::Instance())
        hud->ShowAlert("Awesome", message);
    else if (InGameShop* shop = InGameShop::Instance())
        shop->ShowAlert("Awesome", message);
    AnalyticsEvents::pc = gems;
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) {
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "iap", "gem_pack", Product->Id,
                                   std::nullopt);
        analytics->LogPurchaseEvent(*Product, true);
    }
}

}  // namespace UI
