/*
 * Shows the daily rewards as tiles and pays out the one that can be claimed now. Enabling the view
 * sorts the configured rewards by day and hands them to the tiles, and each tile compares its day
 * with the last claim held by the game manager to choose its look. A tap repeats that check, pays
 * through the transaction queue or, for a chest, through the view's ClaimChest, and only then
 * records the claim and redraws. The builders at the end lay out the tiles and a hidden gift popup
 * whose button opens a chest reveal.
 */
#include "screens/progress/daily_reward_script.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "backend/kestrel_sync_manager.h"
#include "backend/sync_types.h"
#include "config/chest_records.h"
#include "config/daily_reward_data.h"
#include "config/data_manager.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/html_color.h"
#include "framework/utils.h"
#include "meta/gacha_manager.h"
#include "platform/enum_names.h"
#include "profile/resource_change_reason.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/chests/chest_templates.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {
// Set appends this to the sprite name of a claimed reward, so "Coins_02" becomes
// "Coins_02_Claimed". A sprite newly returned by GetSpriteName or GetChestSpriteName needs its
// claimed form in the art and in the list below.
constexpr const char* kClaimed = "_Claimed";
// the claimed look of each reward's icon
const engine::ArtUse kClaimedArt(engine::ArtKind::Sprite, "UI",
                                 {"Coins_02_Claimed", "Gems_02_Claimed", "01_Free Case_Claimed",
                                  "02_Heroic Case_Claimed", "03_Epic Case_Claimed",
                                  "04_Legendary Case_Claimed"},
                                 __FILE__);

// A colour text that does not parse is logged and gives white, so a mistyped colour field changes
// the look of a tile but does not stop it from being drawn.
engine::Color ColorOf(const std::string& text) {
    if (std::optional<engine::Color> c = ParseHtmlColor(text)) return *c;
    Utils::LogError("[DailyRewardItem] colour \"" + text + "\" does not read; white is used");
    return engine::Color::white();
}

void SetColor(engine::Widget* w, engine::Color c) {
    if (w) w->color = c;
}

// The upload's reward type of a chest reward: gold and gem kinds by currency, the others by name.
DailyRewardType UploadTypeOf(CaseRewardType type) {
    // The two tests rely on the order of CaseRewardType: the gold kinds come first, then the gem
    // kinds, then the parts from DroneLPart on.
    const int32_t v = static_cast<int32_t>(type);
    if (v <= static_cast<int32_t>(CaseRewardType::Gold_Legendary)) return DailyRewardType::Coins;
    if (v <= static_cast<int32_t>(CaseRewardType::Gem_High)) return DailyRewardType::Gems;
    // Both enums must list the kinds from DroneLPart on in the same order, since only the distance
    // from it is carried over: a value two past CaseRewardType::DroneLPart becomes the one two
    // past DailyRewardType::DroneLPart. A kind inserted into just one of them would shift the
    // uploads after it.
    return static_cast<DailyRewardType>(v - static_cast<int32_t>(CaseRewardType::DroneLPart) +
                                        static_cast<int32_t>(DailyRewardType::DroneLPart));
}

// Hands the payment to the transaction queue and does not touch a balance here. Without a queue
// the error is logged and nothing is granted.
void QueueGrant(ResourceType type, int32_t count, ResourceChangeReason reason) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        Utils::LogError("[DailyRewardItem] no transaction queue: the day's reward is not granted");
        return;
    }
    queue->QueueTransaction(std::make_shared<Transactions::GrantResourceTransaction>(type, count, reason));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// DailyRewardItem

void DailyRewardItem::Start() {
    if (!ScaleAnimation) ScaleAnimation = GetComponent<engine::TweenScale>();
}

void DailyRewardItem::OnEnable() {
    // The item itself is the key of the handler, which lets OnDisable take away this handler by
    // owner without keeping an id.
    OnClick(ClaimButton, this, [this] { ClaimButtonOnTap(ClaimButton); });
}

