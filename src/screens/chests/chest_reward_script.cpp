/*
 * Shows a closed chest and, on a tap, puts the matching case object on the reward panel. The
 * opener calls Init before activating the panel, since enabling it draws the chest from the stored
 * kind. The tap copies the reward into the reveal inside the case, which runs by itself from then
 * on and reports back through a callback. That callback closes the panel, drops the case and only
 * then tells the opener.
 */
#include "screens/chests/chest_reward_script.h"

#include "analytics/analytics_events.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/shell/menu_widgets.h"

void ChestRewardScript::Init(const Models::ChestRewardItem& reward, ChestType type, GachaChestSource source) {
    item = reward;
    Type = type;
    ChestSource = source;
}

// Runs on each showing, as one panel can serve several rewards; clearing this object's earlier
// click first keeps a tap from firing twice.
void ChestRewardScript::OnEnable() {
    UpdateDisplay();
    if (OpenButton) {
        OpenButton->SetActive(true);
        UI::RemoveClicks(OpenButton, this);
        UI::OnClick(OpenButton, this, [this] { OpenButtonOnTap(); });
    }
}

void ChestRewardScript::OnDisable() {
    UI::RemoveClicks(OpenButton, this);
}

// Without a ChestIcon the whole call ends here, title and drone event included.
void ChestRewardScript::UpdateDisplay() {
    if (!ChestIcon) return;
    const char* title = "FREE CHEST";
    switch (Type) {
        case ChestType::heroic:
            ChestIcon->spriteName = ZV_UI("02_Heroic Case");
            title = "HEROIC CHEST";
            break;
        case ChestType::epic:
            ChestIcon->spriteName = ZV_UI("03_Epic Case");
            title = "EPIC CHEST";
            break;
        case ChestType::legendary:
            ChestIcon->spriteName = ZV_UI("04_Legendary Case");
            title = "LEGENDARY CHEST";
            break;
        case ChestType::drone:
            ChestIcon->spriteName = ZV_UI("05_Drone Case");
            title = "DRONE CHEST";
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
                analytics->LogFTUEvent(42, "drone_chest_got");
            break;
        default:
            ChestIcon->spriteName = ZV_UI("01_Free Case");
            break;
    }
    if (Title) Title->SetText(title);
}

// May return null when a kind's template was not found; the caller then tries the free case.
const engine::Template* ChestRewardScript::CaseTemplate() const {
    switch (Type) {
        case ChestType::heroic:
            return HeroicCasePrefab;
        case ChestType::epic:
            return EpicCasePrefab;
        case ChestType::legendary:
            return LegendaryCasePrefab;
        case ChestType::drone:
            return DroneCasePrefab;
        default:
            return FreeCasePrefab;
    }
}

void ChestRewardScript::OpenButtonOnTap() {
    if (case_) return;  // the case is open already
    const engine::Template* tpl = CaseTemplate();
    if (!tpl) tpl = FreeCasePrefab;
    if (!tpl || !RewardPanel) {
        // the reward stays unclaimed in the profile for the next menu start
        engine::Debug::LogError("[ChestRewardScript] no case to open reward " + item.unique_id);
        return;
    }
    RewardPanel->SetActive(true);
    engine::GameObject* go = engine::Instantiate(*tpl, RewardPanel);
    go->transform().localPosition = engine::Vector3::zero();
    go->transform().localScale = engine::Vector3::one();
    case_ = go;
    auto* prefab = go->GetComponent<UI::ChestAnimationPrefabScript>();
    UI::CaseRewardScript* reveal = prefab ? prefab->RewardScript : nullptr;
    // The handle is cleared along with the object because a set handle means an open case to the
    // check at the top.
    if (!reveal) {
        engine::Debug::LogError("[ChestRewardScript] case " + tpl->path + " has no reveal");
        engine::Destroy(go);
        case_.reset();
        return;
    }
    // The reveal is still inactive at this point and is switched on only when the case's pop ends,
    // so all its fields must be written now, before its enable reads them.
    reveal->RewardItem = item;
    reveal->ChestSource = ChestSource;
    reveal->RewardCount = item.Count;
    reveal->RewardType = item.Type;
    reveal->Type = Type;
    // The claim finishes through a queue, possibly after this panel is gone; the handle then gives
    // null and the callback does nothing, where a captured this would dangle.
    const engine::Handle<ChestRewardScript> self(this);
    reveal->OnClaimFinished = [self](bool) {
        if (ChestRewardScript* panel = self.get()) panel->ClaimFinished();
    };
}

// Everything of this reward is put away before the opener's callback. With case_ already empty, a
// next reward shown from that callback can be opened by a tap.
void ChestRewardScript::ClaimFinished() {
    if (RewardPanel) RewardPanel->SetActive(false);
    gameObject()->SetActive(false);
    if (engine::GameObject* go = case_.get()) engine::Destroy(go);
    case_.reset();
    // logged before the opener's callback, which may show the next reward on this panel
    if (Type == ChestType::drone) {
        if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) {
            analytics->LogFTUEvent(43, "new_drone_got_from_chest");
            analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "chest", "drone_chest",
                                       item.RewardId, std::nullopt);
        }
    }
    if (OnClaimFinished) OnClaimFinished();
}
