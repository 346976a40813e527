/*
 * Turns the run's distance score into sign positions each time AvatarDistance fires, while the
 * manager is enabled. The road left to a sign's distance gives its height; once low enough it is
 * shown, announced by fly-outs and later timed out behind the vehicle. A finished sign is re-armed
 * through NextDistance in the same walk, so a short list of signs serves an endless road.
 */
#include "race/marker_manager.h"

#include <string>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "entities/marker.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "race/entity_manager.h"
#include "race/game.h"

void MarkerManager::Awake() {
    instance_ = this;
    // It never moves: the late step re-applies this place to the node.
    const engine::Vector3 p = transform().localPosition;
    SetLoc(p.x, p.y);
}

void MarkerManager::OnEnable() {
    ZVActionManager::Game::AvatarDistance.Add(this, &MarkerManager::UpdateMarkers);
}

void MarkerManager::OnDisable() {
    ZVActionManager::Game::AvatarDistance.Remove(this, &MarkerManager::UpdateMarkers);
}

void MarkerManager::OnDestroy() {
    // A newer manager may already have taken the slot in its Awake, so only the current holder
    // clears it.
    if (instance_ == this) instance_ = nullptr;
}

// Signs that start at 1000 and 2500 run 1000, 5000, 10000, 20000 and 2500, 7500, 15000, 25000, so
// the two never meet.
int64_t MarkerManager::NextDistance(int64_t distance) {
    switch (distance) {
        case 1000:
            return 5000;
        case 2500:
            return 7500;
        case 5000:
            return 10000;
        case 7500:
            return 15000;
        default:
            return distance + 10000;
    }
}

void MarkerManager::UpdateMarkers(int64_t) {
    const Game* game = Game::Instance();
    if (!game) return;
    // Without a positive factor there is no road distance to place a sign at.
    const float k = game->GetDistanceScoreK();
    if (!(k > 0)) return;
    const float avatarY = game->GetAvatarLocY();
    for (const engine::Handle<Entities::Marker>& sign : markers) {
        Entities::Marker* m = sign.get();
        if (!m || !m->set) break;
        // With k at 0.1, the vehicle at 100 and the score at 950, the sign for 1000 stands at 50 /
        // 0.1 + 100 = 600.
        const float y = static_cast<float>(m->distance - game->distanceScore) / k + avatarY;
        if (y < SHOW_BELOW_Y) {
            m->isVisible = true;
            engine::Transform& tr = m->transform();
            tr.localPosition = {0, y, tr.localPosition.z};
            if (y <= avatarY - PASSED_BEHIND) {
                // The counter only times the hiding; the sign keeps its look.
                m->alpha -= game->gameSpeedK * FADE_PER_EVENT;
                if (m->alpha < 0) {
                    m->isVisible = false;
                    m->done = true;
                }
            } else if (!m->markerSpawned) {
                // Set before the lookups, so a missing manager or style drops the fly-outs instead
                // of retrying at every event.
                m->markerSpawned = true;
                const DataManager* dm = DataManager::Instance();
                EntityManager* em = EntityManager::Instance();
                if (dm && em && !dm->multFlyoutConfigs.empty()) {
                    const std::shared_ptr<ScoreFlyoutConfig> style = dm->GetMultiplierFlyoutConfig(1);
                    const std::string text = std::to_string(m->distance) + "m";
                    if (style) {
                        em->SpawnFlyoutScore(*style, FLYOUT_X, FLYOUT_Y, text);
                        em->SpawnFlyoutScore(*style, -FLYOUT_X, FLYOUT_Y, text);
                    }
                }
            }
        }
        if (m->done) m->Init(NextDistance(m->distance));
    }
}