void DailyRewardItem::OnDisable() {
    RemoveClicks(ClaimButton, this);
}

// Takes the pointer by value, so a caller may pass the item's own DailyReward: the copy is made
// before the member is overwritten. A null record leaves the tile as it was drawn.
void DailyRewardItem::Init(std::shared_ptr<DailyRewardData> dailyReward) {
    DailyReward = std::move(dailyReward);
    if (!DailyReward) return;
    const GameManager* game = GameManager::Instance();
    const int32_t last = game ? game->DailyRewardLastClaimedDay() : 0;
    const int64_t lastTime = game ? game->DailyRewardLastClaimedTimestamp() : 0;
    // Two conditions must hold: the day is the next in sequence and the last claim's date has
    // passed. With last = 3, days 1 to 3 are claimed, day 4 can be claimed once the date allows
    // it, and days 5 and up are neither. Without a game manager last is 0, so day 1 is next.
    const bool canClaim = DailyReward->Day == last + 1 && Utils::IsThisNextDay(lastTime);
    Set(canClaim, DailyReward->Day <= last);
}

// Draws the tile from the two flags and keeps canClaim_ for the tap handler. It is called again on
// tiles already drawn, so sprite, positions and button are set for both outcomes and nothing of
// the previous state stays.
void DailyRewardItem::Set(bool canClaim, bool claimed) {
    canClaim_ = canClaim;
    if (!DailyReward) return;
    if (Title) Title->SetText("DAY " + std::to_string(DailyReward->Day));
    if (Count) Count->SetText("x" + std::to_string(DailyReward->Count));
    const std::string sprite = GetSpriteName();
    if (Icon) {
        // The icon moves up to make room for the claim button: by 30 for gold or gems, but by only
        // 10 for a chest. It returns to 0 when there is nothing to claim.
        SetPosition(Icon->gameObject(), Icon->transform().localPosition.x,
                    canClaim ? (ChestItem ? 10 : 30) : 0);
        Icon->spriteName = claimed ? sprite + kClaimed : sprite;
    }
    // The button is 40 high and centred at -78, so it covers -98 to -58. The count normally stands
    // at -80, inside that span, and therefore moves up to -40 while the button shows.
    if (Count) SetPosition(Count->gameObject(), Count->transform().localPosition.x, canClaim ? -40 : -80);
    if (ClaimButton) ClaimButton->SetActive(canClaim);
    // Resets the frame first, so the glow set below does not outlast the claim.
    if (Frame) Frame->spriteName = ZV_UI("Square");
    // The claimed look is complete in itself and returns early, so the colours below apply to
    // unclaimed tiles only. From Init the two flags are never both true, since a day cannot be
    // last + 1 and at most last.
    if (claimed) {
        const engine::Color c = ColorOf(ClaimedColor);
        SetColor(Title, c);
        SetColor(Count, c);
        SetColor(Frame, c);
        SetColor(Header, ColorOf(ClaimedHeader));
        return;
    }
    SetColor(Title, engine::Color::white());
    SetColor(Count, engine::Color::white());
    SetColor(Header, ColorOf(ChestItem ? ChestHeader : NormalHeader));
    SetColor(Frame, ColorOf(ChestItem ? ChestFrame : NormalFrame));
    // Comes after the normal and chest colours because it replaces them: the claimable tile looks
    // the same whether it holds a chest or not.
    if (canClaim) {
        SetColor(Header, ColorOf(ClaimHeader));
        SetColor(Frame, ColorOf(ClaimFrame));
        if (Frame) Frame->spriteName = ZV_UI("Square_Glow");
    }
}

