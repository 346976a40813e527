/*
 * Fills one shop slot from a chest record and runs its button. Set splits offers by cost: a paid
 * one gets a store product looked up by name, a free one gets a timed loop that redraws the button
 * from GameManager's claim time and video count. A tap leads to a wallet check and the transaction
 * queue, to a direct claim, or to a rewarded video. The queue and the video answer through
 * callbacks; pending_ is raised before either request and lowered first in the answer. Every draw
 * goes through Parent's ClaimChest.
 */
#include "screens/shop/chest_shop_item.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "analytics/ad_manager.h"
#include "analytics/analytics_events.h"
#include "analytics/iron_source_ad_provider.h"
#include "config/chest_records.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/html_color.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/chests_shop_script.h"

namespace UI {

namespace {
// The active button's green with its price in a darker green of it that reads there (4.5 : 1 at least).
constexpr const char* kActivePrice = "#1B4D26";
constexpr engine::Color kGrey{0.4f, 0.4f, 0.4f, 1};  // dark enough for the white price

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so each byte is taken as
    // unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void SetText(engine::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetX(engine::Widget* widget, float x) {
    if (!widget) return;
    engine::Vector3 at = widget->transform().localPosition;
    at.x = x;
    widget->transform().localPosition = at;
}

void Show(engine::Widget* widget, bool on) {
    // Comparing with activeSelf first keeps the once-a-second refresh from setting a state the
    // object already has.
    if (widget && widget->gameObject()->activeSelf() != on) widget->gameObject()->SetActive(on);
}

const char* CurrencyIcon(ResourceType type) {
    return type == ResourceType::gold ? ZV_UI("Icon_Coin") : ZV_UI("Icon_Gem");
}
}  // namespace

bool ChestShopItem::IsFree() const {
    return Chest && Chest->Cost == 0;
}

// Binds the slot to an offer. A null chest leaves the widgets as they were, and since
// BuyButtonOnTap returns without a chest, the button then does nothing.
void ChestShopItem::Set(std::shared_ptr<DataSchema::StoreChestData> chest, ChestsShopScript* parent) {
    Chest = std::move(chest);
    Parent = parent;
    if (!Chest) return;
    SetText(Name, Chest->Name);
    if (Icon) Icon->spriteName = Chest->Icon;
    if (IsFree()) {
        Product = nullptr;
        if (PriceIcon) PriceIcon->spriteName = ZV_UI("Icon_Video");
        SetText(Price, "FREE");
        StartUpdating();
        return;
    }
    const DataManager* data = DataManager::Instance();
    // The product id is built from the chest's name: a chest named "Magic" looks up "magic_chest".
    // Without a match the price is still shown, but a tap only logs an error.
    Product = data ? data->GetIAPProductById(Lower(Chest->Name) + "_chest") : nullptr;
    if (!Product) Utils::LogError("[ChestShopItem] no store product for the chest offer " + Chest->Name);
    SetText(Price, std::to_string(Chest->Cost));
    if (PriceIcon) PriceIcon->spriteName = CurrencyIcon(Chest->CostType);
    SetX(Price, kVideoMarkPriceX);
    Show(PriceIcon, true);
    Show(Timer, false);
    SetButtonVisual(true);
}

