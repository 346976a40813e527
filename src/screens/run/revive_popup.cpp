/*
 * Turns a vehicle's death into a paid second chance or the end of the run. OnAvatarKilled resets
 * the offer and plays the opening tween, whose end starts two routines: one fills the clock and
 * ends the run, the other only writes digits. An accepted tap stops both and raises a pending
 * flag; the answer comes back through AdsShows or OnGemPaymentDone, which finish the revive or
 * restart the clock. The clock's progress lives in the sprite's fill alone, so stopping its
 * routine loses nothing. ReviveCount and adReviveCount carry over from death to death and decide
 * the price and whether video is offered.
 */
#include "screens/run/revive_popup.h"

#include <exception>
#include <memory>
#include <string>

#include "analytics/ad_manager.h"
#include "analytics/analytics_events.h"
#include "analytics/iron_source_ad_provider.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/resource_change_reason.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/game_scene.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shop/in_game_shop.h"

namespace UI {

namespace {
using G = ZVActionManager::Game;

// Any doubt counts as locked: without a DataManager, or when its lookup throws, the answer is
// false, so a death goes straight to game over and Update does not pay by itself after the shop.
bool ReviveUnlocked() {
    const DataManager* data = DataManager::Instance();
    if (!data) return false;
    try {
        return data->IsReviveUnlocked();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[RevivePopup] revive lock unknown, the run ends: ") + e.what());
        return false;
    }
}

void RaiseGameOver() {
    // the run's results (experience, gold, distance, high score) reach the store in one write
    const Managers::TransactionManager::WriteGroup together(GameManager::TransactionManager());
    if (auto& e = G::GameOver) e.Invoke();
}

void StopTimerLoop() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(RevivePopup::kTimerLoop);
}

const Avatar* RunAvatar() {
    if (const Game* game = Game::Instance(); game && game->avatar) return game->avatar.get();
    const EntityManager* em = EntityManager::Instance();
    return em ? em->avatar.get() : nullptr;
}
}  // namespace

// ---- lifecycle

