/*
 * Looks up the signboard picture for the current background and places the sign by one of two
 * paths. At the run's start a routine waits for the background type and then moves this node to
 * its start distance; a later Init with a distance moves the signboard widget instead and needs no
 * wait.
 */
#include "entities/marker.h"

#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/entity.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "race/game.h"

namespace Entities {

namespace {
// Returns a reference, so the empty result has to be a static; callers read it as a background not
// yet known.
const std::string& BackgroundType() {
    static const std::string none;
    const Game* game = Game::Instance();
    return game ? game->backgroundType : none;
}
}  // namespace

void Marker::OnEnable() {
    ZVActionManager::Game::GameStarted.Add(this, "Init", [this] { Init(); });
}

void Marker::OnDisable() {
    ZVActionManager::Game::GameStarted.Remove(this, "Init");
}

void Marker::Init() {
    // the sign's picture read now, at the run's start, not in the frame that puts it up
    if (const auto it = backgroundLoc.find(BackgroundType()); it != backgroundLoc.end()) Entity::WarmTexture(it->second);
    // A wait left over from an earlier start is dropped, so that two routines do not place the
    // same sign.
    StopRoutine(setRoutine_);
    setRoutine_ = StartRoutine("SetBackgroundMarker", SetBackgroundMarker());
}

bool Marker::SetSignboard() {
    const auto it = backgroundLoc.find(BackgroundType());
    if (it == backgroundLoc.end()) {
        Utils::LogError("[Marker] no signboard for the background \"" + BackgroundType() + "\"");
        return false;
    }
    Entity::SetTexture(marker, it->second);
    return true;
}

engine::Routine Marker::SetBackgroundMarker() {
    while (BackgroundType().empty()) co_await engine::NextFrame();
    co_await engine::NextFrame();
    // A background without a signboard leaves the sign unplaced for the run.
    if (!SetSignboard()) co_return;
    distance = start;
    engine::Transform& tr = transform();
    tr.localPosition = {0, static_cast<float>(start), tr.localPosition.z};
    done = false;
    alpha = 1;
    // Reached only after the picture and position are in place; a background without a signboard
    // returns before it.
    set = true;
}

void Marker::Init(int64_t dist) {
    SetSignboard();
    done = false;
    distance = dist;
    alpha = 1;
    if (marker) {
        engine::Transform& tr = marker->transform();
        tr.localPosition = {0, static_cast<float>(dist), 0};
    }
    markerSpawned = false;
}

}  // namespace Entities