void DailyRewardItem::ClaimButtonOnTap(engine::GameObject*) {
    // the view may have stood open past midnight or past another claim
    if (DailyReward) Init(DailyReward);
    if (!DailyReward || !canClaim_) return;
    if (ScaleAnimation) {
        // Rewinds first, so the pop starts from its enlarged size on each claim.
        ScaleAnimation->ResetToBeginning();
        ScaleAnimation->PlayForward();
    }
    // Must run before the claim is recorded. ClaimChest uploads the last claimed day plus one: for
    // day 3 it reads 2 and sends 3, whereas after recording it would send 4.
    ClaimReward();
    if (GameManager* game = GameManager::Instance()) game->SetDailyRewardClaimed(DailyReward->Day);
    // Redraws from the recorded state, which turns the tile to its claimed look and takes the
    // button away.
    Init(DailyReward);
}

void DailyRewardItem::ClaimReward() {
    if (!DailyReward) return;
    // Gold and gems are handled here, each with an upload task and a grant of the same count. A
    // chest goes to the view, which owns the draw and the reward panel.
    switch (DailyReward->Type) {
        case ResourceType::gold:
            KestrelSyncManager::AddDailyRewardSyncTask(DailyRewardType::Coins, DailyReward->Count,
                                                       DailyReward->Day);
            QueueGrant(ResourceType::gold, DailyReward->Count, ResourceChangeReason::CoinsSourceDailyReward);
            break;
        case ResourceType::gem:
            KestrelSyncManager::AddDailyRewardSyncTask(DailyRewardType::Gems, DailyReward->Count,
                                                       DailyReward->Day);
            QueueGrant(ResourceType::gem, DailyReward->Count, ResourceChangeReason::GemsSourceDailyReward);
            break;
        // In a daily reward the resource type none stands for a chest, whose kind is in Chest;
        // GetSpriteName and the view builder read it the same way.
        case ResourceType::none:
            if (Parent)
                Parent->ClaimChest(DailyReward->Chest);
            else
                Utils::LogError("[DailyRewardItem] no view: the chest of day " +
                                std::to_string(DailyReward->Day) + " is not drawn");
            break;
        default:
            Utils::LogError("[DailyRewardItem] day " + std::to_string(DailyReward->Day) +
                            " has a reward type that grants nothing");
            break;
    }
}

std::string DailyRewardItem::GetSpriteName() const {
    if (!DailyReward) return ZV_UI("Coins_02");
    switch (DailyReward->Type) {
        case ResourceType::none:
            return GetChestSpriteName();
        case ResourceType::gem:
            return ZV_UI("Gems_02");
        default:
            return ZV_UI("Coins_02");
    }
}

std::string DailyRewardItem::GetChestSpriteName() const {
    // A missing record and any chest type without a case of its own show the free case.
    switch (DailyReward ? DailyReward->Chest : ChestType::none) {
        case ChestType::heroic:
            return ZV_UI("02_Heroic Case");
        case ChestType::epic:
            return ZV_UI("03_Epic Case");
        case ChestType::legendary:
            return ZV_UI("04_Legendary Case");
        default:
            return ZV_UI("01_Free Case");
    }
}

void DailyRewardItem::SetPosition(engine::GameObject* go, float x, float y) {
    if (!go) return;
    // Works on the transform by reference and keeps z, so moving a part in the plane does not
    // alter its depth.
    engine::Vector3& at = go->transform().localPosition;
    at = {x, y, at.z};
}

// ---------------------------------------------------------------------------------------------
// DailyRewardScript

void DailyRewardScript::OnEnable() {
    // Refilling on each opening makes the tiles follow claims and date changes since the view was
    // last shown.
    Init();
}

void DailyRewardScript::Init() {
    const DataManager* data = DataManager::Instance();
    // A local list of the pointers, so that sorting and dropping null records leaves the data
    // manager's own list untouched.
    std::vector<std::shared_ptr<DailyRewardData>> days;
    if (data)
        for (const auto& d : data->DailyRewards)
            if (d) days.push_back(d);
    // Tiles are filled by position, so the order must come from Day and not from the
    // configuration. The sort is stable: two records with the same day keep their configured
    // order.
    std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a->Day < b->Day; });
    if (days.size() < Days.size())
        Utils::LogError("[DailyRewardScript] " + std::to_string(days.size()) +
                        " daily rewards configured for " + std::to_string(Days.size()) +
                        " days; the rest are hidden");
    for (size_t i = 0; i < Days.size(); ++i) {
        DailyRewardItem* item = Days[i];
        if (!item) continue;
        // With five records for seven tiles, the first five are shown and filled and the last two
        // hidden. Records beyond the number of tiles are not shown.
        item->gameObject()->SetActive(i < days.size());
        if (i >= days.size()) continue;
        // A chest tile needs this link to pass its claim on; without it ClaimReward only logs an
        // error.
        item->Parent = this;
        item->Init(days[i]);
    }
}

