/*
 * Fills the achievements list and lets the player claim a finished rank. BuildAchievementsView
 * registers the row template and builds the scrolling grid; LoadAchievementEntries then makes one
 * row per profile record and calls Init on it. A tap on a row's claim button queues a sync record
 * and a rank transaction. The AchievementClaimed signal brings the result back to the matching
 * row, which slides out, reloads its record and slides in again.
 */
#include "screens/progress/achievement_menu_script.h"

#include <algorithm>
#include <memory>

#include "backend/kestrel_sync_manager.h"
#include "backend/sync_types.h"
#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "profile/achievement_data.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {
// The handler is a lambda, so it is removed by this tag together with the entry's pointer; Add and
// Remove must use the same one.
constexpr const char* kClaimTag = "achievement-entry.claimed";
constexpr int kStarSize = 25;
constexpr int kStars = 5;  // at least the most ranks of an achievement, less one

// The config attached to the record comes first, then a lookup by Id. The result is null when the
// record has none and there is no DataManager, so callers have to check it.
std::shared_ptr<AchievementConfig> ConfigOf(const DataSchema::AchievementData& data) {
    if (data.config) return data.config;
    const DataManager* dm = DataManager::Instance();
    return dm ? dm->GetAchievementConfigById(data.Id) : nullptr;
}
}  // namespace

// ---- entry

void AchievementEntry::OnEnable() {
    ZVActionManager::Game::AchievementClaimed.Add(this, kClaimTag,
                                                  [this](const std::string& claimed) { OnClaimed(claimed); });
}

void AchievementEntry::OnDisable() {
    ZVActionManager::Game::AchievementClaimed.Remove(this, kClaimTag);
    // a slide cut short by leaving the view; the next load lays the entry out again
    engine::Tweens::Kill(transform());
}

engine::Button* AchievementEntry::ClaimButton() const {
    return claimParent ? claimParent->GetComponent<engine::Button>() : nullptr;
}

// Lays the whole row out from one record and may run many times on the same row: on each load,
// after a claim and after a refusal. The stars are therefore blackened and hidden first, or a row
// would keep those lit by an earlier call.
void AchievementEntry::Init(const DataSchema::AchievementData& data) {
    id = data.Id;
    if (starGrid)
        for (engine::GameObject* star : starGrid->gameObject()->children()) {
            if (auto* sprite = star->GetComponent<engine::Sprite>()) {
                sprite->color = engine::Color::black();
                sprite->SetDimensions(kStarSize, kStarSize);
            }
            star->SetActive(false);
        }

    const std::shared_ptr<AchievementConfig> config = ConfigOf(data);
    const int32_t n = config ? static_cast<int32_t>(config->rank.size()) : 0;
    // Without ranks there is nothing to index below, so both the claim button and the reward are
    // hidden and the method ends early. The stars have already been hidden above.
    if (n == 0) {
        engine::Debug::LogError("[AchievementEntry] " + id + ": no configured ranks; nothing to show");
        gemReward = 0;
        if (claimParent) claimParent->SetActive(false);
        if (rewardsParent) rewardsParent->SetActive(false);
        return;
    }
    int32_t r = data.Rank;
    if (r < 0 || r >= n) {
        // a save ahead of the configuration: shown as finished on its last rank
        engine::Debug::LogError("[AchievementEntry] " + id + ": saved rank " + std::to_string(r) + " of " +
                                std::to_string(n) + " ranks; shown as finished");
        r = n - 1;
    }
    const RankConfig& rank = config->rank[static_cast<size_t>(r)];
    // Kept for the click handler, which passes it to the claim, so the gems asked for are those of
    // the rank on show.
    gemReward = rank.reward.gem;
    if (title) title->SetText(rank.goal.title);
    if (description) description->SetText(rank.goal.description);
    if (icon) icon->SetTexturePath(Utils::StripExtensions(rank.goal.icon));
    if (rewardAmt) rewardAmt->SetText(rank.goal.rewardTxt);
    // Dividing as double keeps the fraction that integers would lose: 30 of 120 gives 0.25. An
    // objective of 0 or less shows an empty bar instead of dividing by it.
    if (slider)
        slider->SetValue(rank.goal.objective > 0
                             ? static_cast<float>(static_cast<double>(data.Progress) /
                                                  static_cast<double>(rank.goal.objective))
                             : 0.0f);

    if (starGrid) {
        const auto& stars = starGrid->gameObject()->children();
        // One star fewer than there are ranks, and no more than the row has. With 4 ranks and rank
        // 2, three stars show: the first two white, the third black.
        const int shown = std::min<int>(n - 1, static_cast<int>(stars.size()));
        for (int i = 0; i < shown; ++i) {
            stars[static_cast<size_t>(i)]->SetActive(true);
            if (i < r)
                if (auto* sprite = stars[static_cast<size_t>(i)]->GetComponent<engine::Sprite>())
                    sprite->color = engine::Color::white();
        }
        starGrid->Reposition();
    }

    // A negative Progress is what marks a rank as ready to claim. The last rank has none after it
    // to move up to, so with 4 ranks only 0, 1 and 2 can be claimed. A rank clamped above is the
    // last one and so is never claimable.
    const bool claimable = data.Progress < 0 && r <= n - 2 && data.Rank == r;
    if (claimParent) claimParent->SetActive(claimable);
    if (rewardsParent) rewardsParent->SetActive(!claimable);
    // Undoes the lock set by a tap, so the button works again when the next rank is ready or the
    // claim was refused.
    if (engine::Button* button = ClaimButton()) button->SetIsEnabled(true);
}

