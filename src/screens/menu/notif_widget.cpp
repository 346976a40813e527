/*
 * Shows a badge on a menu button when something behind it wants attention. Enabling the widget
 * hides the badge and starts a routine that recounts at a fixed interval for as long as it runs.
 * Each pass picks a rule by Type, reads the player's data or the game manager, and hands a
 * visibility and a count to SetNotifActive. AddNotifWidget builds the badge's objects under a
 * button and activates them last.
 */
#include "screens/menu/notif_widget.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "profile/achievement_data.h"
#include "profile/base_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"
#include "profile/player_schema.h"
#include "profile/vehicle_data.h"
#include "screens/shell/menu_widgets.h"

namespace Managers {

namespace {

// Gives 1 or 0 so that callers can add up results; a null item adds 0. Each item is judged alone,
// with nothing set aside for the others, so two that draw on the same currency may both count.
int Affordable(const DataSchema::BaseData* item) {
    return item && item->CanUpgrade() && item->HasCurrencyToUpgrade() ? 1 : 0;
}

// Starts hidden with a zero count, so a rule that finds nothing hides the badge.
struct Badge {
    bool shown = false;
    int count = 0;
};

}  // namespace

void NotifWidget::OnEnable() {
    // Hidden first because UpdateNotif can return without touching the badge, which would
    // otherwise keep the count from before it was disabled.
    SetNotifActive(false, 0);
    StartRoutine(kRoutine, UpdateNotifCoroutine());
}

// The background follows enabled alone, while the number also needs a non-zero value: (true, 0)
// shows a bare badge.
void NotifWidget::SetNotifActive(bool enabled, int value) {
    if (BG) BG->gameObject()->SetActive(enabled);
    if (Label) {
        Label->gameObject()->SetActive(enabled && value != 0);
        Label->SetText(std::to_string(value));
    }
}

void NotifWidget::UpdateNotif() {
    Badge b;
    switch (Type) {
        case NotifType::Upgrades: {
            const auto& owned = PlayerData::OwnedPlayerVehicles();
            if (owned.empty()) return;  // nothing to judge by: keep what shows
            const auto& all = PlayerData::AllPlayerVehicles();
            // Sums four parts per owned vehicle: two affordable parts on one and one on another
            // give 3. An id with no vehicle data is skipped.
            for (const std::string& id : owned) {
                const auto it = all.find(id);
                if (it == all.end() || !it->second) continue;
                const DataSchema::VehicleData& v = *it->second;
                b.count += Affordable(&v.MainWeapon) + Affordable(&v.SideWeapon) + Affordable(&v.Turret) +
                           Affordable(&v.Armor);
            }
            b.shown = b.count > 0;
            break;
        }
        case NotifType::Drones:
            b.count =
                Affordable(PlayerData::CurrentLeftDrone()) + Affordable(PlayerData::CurrentRightDrone());
            b.shown = b.count > 0;
            break;
        case NotifType::Pickups:
            for (const auto& pickup : PlayerData::playerPickupData()) b.count += Affordable(pickup.get());
            b.shown = b.count > 0;
            break;
        case NotifType::Chests: {
            const GameManager* app = GameManager::Instance();
            // Either a finished wait or a remaining free video is enough, and both together still
            // count as 1.
            b.shown = app && (app->FreeChestClaimTimeRemainingInSeconds() == 0 ||
                              app->FreeChestFreeVideoCount() > 0);
            b.count = b.shown ? 1 : 0;
            break;
        }
        case NotifType::Missions: {
            const Missions::MissionData& mission = PlayerData::CurrentMission();
            const bool completed = mission.IsMissionCompleted();  // the live goals, not the saved values
            const bool fresh =
                mission.activationTime < Utils::CurrentUTCTimestamp() &&
                PlayerData::GetSavedBoolValue(Vireo::MiscellaneousSchema::ShowMissionNotification);
            // A completed mission and an unseen new one count separately, so the badge can read 2.
            b.count = (completed ? 1 : 0) + (fresh ? 1 : 0);
            b.shown = completed || fresh;
            break;
        }
        case NotifType::DailyChallenges: {
            const DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
            // Counts the kinds of reward, not their amounts: 5 gems and no gold give 1.
            b.count = (daily.dailyRewardGem > 0 ? 1 : 0) + (daily.dailyRewardGold > 0 ? 1 : 0);
            b.shown = b.count > 0;
            break;
        }
        case NotifType::Achievements:
            for (const auto& achievement : PlayerData::AllPlayerAchievements())
                if (achievement && achievement->Progress < 0) ++b.count;
            b.shown = b.count > 0;
            break;
    }
    SetNotifActive(b.shown, b.count);
}

engine::Routine NotifWidget::UpdateNotifCoroutine() {
    for (;;) {
        // Counts before the first wait, so the badge need not stay empty for a whole interval.
        UpdateNotif();
        co_await engine::Seconds(kRefreshTime);
    }
}

}  // namespace Managers

namespace UI {

// Returns null when there is no button, so a scene without it needs no check before the call.
Managers::NotifWidget* AddNotifWidget(engine::GameObject* button, Managers::NotifType type) {
    if (!button) return nullptr;
    engine::GameObject* go = Child(button, "Notif", {70, 40, 0});
    go->SetActive(false);  // wakes once its references are set
    auto* badge = go->AddComponent<Managers::NotifWidget>();
    badge->Type = type;
    badge->BG = SpriteOn(Child(go, "BG"), ZV_UI("Badge_Notif"), 5, 40, 40);
    badge->Label = LabelOn(Child(go, "Label"), 6, 22);
    // OnEnable works through BG and Label and its routine counts by Type, so all three must be set
    // before this.
    go->SetActive(true);
    return badge;
}

}  // namespace UI