void DailyRewardScript::ClaimChest(ChestType type) {
    Managers::GachaManager* gacha = Managers::GachaManager::Instance();
    if (!gacha) {
        Utils::LogError("[DailyRewardScript] no chest manager: no chest drawn");
        return;
    }
    // Draws the chest at once, before anything is shown. An empty unique_id is the sign that
    // nothing was drawn, and then neither the panel nor the upload below is reached.
    const Models::ChestRewardItem reward = gacha->RewardChest(type);
    if (reward.unique_id.empty()) {
        Utils::LogError("[DailyRewardScript] no chest of type " +
                        std::string(platform::EnumToName(type, ChestTypeNames())) + " could be drawn");
        return;
    }
    if (GiftScript) {
        // The panel gets its reward before it is activated, so it does not appear with old
        // contents.
        GiftScript->Init(reward, type, GachaChestSource::DailyReward);
        GiftScript->gameObject()->SetActive(true);
    } else {
        // the reward is an unclaimed record of the profile: the next menu start shows it
        Utils::LogError("[DailyRewardScript] no reward panel: reward " + reward.unique_id +
                        " left for later");
    }
    const GameManager* game = GameManager::Instance();
    // The claim is not recorded yet at this point, so the day being claimed is the last one plus
    // one.
    const int32_t day = (game ? game->DailyRewardLastClaimedDay() : 0) + 1;
    // A chest is uploaded as what came out of it, kind and count, not as a chest.
    KestrelSyncManager::AddDailyRewardSyncTask(UploadTypeOf(reward.Type), reward.Count, day);
}

// ---------------------------------------------------------------------------------------------
// DailyGiftScript

void DailyGiftScript::OnEnable() {
    OnClick(OpenButton, this, [this] { OpenButtonOnTap(OpenButton); });
}

void DailyGiftScript::OnDisable() {
    RemoveClicks(OpenButton, this);
}

void DailyGiftScript::OpenButtonOnTap(engine::GameObject*) {
    if (RewardPanel) RewardPanel->SetActive(true);
    if (!RewardScript) {
        Utils::LogError("[DailyGiftScript] no reward reveal");
        return;
    }
    // The callback can run after the popup is gone, so it holds a handle instead of this and does
    // nothing when the handle no longer finds the object.
    const engine::Handle<DailyGiftScript> self(this);
    RewardScript->OnClaimFinished = [self](bool) {
        DailyGiftScript* gift = self.get();
        if (!gift) return;
        // Hides the panel as well as the popup, so the next opening starts with the button again
        // and not with the old reveal.
        if (gift->RewardPanel) gift->RewardPanel->SetActive(false);
        gift->gameObject()->SetActive(false);
    };
}

void DailyGiftScript::Init(ChestType type) {
    // The type is kept on the reveal, not on the popup, so without a reveal the call has no
    // effect.
    if (RewardScript) RewardScript->Type = type;
}

// ---------------------------------------------------------------------------------------------
// the view's scene