void RevivePopup::OnEnable() {
    G::AvatarDead.Add(this, &RevivePopup::OnAvatarKilled);
    if (auto* b = GemButton ? GemButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.Add(this, [this] { OnReviveWithGem(); });
    if (auto* b = AdsButton ? AdsButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.Add(this, [this] { OnReviveWithAds(); });
    if (openTween) openTween->onFinished.Add(this, [this] { OnAnimDone(); });
}

void RevivePopup::OnDisable() {
    G::AvatarDead.Remove(this, &RevivePopup::OnAvatarKilled);
    if (auto* b = GemButton ? GemButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.RemoveOwner(this);
    if (auto* b = AdsButton ? AdsButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.RemoveOwner(this);
    if (openTween) openTween->onFinished.RemoveOwner(this);
}

void RevivePopup::Update() {
    if (!openedShop) return;
    const InGameShop* shop = InGameShop::Instance();
    openedShop = shop && shop->IsShopOpen;
    if (openedShop) return;
    // Back from the shop: revive at once when the gems are there now; otherwise the clock goes on.
    const std::optional<int32_t> price = GemPrice();
    if (price && ReviveUnlocked() && PlayerData::ResourceHandler().CanSpend(ResourceType::gem, *price, false))
        OnReviveWithGem();
}

// ---- opening

void RevivePopup::OnAvatarKilled(double /*duration*/) {
    if (!ReviveUnlocked()) {
        RaiseGameOver();
        return;
    }
    // Video is offered only while no gem revive was bought (ReviveCount still 1) and fewer than
    // two attempts were made: adReviveCount 0 or 1 passes, 2 does not.
    if (AdsButton)
        AdsButton->SetActive(adReviveCount <= 1 && Managers::AdManager::IsAdAvailable() && ReviveCount == 1);
    if (grid) grid->Reposition();
    // Two video attempts move the price on by one step: the next gem revive is looked up with
    // ReviveCount 2 and adReviveCount 2. This has to come before GemPrice is read below.
    if (adReviveCount == 2 && ReviveCount == 1) ReviveCount = 2;

    // Clears what the previous death left behind, so that a late payment answer is dropped by the
    // flag check and the clock starts from an empty fill.
    StopRoutines();
    openedShop = false;
    paymentPending = false;
    videoPending = false;
    ShowVideoWait(false);
    if (ClockSprite) ClockSprite->SetFillAmount(0);

    if (openTween) {
        openTween->from = transform().localScale;
        openTween->to = engine::Vector3::one();
        openTween->duration = kOpenTime;
        openTween->ResetToBeginning();
        openTween->PlayForward();
    } else {
        transform().localScale = engine::Vector3::one();
        OnAnimDone();
    }

    const std::optional<int32_t> price = GemPrice();
    if (ReviveCostLabel) ReviveCostLabel->SetText(price ? std::to_string(*price) : "-");
}

void RevivePopup::OnAnimDone() {
    // Starting the clock under a pending payment or video could raise GameOver while the revive is
    // being paid.
    if (paymentPending || videoPending) return;  // tapped while it opened
    StartRoutines();
}

std::optional<int32_t> RevivePopup::GemPrice() const {
    const DataManager* data = DataManager::Instance();
    if (!data) return std::nullopt;
    try {
        return data->GetReviveCost(ReviveCount, adReviveCount).gem;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[RevivePopup] no revive price: ") + e.what());
        return std::nullopt;
    }
}

bool RevivePopup::IsShown() const {
    return transform().localScale.x > 0;
}

// ---- routines

void RevivePopup::StartRoutines() {
    // Stopping first keeps a single clock running: two of them would both add to the same fill and
    // halve the 3 s.
    StopRoutines();
    StartRoutine(kClockRoutine, StartClockAnim());
    StartRoutine(kCountDownRoutine, StartCountDown());
}

void RevivePopup::StopRoutines() {
    StopRoutine(kClockRoutine);
    StopRoutine(kCountDownRoutine);
}

engine::Routine RevivePopup::StartClockAnim() {
    if (AudioManager* audio = AudioManager::Instance()) {
        // StopRoutines leaves the sound playing, so a clock restarted after a failed video or
        // payment stops the loop before starting it again.
        audio->StopLoop(kTimerLoop);
        audio->PlayLoop(kTimerLoop, kTimerLoop);
    }
    // Real frame time: the run itself stands still behind the offer.
    while (!ClockSprite || ClockSprite->fillAmount() < 1) {
        // The fill gains frame time / 3: a frame of 0.03 s adds 0.01, so 100 such frames run the
        // clock out. With the shop open the routine still wakes every frame but adds nothing.
        if (ClockSprite && !openedShop)
            ClockSprite->SetFillAmount(ClockSprite->fillAmount() +
                                       engine::Time::unscaledDeltaTime() / DECISION_TIME);
        co_await engine::NextFrame();
    }
    Hide();
    RaiseGameOver();
    StopTimerLoop();
}

engine::Routine RevivePopup::StartCountDown() {
    // Only the digits: 3 at 0 s, 2 at 0.99, 1 at 1.98 and 0 at 2.97, just before the clock fills
    // at 3 s. The run is ended by the clock, not from here.
    for (int shown = 3; shown >= 0; --shown) {
        if (RemainingTimeLabel) RemainingTimeLabel->SetText(std::to_string(shown));
        co_await engine::RealSeconds(kCountDownStep);
    }
}

// ---- video revive

void RevivePopup::OnReviveWithAds() {
    if (paymentPending || videoPending) return;
    StopRoutines();
    // Set before ShowAd, because an answer given inside the call would clear the flag and the
    // sign; set afterwards, they would stay on.
    videoPending = true;
    ShowVideoWait(true);
    // The answer may come after the popup is gone; the handle then yields null and the answer is
    // dropped.
    const engine::Handle<RevivePopup> self(this);
    Managers::AdManager::ShowAd(
        [self](bool shown) {
            if (RevivePopup* popup = self.get()) popup->AdsShows(shown);
        },
        adReviveCount == 0 ? AdEventSource::ReviveFirst : AdEventSource::ReviveSecond);
}

void RevivePopup::AdsShows(bool shown) {
    videoPending = false;
    ShowVideoWait(false);
    // Counted before the result is looked at, so a video that failed also uses up one of the two
    // attempts.
    ++adReviveCount;
    if (!shown) {
        StartRoutines();  // the clock goes on from its fill, the count-down from 3
        return;
    }
    StopRoutines();
    // The ring takes the vehicle's position before AvatarRevive lets listeners act on it.
    CreateRing();
    Hide();
    // The second argument depends on the method: here the number of attempts, 1 for a first video,
    // and for gems the price paid.
    if (auto& e = G::AvatarRevive) e.Invoke(ReviveMethod::Ad, adReviveCount);
    if (auto& e = G::WatchAd) e.Invoke();
    StopTimerLoop();
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "monetization", "ad",
                                   Managers::IronSourceAdProvider::PLACEMENTID, std::nullopt);
}

// ---- gem revive

void RevivePopup::OnReviveWithGem() {
    // One payment at a time: a second tap while the first is paid would revive for nothing.
    if (paymentPending || videoPending) return;
    const std::optional<int32_t> price = GemPrice();
    if (!price) return;
    // The routines are left running in this branch: openedShop alone freezes the fill, and Update
    // lifts it when the shop closes.
    if (!PlayerData::ResourceHandler().CanSpend(ResourceType::gem, *price, true)) {
        openedShop = true;  // the alert sent the player to the shop; the clock waits
        return;
    }
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogError("[RevivePopup] no transaction queue: the gem revive cannot be paid");
        return;
    }
    // Raised before the transaction is queued, since OnGemPaymentDone ignores an answer that finds
    // it down.
    paymentPending = true;
    StopRoutines();  // a clock running out while the gems are taken would end a paid run
    const int32_t cost = *price;
    const engine::Handle<RevivePopup> self(this);
    auto purchase = std::make_shared<Transactions::PurchaseItemTransaction>(
        Models::IAPProductPrototype::MakeProduct(cost, ResourceType::gem), [self, cost](bool success) {
            if (RevivePopup* popup = self.get()) popup->OnGemPaymentDone(success, cost);
        });
    purchase->ResourceSpendReason = ResourceChangeReason::GemsSinkRevive;
    queue->QueueTransaction(purchase);
}

void RevivePopup::OnGemPaymentDone(bool success, int32_t price) {
    // Drops a second answer, and one that arrives after a new death has reset the offer.
    if (!paymentPending) return;
    paymentPending = false;
    if (!success) {
        // The wallet refused (spent meanwhile): back to the running clock.
        engine::Debug::LogWarning("[RevivePopup] the revive's payment failed");
        StartRoutines();
        return;
    }
    CreateRing();
    Hide();
    if (auto& e = G::AvatarRevive) e.Invoke(ReviveMethod::Gems, price);
    // Raised after the event, so listeners still see the count this revive was priced with. The
    // first gem revive takes it from 1 to 2, which also ends the video offer.
    ++ReviveCount;
    StopTimerLoop();
}

// ---- revive steps

void RevivePopup::CreateRing() {
    EntityManager* em = EntityManager::Instance();
    if (!RespawnRingPrefab || !em || !em->entityParent) {
        engine::Debug::LogError(
            "[RevivePopup] no ring template or entity parent: the revive goes without its ring");
        return;
    }
    engine::GameObject* ring = engine::Instantiate(*RespawnRingPrefab, em->entityParent.get());
    ring->transform().localScale = engine::Vector3::one();
    if (const Avatar* avatar = RunAvatar()) ring->transform().SetPosition(avatar->transform().position());
}

void RevivePopup::Hide() {
    // The tween goes first: after a tap within the 0.1 s opening it would otherwise write the
    // scale back over 0. The object is not deactivated, because OnDisable would drop the
    // AvatarDead listener and the next death would go unnoticed.
    if (openTween) openTween->SetEnabled(false);
    transform().localScale = engine::Vector3::zero();
    ShowVideoWait(false);
}

void RevivePopup::ShowVideoWait(bool waiting) {
    if (Clock) Clock->SetActive(!waiting);
    if (VideoWait) VideoWait->SetActive(waiting);
    // The choice is made while the video plays: neither way to revive is offered meanwhile.
    if (grid) grid->gameObject()->SetActive(!waiting);
}

// ---- the scene's offer

namespace {
constexpr int kPopupDepth = 40;  // over the HUD, under the in-run shop
constexpr float kCellWidth = 240;
}  // namespace

RevivePopup* BuildRevivePopup(engine::GameObject* uiRoot, AlertPopupScript* alert) {
    BuildInGameShop(uiRoot, alert);

    engine::GameObject* go = Child(uiRoot, "RevivePopup");
    go->transform().localScale = engine::Vector3::zero();  // hidden until a death
    go->SetActive(false);                                  // wakes once its references are set
    go->AddComponent<engine::Panel>()->depth = kPopupDepth;
    auto* popup = go->AddComponent<RevivePopup>();

    SpriteOn(Child(go, "Window"), ZV_UI("PopupWindow"), 0, 520, 560);
    LabelOn(Child(go, "Title", {0, 220, 0}), 2, 48, "REVIVE?");
    engine::GameObject* clock = Child(go, "Clock", {0, 60, 0});
    popup->Clock = clock;
    // a white tile's art, smooth at this size, tinted for the face and the fill
    SpriteOn(clock, ZV_UI("LeaderboardRow"), 1, 200, 200)->color = {0.2f, 0.2f, 0.2f, 1};
    popup->ClockSprite = SpriteOn(Child(clock, "Fill"), ZV_UI("LeaderboardRow"), 2, 200, 200);
    // the time running out in red, deep enough for the white digit over it
    popup->ClockSprite->color = {0.75f, 0.16f, 0.16f, 1};
    popup->ClockSprite->type = engine::Sprite::Type::Filled;
    popup->ClockSprite->fillDirection = engine::Sprite::FillDirection::Vertical;
    popup->ClockSprite->SetFillAmount(0);
    popup->RemainingTimeLabel = LabelOn(Child(clock, "RemainingTime"), 3, 72, "3");
    popup->VideoWait = Child(go, "VideoWait", {0, 60, 0});
    LabelOn(popup->VideoWait, 3, 36, "PLAYING VIDEO");
    auto* pulse = popup->VideoWait->AddComponent<engine::TweenAlpha>();
    pulse->from = 1;
    pulse->to = 0.6f;
    pulse->duration = 0.5f;
    pulse->style = engine::Tweener::Style::PingPong;
    popup->VideoWait->SetActive(false);

    engine::GameObject* buttons = Child(go, "Buttons", {0, -160, 0});
    popup->grid = buttons->AddComponent<engine::Grid>();
    popup->grid->cellWidth = kCellWidth;
    popup->grid->pivot = engine::Pivot::Center;
    popup->GemButton = MakeButton(buttons, "GemButton", ZV_UI("Button_Gems"), {}, 3, 200, 100);
    popup->ReviveCostLabel = LabelOn(Child(popup->GemButton, "Cost", {20, 0, 0}), 5, 36);
    MatchInk(popup->GemButton);
    SpriteOn(Child(popup->GemButton, "Icon", {-50, 0, 0}), ZV_UI("Icon_Gem"), 4, 48, 48);
    popup->AdsButton = MakeButton(buttons, "AdsButton", ZV_UI("Button_Play"), {}, 3, 200, 100, "VIDEO");

    popup->openTween = go->AddComponent<engine::TweenScale>();
    popup->openTween->from = engine::Vector3::zero();
    popup->openTween->duration = RevivePopup::kOpenTime;
    // The clock waits for this tween's end, so it must finish even while the run's time is
    // stopped.
    popup->openTween->ignoreTimeScale = true;
    // Left enabled it would play with the scene, and its end would start the clock with no death.
    popup->openTween->SetEnabled(false);
    popup->RespawnRingPrefab = engine::Templates::Find(GameScene::kRespawnRing);
    // OnEnable skips null references without a word, so waking the object before this point would
    // leave buttons and tween unconnected.
    go->SetActive(true);
    return popup;
}

}  // namespace UI