// Checks everything the claim needs before it locks the button, so a failed check leaves the
// button free for another try. The GetAchievementById hook may be unset, which counts as having no
// record.
void AchievementEntry::OnClaimAchievementClicked() {
    engine::Button* button = ClaimButton();
    if (button && !button->isEnabled()) return;
    std::optional<SyncAchievement> record =
        SyncProfile::GetAchievementById ? SyncProfile::GetAchievementById(id) : std::nullopt;
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!record || !queue) {
        engine::Debug::LogError("[AchievementEntry] " + id + ": " +
                                (record ? "no transaction queue" : "no record") + "; not claimed");
        return;
    }
    // a second tap before the claim runs would rank up twice
    if (button) button->SetIsEnabled(false);
    // the upload record and the claim it reports reach the store together
    const Managers::TransactionManager::WriteGroup together(queue);
    KestrelSyncManager::AddAchievementSyncTask(*record);
    auto claim = std::make_shared<Transactions::UpdateAchievementRankTransaction>(id, gemReward);
    const engine::Handle<AchievementEntry> self(this);
    // A success needs nothing here, as the row is refreshed through AchievementClaimed. The handle
    // covers a row destroyed before the transaction finishes.
    claim->finishedCallback = [self](bool ok) {
        AchievementEntry* entry = self.get();
        if (ok || !entry) return;
        // refused: show the record as it stands
        if (const DataSchema::AchievementData* data = PlayerData::GetAchievementById(entry->id))
            entry->Init(*data);
    };
    // The write group is a named local, so it lasts to the end of the method and takes in both
    // this call and the sync task above. An unnamed temporary would end on its own line.
    queue->QueueTransaction(std::move(claim));
}

// Every enabled row hears every claim, so the id picks out the one that has to move.
void AchievementEntry::OnClaimed(const std::string& claimedId) {
    if (claimedId != id) return;
    StartRoutine(RunClaimAnim());
}

// Slides the row out to the left, moves it over to the right-hand side, loads the new rank there
// and slides it in to x = 0. The row's y is read once at the start and reused, so the row stays at
// its height in the list.
engine::Routine AchievementEntry::RunClaimAnim() {
    engine::Transform& t = transform();
    const float y = t.localPosition.y;
    engine::Tweens::LocalMove(t, {-kSlideX, y, 0}, kSlideTime);
    co_await engine::Seconds(kOffScreenWait);
    t.localPosition = {kSlideX, y, 0};
    if (const DataSchema::AchievementData* data = PlayerData::GetAchievementById(id)) Init(*data);
    engine::Tweens::LocalMove(t, {0, y, 0}, kSlideTime);
}

// ---- view

void AchievementMenuScript::LoadAchievementEntries() {
    // Leaving before loaded_ is set means that a call made too early does not count as the first
    // load.
    if (!Prefab || !grid) return;  // enabled while its scene is still being built
    const auto& records = PlayerData::AllPlayerAchievements();
    // The list is sized once, on the first full load. Later calls reuse the rows and refresh only
    // those slots that exist both in entries and in the records.
    if (!loaded_) {
        entries.assign(records.size(), {});
        loaded_ = true;
    }
    const size_t count = std::min(entries.size(), records.size());
    for (size_t i = 0; i < count; ++i) {
        // An empty handle means that the row was not made yet or has been destroyed; either way a
        // new one is built for the slot.
        AchievementEntry* entry = entries[i].get();
        if (!entry) {
            engine::GameObject* go = engine::Instantiate(*Prefab, grid->gameObject());
            go->transform().localScale = engine::Vector3::one();
            entry = go->GetComponent<AchievementEntry>();
            entries[i] = engine::Handle<AchievementEntry>(entry);
        }
        if (entry && records[i]) entry->Init(*records[i]);
    }
    if (grid) grid->Reposition();
}

// ---- layout