namespace {
constexpr int kItemW = 140, kItemH = 200;
// Columns are 150 apart for tiles 140 wide, which leaves 10 between them; the rows are 250 apart
// for a height of 200, which leaves 50.
constexpr float kColumn = 150, kTopRowY = 150, kBottomRowY = -100;
constexpr int kDays = 7;

DailyRewardItem* BuildDay(engine::GameObject* parent, int index, engine::Vector3 at, bool chest) {
    engine::GameObject* go = Child(parent, "Day" + std::to_string(index + 1), at);
    auto* item = go->AddComponent<DailyRewardItem>();
    // the tiles' art is grey, so their tints come out as deep shades the white texts read on
    item->Frame = SpriteOn(go, ZV_UI("Square"), 2, kItemW, kItemH);
    item->Header = SpriteOn(Child(go, "Header", {0, 80, 0}), ZV_UI("Square_Header"), 3, kItemW, 40);
    item->Title = LabelOn(Child(item->Header->gameObject(), "Title"), 4, 22);
    item->Icon = SpriteOn(Child(go, "Icon"), ZV_UI("Coins_02"), 4, 96, 96);
    item->Count = LabelOn(Child(go, "Count", {0, -80, 0}), 4, 24);
    item->ClaimButton =
        MakeButton(go, "ClaimButton", ZV_UI("Button_Claim"), {0, -78, 0}, 5, 120, 40, "CLAIM");
    // Hidden until Set finds the day claimable.
    item->ClaimButton->SetActive(false);
    item->ChestItem = chest;
    item->ClaimedColor = "#C9B6FF";  // light enough to read on its own colour over the grey tile
    // The item is not given this tween directly: Start finds it on the same object. It shrinks the
    // tile from 115% to full size in a quarter of a second, and is disabled here so that it waits
    // for a claim.
    auto* pop = go->AddComponent<engine::TweenScale>();
    pop->from = {1.15f, 1.15f, 1};
    pop->to = engine::Vector3::one();
    pop->duration = 0.25f;
    pop->SetEnabled(false);
    return item;
}
}  // namespace

DailyRewardScript* BuildDailyRewardsView(DailyRewardScript* view) {
    engine::GameObject* root = view->gameObject();
    const DataManager* data = DataManager::Instance();
    std::vector<std::shared_ptr<DailyRewardData>> days;
    if (data) days = data->DailyRewards;
    for (int i = 0; i < kDays; ++i) {
        // four over three
        const bool top = i < 4;
        // Centres each row on 0: the four upper tiles stand at -225, -75, 75 and 225, the three
        // lower ones at -150, 0 and 150.
        const float x =
            top ? (static_cast<float>(i) - 1.5f) * kColumn : (static_cast<float>(i - 4) - 1) * kColumn;
        const bool chest =
            static_cast<size_t>(i) < days.size() && days[i] && days[i]->Type == ResourceType::none;
        view->Days.push_back(BuildDay(root, i, {x, top ? kTopRowY : kBottomRowY, 0}, chest));
    }

    // the daily gift: a free case to open, hidden until something shows it
    engine::GameObject* giftGo = PanelChild(root, "DailyGiftPopup", 3);
    auto* gift = giftGo->AddComponent<DailyGiftScript>();
    MakeShade(giftGo, "Shade", 0, {0, 0, 0, 0.6f});
    SpriteOn(Child(giftGo, "Icon", {0, 60, 0}), ZV_UI("01_Free Case"), 1, 256, 213);
    gift->OpenButton =
        MakeButton(giftGo, "OpenButton", ZV_UI("Button_Open"), {0, -200, 0}, 2, 260, 90, "OPEN");
    gift->RewardPanel = Child(giftGo, "RewardPanel");
    // The chest templates have to be registered before the lookup below. If the lookup finds none,
    // RewardScript stays null and a tap on the button logs an error.
    RegisterChestTemplates();
    if (const engine::Template* tpl = engine::Templates::Find(kFreeCasePath)) {
        engine::GameObject* box = engine::Instantiate(*tpl, gift->RewardPanel);
        if (auto* prefab = box->GetComponent<ChestAnimationPrefabScript>())
            gift->RewardScript = prefab->RewardScript;
    }
    // Panel and popup are switched off separately: whoever shows the popup gets the case and its
    // button, and the panel follows on the tap.
    gift->RewardPanel->SetActive(false);
    giftGo->SetActive(false);
    return view;
}

}  // namespace UI