void ChestShopItem::OnEnable() {
    if (auto* b = BuyButton ? BuyButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.Add(this, [this] { BuyButtonOnTap(BuyButton); });
    // Set may have run while the object was inactive, when StartUpdating returns early; this
    // starts the loop that was skipped then.
    if (IsFree()) {
        SetText(Price, "FREE");
        StartUpdating();
    }
}

void ChestShopItem::OnDisable() {
    if (auto* b = BuyButton ? BuyButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.RemoveOwner(this);
    StopRoutine("UpdateButton");
}

void ChestShopItem::StartUpdating() {
    if (!gameObject()->activeInHierarchy()) return;  // the enable starts it
    // Stopping first keeps a single loop running when both Set and OnEnable get here.
    StopRoutine("UpdateButton");
    StartRoutine("UpdateButton", UpdateLoop());
}

engine::Routine ChestShopItem::UpdateLoop() {
    co_await engine::Seconds(kFirstUpdateDelay);
    for (;;) {
        UpdateButton();
        co_await engine::Seconds(kUpdatePeriod);
    }
}

// Draws one of three states from the remaining wait. At 0 the price sits at x 0 with no timer. At
// 90 seconds with one video left, the timer shows and the price moves to -20 beside the video
// mark. At 90 seconds with no video left, the timer shows and the button is grey. The first lines
// reset to the ready look, so each branch changes only what differs.
void ChestShopItem::UpdateButton() {
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    SetX(Price, 0);
    Show(PriceIcon, false);
    SetButtonVisual(true);
    const int32_t remaining = game->FreeChestClaimTimeRemainingInSeconds();
    if (remaining == 0) {
        Show(Timer, false);
        return;
    }
    Show(Timer, true);
    SetText(Timer, Utils::TimeStringShort(remaining));
    if (game->FreeChestFreeVideoCount() <= 0) {
        SetButtonVisual(false);
    } else {
        SetX(Price, kVideoMarkPriceX);
        Show(PriceIcon, true);
    }
}

// Changes colours only and does not disable the button; BuyButtonOnTap decides again from the live
// values whether a tap counts. A colour text that fails to parse falls back to white.
void ChestShopItem::SetButtonVisual(bool active) {
    const engine::Color dots = active ? engine::Color::white() : engine::Color{0, 0, 0, 0.5f};
    if (BuyButtonBG)
        BuyButtonBG->color = active ? ParseHtmlColor("#3DD72D").value_or(engine::Color::white()) : kGrey;
    if (Price)
        Price->color =
            active ? ParseHtmlColor(kActivePrice).value_or(engine::Color::white()) : engine::Color::white();
    for (engine::Sprite* dot : BuyButtonDots)
        if (dot) dot->color = dots;
}

void ChestShopItem::BuyButtonOnTap(engine::GameObject*) {
    // One answer at a time: a second tap before the payment or the video has answered would draw twice.
    if (!Chest || pending_) return;
    if (!IsFree()) {
        if (!Product) {
            Utils::LogError("[ChestShopItem] the chest offer " + Chest->Name + " has no product to buy");
            return;
        }
        if (PlayerData::ResourceHandler().CanSpend(*Product, false)) {
            Purchase();
        } else if (HUDManager* hud = HUDManager::Instance()) {
            hud->ShowConfirmDialog("Insufficient Gems", "Get more gems?", "Yes", "No", [](bool yes) {
                // The dialog is answered later than the tap, so the HUD is looked up again rather
                // than captured.
                if (HUDManager* h = HUDManager::Instance(); yes && h) h->OpenGemsShop();
            });
        }
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (game->FreeChestClaimTimeRemainingInSeconds() == 0) {
        // The new wait starts only when a chest was drawn: thin data must not cost the claim.
        if (Parent && Parent->ClaimChest(Chest->Type)) {
            game->SetFreeChestClaimTimestamp(Utils::CurrentUTCTimestamp());
            // A direct claim grants one video for the new wait. A rewarded video lowers the count
            // to 0, and the button stays grey until the wait runs out. With time remaining and a
            // count of 0, a tap matches neither branch and does nothing.
            game->SetFreeChestFreeVideoCount(1);
        }
        UpdateButton();
    } else if (game->FreeChestFreeVideoCount() > 0) {
        pending_ = true;
        // The video may outlast this item, so the callback holds a handle and does nothing when it
        // no longer resolves.
        const engine::Handle<ChestShopItem> self(this);
        Managers::AdManager::ShowAd(
            [self](bool rewarded) {
                if (ChestShopItem* item = self.get()) item->OnVideoAnswer(rewarded);
            },
            AdEventSource::FreeChest);
    }
}

// pending_ is lowered before the early return, so a video closed without a reward leaves the
// button usable. The count drops only after a successful draw, and the claim timestamp is left
// alone: a video claim does not restart the wait.
void ChestShopItem::OnVideoAnswer(bool rewarded) {
    pending_ = false;
    GameManager* game = GameManager::Instance();
    if (!rewarded || !game || !Chest) return;
    if (Parent && Parent->ClaimChest(Chest->Type)) {
        game->SetFreeChestFreeVideoCount(game->FreeChestFreeVideoCount() - 1);
        if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
            analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "monetization", "ad",
                                       Managers::IronSourceAdProvider::PLACEMENTID, std::nullopt);
    }
    UpdateButton();
}

void ChestShopItem::Purchase() {
    // Checked again here because Purchase is public and can be called without going through the
    // tap.
    if (!Chest || !Product || pending_) return;
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        Utils::LogError("[ChestShopItem] no transaction queue: the chest " + Chest->Name + " cannot be paid");
        return;
    }
    // Raised before queueing, so an answer that arrives inside QueueTransaction is not overwritten
    // by a late true.
    pending_ = true;
    const engine::Handle<ChestShopItem> self(this);
    auto purchase = std::make_shared<Transactions::PurchaseItemTransaction>(Product, [self](bool success) {
        if (ChestShopItem* item = self.get()) item->OnPaymentAnswer(success);
    });
    // a chest paid in anything but gems is booked under the one reason the backend knows for it
    purchase->ResourceSpendReason = Chest->CostType == ResourceType::gem
                                        ? DataSchema::ChestData::GetGemSpentReasonForChest(Chest->Type)
                                        : ResourceChangeReason::GemsSinkEpicChest;
    queue->QueueTransaction(purchase);
}

// Runs for both outcomes and lowers pending_ first, so a refused payment can be tried again. Only
// a success goes on to draw the chest.
void ChestShopItem::OnPaymentAnswer(bool success) {
    pending_ = false;
    if (!success) {
        Utils::LogError("[ChestShopItem] the payment of the chest " + (Chest ? Chest->Name : std::string()) +
                        " was refused; nothing drawn");
        return;
    }
    PurchaseSuccess();
}

void ChestShopItem::PurchaseSuccess() {
    if (Chest && Parent) Parent->ClaimChest(Chest->Type);
}

}  // namespace UI