namespace {
constexpr int kW = 600, kRowH = 136, kListH = 860;
constexpr int kSocketSize = 33;  // a ring around the star of kStarSize

// Top to bottom in a row: the title, the description, the bar and the stars, each on its own
// socket, all inside the row's frame.
void BuildEntry(engine::GameObject& root) {
    // Depths rise from the frame at 2 through texts and bar at 3 and the bar's fill at 4 to the
    // stars at 5, so each part is drawn over the one it lies on.
    SpriteOn(&root, ZV_UI("MissionRow"), 2, kW - 10, kRowH - 10);
    auto* entry = root.AddComponent<AchievementEntry>();

    entry->icon = Child(&root, "Icon", {-240, 0, 0})->AddComponent<engine::UITexture>();
    entry->icon->depth = 3;
    entry->icon->SetDimensions(96, 96);

    entry->title = LabelOn(Child(&root, "Title", {-40, 42, 0}), 3, 26);
    entry->description = LabelOn(Child(&root, "Description", {-40, 14, 0}), 3, 18);
    entry->description->SetDimensions(300, 24);
    entry->description->shrinkToFit = true;

    engine::GameObject* bar = Child(&root, "Progress", {-40, -12, 0});
    SpriteOn(bar, ZV_UI("ProgressBar_Back"), 3, 300, 16);
    auto* fill = SpriteOn(Child(bar, "Fill"), ZV_UI("ProgressBar_Fill"), 4, 292, 10);
    fill->type = engine::Sprite::Type::Filled;
    entry->slider = bar->AddComponent<engine::ProgressBar>();
    entry->slider->foregroundWidget = engine::Handle<engine::Widget>(fill);
    entry->slider->SetValue(0);

    // from under the bar's left end (the bar spans -190 .. 110)
    engine::GameObject* stars = Child(&root, "Stars", {-190 + kSocketSize / 2.0f, -40, 0});
    // The 33-unit rings centred on y = -40 reach from -23.5 down to -56.5, which clears the bar's
    // lower edge at -20 and the frame's at -63. Changing kSocketSize or kRowH means checking these
    // again.
    entry->starGrid = stars->AddComponent<engine::Grid>();
    entry->starGrid->cellWidth = kSocketSize + 3;
    for (int i = 0; i < kStars; ++i) {
        engine::GameObject* star = Child(stars, "Star" + std::to_string(i));
        SpriteOn(star, ZV_UI("Icon_Star"), 5, kStarSize, kStarSize);
        AddStarSocket(star, 5, kSocketSize);
    }

    entry->rewardsParent = Child(&root, "Rewards", {215, 0, 0});
    SpriteOn(Child(entry->rewardsParent, "Gem", {0, 18, 0}), ZV_UI("Icon_Gems"), 3, 40, 40);
    entry->rewardAmt = LabelOn(Child(entry->rewardsParent, "Amount", {0, -24, 0}), 3, 22);

    // Takes the same place as the rewards, so Init shows exactly one of the two whenever the
    // achievement has ranks.
    entry->claimParent =
        MakeButton(&root, "ClaimButton", ZV_UI("Button_Play"), {215, 0, 0}, 3, 140, 70, "CLAIM");
    // The raw pointer is enough here because the button is a child of the object that holds the
    // entry.
    entry->claimParent->GetComponent<engine::Button>()->onClick.Add(
        entry, [entry] { entry->OnClaimAchievementClicked(); });
    entry->claimParent->SetActive(false);
}
}  // namespace

// Sets the view's Prefab and grid, without which LoadAchievementEntries does nothing. The template
// is registered under its name only once, so building the view again reuses it.
void BuildAchievementsView(AchievementMenuScript* view) {
    if (!engine::Templates::Has(AchievementMenuScript::kEntryTemplate))
        engine::Templates::Register(AchievementMenuScript::kEntryTemplate, BuildEntry);
    view->Prefab = engine::Templates::Find(AchievementMenuScript::kEntryTemplate);

    engine::GameObject* list = Child(view->gameObject(), "List", {0, -60, 0});
    auto* clip = list->AddComponent<engine::Panel>();
    clip->depth = 1;
    clip->clipping = engine::Clipping::SoftClip;
    clip->SetClipRegion({0, 0}, {640, kListH});
    auto* scroll = list->AddComponent<engine::ScrollView>();
    scroll->movement = engine::Movement::Vertical;
    list->layer = engine::UILayer;
    // Matches the clip region, so the touch area and the visible part of the list are the same.
    list->AddComponent<engine::BoxCollider>()->size = {640, kListH};

    // Puts the first row flush with the top of the clip region: its centre is at 430 - 68 = 362
    // and its upper edge at 430. About six rows of 136 fit into the 860 units.
    engine::GameObject* gridGo = Child(list, "Grid", {0, kListH / 2.0f - kRowH / 2.0f, 0});
    view->grid = gridGo->AddComponent<engine::Grid>();
    view->grid->arrangement = engine::Grid::Arrangement::Vertical;
    view->grid->cellWidth = kW;
    view->grid->cellHeight = kRowH;
}

}  // namespace UI
