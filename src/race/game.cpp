/*
 * Drives a race from set-up to the avatar's death. OnEnable subscribes to the hub and Start raises
 * GameInitialized, whose handler fetches the other singletons, clears the counters and unpauses;
 * GameStarted then makes the touch record, switches on spawning and counting, and loads pictures
 * and clips ahead. Touches pass through ScreenToScene and UpdateInput into Input, which Update
 * hands to the avatar; the avatar's road speed then feeds the distance, the background and the
 * entity lists. Pause and the two slow-motion routines all write timeFactor, which scales the
 * frame time of that whole chain.
 */
#include "race/game.h"

#include <cmath>
#include <limits>

#include "analytics/analytics_events.h"
#include "analytics/game_analytics_event_tracker.h"
#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/pickup_configs.h"
#include "config/road_set_pieces.h"
#include "config/scenario_configs.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/atlas.h"
#include "entities/barricade.h"
#include "entities/drone_gun.h"
#include "entities/effects.h"
#include "entities/hazard.h"
#include "entities/lane.h"
#include "entities/pickup.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "entities/weapons.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "meta/onboarding_manager.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/avatar.h"
#include "race/background.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/spawner.h"
#include "race/touch_kit.h"
#include "screens/run/consumable_manager.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/shell/audio_manager.h"

using engine::Mathf;

namespace {
constexpr const char* kEffectsAtlas = "FX";  // the explosions' and effects' sprites
// Walks a live list first to last by index, re-reading its length: an entity that leaves the
// list during its own step moves the next one into its slot, which is stepped next frame.
template <class T>
void StepForward(std::vector<T*>& list, float dt, float avatarSpeedY) {
    for (size_t i = 0; i < list.size(); ++i)
        if (T* e = list[i]) e->OnUpdate(dt, avatarSpeedY);
}

// Walks a live list last to first; an entry removed meanwhile shortens the walk.
template <class T, class After>
void StepBackward(std::vector<T*>& list, float dt, float avatarSpeedY, After after) {
    // The index is unsigned, so it is tested before it is lowered and the loop ends at 0 without
    // wrapping. If five entries shrink to two while index 4 is stepped, indexes 3 and 2 fail the
    // size check below and the walk goes on at 1.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        T* e = list[i];
        if (!e) continue;
        e->OnUpdate(dt, avatarSpeedY);
        // Runs even when the step has just taken e off the list, so an entity must stay readable
        // after its own removal.
        after(*e);
    }
}

// A missing anchor reads as 0, so set-up goes through without it and that screen edge lies on the
// axis.
float LocalY(const engine::GameObject* anchor) {
    return anchor ? anchor->transform().localPosition.y : 0.0f;
}
float LocalX(const engine::GameObject* anchor) {
    return anchor ? anchor->transform().localPosition.x : 0.0f;
}
}  // namespace

// Single precision as the game always scored, until the product leaves the range where a
// float holds every whole number; past it the score goes on in double, so it keeps counting.
int64_t Game::DistanceScoreOf(int64_t distance, float k) {
    // The cast to a whole number cuts the fraction: distance 257 at factor 0.1 gives 25.7 and
    // scores 25. The limit below is 2^24, which factor 0.1 reaches at a distance of about 167.8
    // million.
    const float single = k * static_cast<float>(distance);
    if (std::fabs(single) < 16777216.0f) return static_cast<int64_t>(single);
    return static_cast<int64_t>(static_cast<double>(k) * static_cast<double>(distance));
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void Game::Awake() {
    _instance = this;
}

// The set-up handler must be in the hub before Start raises GameInitialized, or this object would
// miss its own event.
void Game::OnEnable() {
    ZVActionManager::Game::GameInitialized.Add(this, &Game::OnGameInitialized);
    ZVActionManager::Game::GameStarted.Add(this, &Game::OnStarted);
    timeFactor = 1;
}

void Game::Start() {
    // Taken before the event is raised, because OnGameInitialized reads the templates through it.
    dataManager = DataManager::Instance();
    if (auto& e = ZVActionManager::Game::GameInitialized) e.Invoke();
}

void Game::OnDisable() {
    ZVActionManager::Game::GameInitialized.Remove(this, &Game::OnGameInitialized);
    // Touch handlers are added by SetPause and not by OnEnable, so they are on or off depending on
    // the last pause; the flag inside makes this call harmless when they are already off.
    UnRegisterInputEvent();
    ZVActionManager::Game::GameStarted.Remove(this, &Game::OnStarted);
}

void Game::OnDestroy() {
    // Clears the pointer only if it is still this object's: when another Game has woken in the
    // meantime, its registration survives this one's destruction.
    if (_instance == this) _instance = nullptr;
}

void Game::ResetForTests() {
    _instance = nullptr;
    // The edges are static and outlive any one Game, so they have to be put back by hand.
    MIN_X = MAX_X = MIN_Y = MAX_Y = 0;
    HUD_FLOOR_Y = std::numeric_limits<float>::max();
}

// ---------------------------------------------------------------------------------------------
// set-up and start

void Game::OnGameInitialized() {
    mainCamera_ = engine::Camera::main();
    // The edges are the anchors' local coordinates, read once here; an anchor moved later does not
    // change them until the next set-up.
    MAX_Y = LocalY(topAnchor.get());
    MIN_Y = LocalY(bottomAnchor.get());
    MAX_X = LocalX(rightAnchor.get());
    MIN_X = LocalX(leftAnchor.get());

    if (OnboardingManager* onboarding = OnboardingManager::Instance())
        onboarding->Check();
    else
        Utils::LogError("[Game] no onboarding manager at run set-up");
    if (Managers::ConsumableManager* consumables = Managers::ConsumableManager::Instance()) consumables->Init();

    background = BackgroundManager::Instance();
    if (dataManager && background) {
        std::shared_ptr<BackgroundTemplateConfig> tpl = dataManager->GetBackgroundTemplate();
        background->Init(tpl);
        // Without a template the type becomes empty, so the one from an earlier run does not
        // linger.
        backgroundType = tpl ? tpl->type : "";
    }

    gameOver = false;
    vehicleSpawnedTime.fill(0);
    vehicleSpawnedType.fill(0);
    pickupEnabled.fill(true);
    // Emptied here and filled again further down, once the pickup templates are known.
    pickupSpawnTime.clear();

    distanceScoreK = 0.1f;
    duration = 0;
    distance = distanceScore = killScore = 0;
    durationCounterEnabled = distanceCounterEnabled = false;
    scoreK = secretScoreK = 0;
    currency = 0;
    gameSpeedK = 1;
    playerDamageK = 1;

    entityManager = EntityManager::Instance();
    spawner = GameSpawner::Instance();
    director = GameDirector::Instance();
    laneManager = LaneManager::Instance();
    // The managers are activated before anything is asked of them: the avatar is created from the
    // entity manager and the cars are warmed by the spawner below.
    if (entityManager) entityManager->OnActivate();
    if (spawner) spawner->OnActivate();
    if (laneManager) laneManager->Init();

    if (entityManager) {
        // The avatar is created once; a repeated set-up skips creation and just takes the existing
        // one.
        if (!entityManager->avatarInit) entityManager->InitAvatar();
        avatar = entityManager->GetAvatar();
    }
    if (spawner) spawner->WarmVehicles();
    if (InGameUIController* hud = InGameUIController::Instance()) hud->Init();
    if (dataManager) tplPickups = dataManager->GetPickupTemplates();
    // Each kind's entry made now (one not yet dropped reads 0, as a missing one does), so a drop
    // in the run adds none.
    for (const auto& p : tplPickups)
        if (p) pickupSpawnTime.emplace(p->type, 0.0f);
    // Besides clearing the pause flag this puts timeFactor at 1 and adds the touch handlers. While
    // Input is still empty, UpdateInput ignores what they deliver.
    SetPause(false);
    LogGameStartEvent();
}

void Game::OnStarted() {
    started = true;
    // A fresh record, so no press or point from before the start reaches the avatar.
    Input = Zelvana::ZVInput{};
    // Spawning and the counters wait only for a tutorial step on screen, which switches them on
    // itself; pending chest rewards alone would leave them off for the whole run.
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (!onboarding || !onboarding->IsStepRunning()) {
        if (spawner) spawner->EnableSpawn();
        EnableDistanceCounter();
        EnableDurationCounter();
    }
    if (director) director->OnStarted();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayLoop("EngineLoop", "EngineLoop");
    // Has to come after set-up, since it reads the avatar, the spawner and the pickup templates
    // gathered there.
    WarmRunArt();

    // A negative counter is parked by its owner and stays as it is.
    using Misc = Vireo::MiscellaneousSchema;
    const char* counters[] = {Misc::MissionGames, Misc::DailyGames, Misc::AchievementGames,
                              Misc::BossGames,    Misc::TotalRaces, Misc::RacesSinceLevelUp};
    for (size_t i = 0; i < std::size(counters); ++i) {
        // A stored 4 becomes 5, while a stored -1 is written back as -1. The last argument is true
        // for the final counter alone.
        const int32_t v = PlayerData::GetSavedIntValue(counters[i]);
        PlayerData::SaveData(counters[i], v >= 0 ? v + 1 : v, i + 1 == std::size(counters));
    }
}

// Each block walks one source of things the run can show or play and asks for their textures and
// clips. Whatever is added to a config with its own picture or sound needs a line here too, or its
// first appearance pays for the load in the middle of the run. Absent managers just skip their
// part.
void Game::WarmRunArt() {
    using Entities::Entity;
    AudioManager* audio = AudioManager::Instance();
    // Does nothing without an audio manager, which lets the blocks below warm textures and clips
    // together without checking each time.
    const auto clips = [audio](const Sounds& s) {
        if (!audio) return;
        audio->WarmClips(s.start);
        audio->WarmClips(s.loop);
    };
    // the pickups a kill or a list can drop, and the power-ups they start
    for (const auto& p : tplPickups) {
        if (!p) continue;
        Entity::WarmTexture(p->texture);
        Entity::WarmTexture(p->element2.texture);
        Entity::WarmTexture(p->tplPowerup.texture);
        clips(p->sounds);
    }
    // the player's own shots, whose hits are heard from the first one
    if (avatar) {
        // Shared by the main weapon, both side weapons, the turret and the drones, because each of
        // them carries its shot as a ProjectileConfig.
        const auto shot = [&clips](const ProjectileConfig& p) {
            Entity::WarmTexture(p.texture);  // the shot itself, drawn from the first trigger pull
            if (p.explosion) clips(p.explosion->sounds);
            if (p.hitMarker) Entity::WarmTexture(p.hitMarker->texture);  // the marks its hits leave
        };
        if (avatar->mainWeapon && avatar->mainWeapon->config) shot(avatar->mainWeapon->config->projectile);
        for (const Entities::AvatarSideWeapon* side : {avatar->sideWeapon, avatar->sideWeaponDesaturated})
            if (side && side->config) shot(side->config->projectile);
        if (const Entities::Turret* t = avatar->turret.get(); t && t->config) shot(t->config->template_.projectile);
        // A drone slot may be empty or hold another kind of drone; the cast gives null for both,
        // and only gun drones have a projectile to load.
        for (const auto& d : {avatar->leftDrone, avatar->rightDrone})
            if (const auto* gun = dynamic_cast<const Entities::DroneGun*>(d.get())) {
                shot(gun->config.projectile);
                if (audio)
                    for (const std::string& id : gun->shootSFX) audio->WarmClip(id);
            }
    }
    // the cars of the player's spawn list, their shots and their sounds
    if (spawner && dataManager) {
        for (const std::string& id : spawner->GetVehicleTemplate()) {
            std::shared_ptr<EnemyConfig> c;
            try {
                // A config that throws leaves c null, so that one car is passed over and the rest
                // of the list is still warmed.
                c = dataManager->GetEnemyVehicleConfig(id);
            } catch (const std::exception&) {
                // a broken text is left for the spawn to report
            }
            if (!c) continue;
            Entity::WarmTexture(c->texture);
            if (c->shadow) Entity::WarmTexture(c->shadow->texture);
            if (c->blade) Entity::WarmTexture(c->blade->texture);
            if (c->shadowBlade) Entity::WarmTexture(c->shadowBlade->texture);
            if (c->turretConfig) Entity::WarmTexture(c->turretConfig->template_.projectile.texture);
            if (audio)
                for (const DamageTypeSound& d : c->damageTypeSound) audio->WarmClips(d.start);
            if (c->onHitSound) clips(*c->onHitSound);
            if (c->explosion) clips(c->explosion->sounds);
        }
    }
    // the missiles of the hazard charts and of the missile scenarios the run may draw
    if (dataManager) {
        // Loads the parts of one missile: shadow, fire, warning, line and explosion sounds. The
        // same id may come from several charts or launches and is then simply asked for again.
        const auto missile = [this, &clips](const std::string& id) {
            std::shared_ptr<MissileTemplateConfig> m;
            try {
                m = dataManager->GetMissileTemplateConfig(id);
            } catch (const std::exception&) {
                // left for the launch to report
            }
            if (!m) return;
            Entity::WarmTexture(m->templateData.shadow.texture);
            Entity::WarmTexture(m->templateData.fire.texture);
            Entity::WarmTexture(m->warning.texture);
            Entity::WarmTexture(m->line.texture);
            clips(m->templateData.explosion.sounds);
        };
        for (const auto& chart : dataManager->hazardSpawnChartConfigs)
            if (chart)
                for (const std::string& id : chart->templates)
                    if (id.find("MISSILE") != std::string::npos) missile(id);
        for (const auto& chart : dataManager->GetScenarioChartConfigs()) {
            if (!chart) continue;
            for (const std::string& id : chart->templates) {
                // Scenario ids need one more step than hazard ids: the id leads to a list of
                // variants, and each variant's launches name the missile templates.
                if (id.find("TEMPLATE_SCENARIO_MISSILE") == std::string::npos) continue;
                std::shared_ptr<ScenarioHazardList> variants;
                try {
                    variants = dataManager->GetScenarioHazardConfig(id);
                } catch (const std::exception&) {
                }
                if (!variants) continue;
                for (const auto& v : *variants)
                    if (v)
                        for (const SpecificHazardConfig& launch : v->specificHazardConfigs) missile(launch.hazardTpl);
            }
        }
    }
    if (audio) audio->WarmClip("MissileWarning");
    // the effects' atlas (explosions, health bars), drawn: a page this big costs its first kill's frame
    const engine::Engine* drawn = engine::Engine::Current();
    // Needs a running engine with a renderer; without one there is nothing to draw the pages with
    // and they are left alone.
    if (const auto fx = engine::Atlas::Find(kEffectsAtlas); fx && drawn && drawn->renderer())
        for (const engine::Atlas::Page& page : fx->pages) Entity::WarmTexture(page.path);
}

// ---------------------------------------------------------------------------------------------
// per frame

void Game::Update() {
    if (Zelvana::TCKControlManager* kit = Zelvana::TCKControlManager::instance) kit->OnUpdate();
    // A pause makes this 0. The lists, director and spawner are still called, but with no time to
    // move by.
    const float dt = engine::Time::deltaTime() * timeFactor;

    if (avatar) {
        // Read before the avatar's step, so changes that step makes to the factors show up here
        // one frame later.
        scoreK = avatar->GetScoreK();
        secretScoreK = avatar->GetSecretScoreK();
    }
    avatarSpeedY = 0;
    if (!pause_ && avatar) {
        avatar->OnUpdate(dt, Input ? &*Input : nullptr);
        avatarSpeedY = avatar->GetSpeedY(true);
    }

    // Decided once, after the avatar's own step. A death in that step stops the counters at once,
    // whereas one caused further down by a car or a shot is noticed in the next frame. With no
    // avatar the run counts as alive.
    const bool alive = !avatar || !avatar->IsDead();
    if (alive) {
        if (durationCounterEnabled) duration += dt;
        if (distanceCounterEnabled) {
            // Each frame adds whole units only; its fraction is dropped.
            distance += static_cast<int64_t>(std::floor(std::max(dt * avatarSpeedY, 0.0f)));
            // Worked out anew from the whole distance rather than added up, so a changed
            // distanceScoreK also rescales the road already driven.
            distanceScore = DistanceScoreOf(distance, distanceScoreK);
            if (auto& e = ZVActionManager::Game::AvatarDistance) e.Invoke(distanceScore);
            if (auto& e = ZVActionManager::Game::AvatarScore) e.Invoke(distanceScore + killScore);
        }
    }

    if (background) background->OnUpdate(dt, avatarSpeedY);
    if (EntityManager* em = entityManager.get()) {
        StepForward(em->explosions, dt, avatarSpeedY);
        StepForward(em->hitmarkers, dt, avatarSpeedY);
        UpdatePickups(dt);
        StepForward(em->hazards, dt, avatarSpeedY);
        UpdateProjectiles(dt);
        UpdateLaneTimers(dt);
        // Each step stamps the car's type with the current run time. The stamp therefore stops
        // advancing when the last car of that type leaves, and the time since then is duration
        // minus the stamp. The range check keeps an unknown type from writing outside the array.
        StepBackward(em->vehicles, dt, avatarSpeedY, [this](const Entities::Vehicle& v) {
            if (v.type >= 0 && v.type < kVehicleTypes)
                vehicleSpawnedTime[static_cast<size_t>(v.type)] = duration;
        });
        StepBackward(em->barricades, dt, avatarSpeedY, [](const Entities::Barricade&) {});
        StepForward(em->flyOuts, dt, avatarSpeedY);
    } else {
        // Lane timers do not depend on the entity lists, so they keep running without an entity
        // manager.
        UpdateLaneTimers(dt);
    }
    if (director) director->OnUpdate(dt);
    if (spawner) spawner->OnUpdate(dt);

    if (!alive) {
        // Tested before the flag is set, so the end is logged on the first dead frame and not on
        // those after it. The flag is not lowered here if the avatar lives again.
        if (!gameOver) LogGameEndedEvents();
        gameOver = true;
    }
}

// Called only with an entity manager present. Moves each pickup, lets the magnet pull it, then
// hands it over if it has touched the avatar.
void Game::UpdatePickups(float dt) {
    std::vector<Entities::Pickup*>& pickups = entityManager->pickups;
    if (pickups.empty()) return;
    const float radius = avatar ? avatar->GetMagnetRadius() : 0.0f;
    for (size_t i = 0; i < pickups.size(); ++i) {
        Entities::Pickup* p = pickups[i];
        if (!p) continue;
        p->OnUpdate(dt, avatarSpeedY);
        // A pickup that left the list in its own step must not be pulled or collected. The one
        // that slid into its slot waits for the next frame.
        if (i >= pickups.size() || pickups[i] != p) continue;  // missed off the bottom and pooled
        const float x = avatar ? avatar->transform().localPosition.x : 0.0f;
        const float y = GetAvatarLocY();
        // Such a pickup still moves with the road but can be neither pulled nor collected.
        if (!p->pickable) continue;
        if (radius > 0) UpdatePickupMagLoc(p, x, y, radius, "");
        if (avatar && p->collidedWith.get() == avatar.get()) {
            p->UpdateDeleteStatus(true);
            if (p->config) avatar->OnPickUp(*p->config);
            if (auto& e = ZVActionManager::Game::AvatarPickup) e.Invoke(p);
            // Pooled last, because both the avatar and the event's handlers still read the pickup
            // before this.
            if (auto* poolable = p->GetComponent<QPSimplePoolable>()) poolable->Pool();
        }
    }
    // Collected pickups are only marked during the loop and leave the list here, along with null
    // entries.
    std::erase_if(pickups, [](const Entities::Pickup* p) { return !p || p->DeleteMe(); });
}

void Game::UpdateLaneTimers(float dt) {
    if (!laneManager) return;
    for (const engine::Handle<Entities::Lane>& node : laneManager->lanes) {
        Entities::Lane* lane = node.get();
        if (!lane) continue;
        // Grows whatever is in the lane, at the run's pace: with gameSpeedK 2 and a frame of 0.02
        // s it gains 0.04.
        lane->delay += gameSpeedK * dt;
        bool carAbove = false;
        // The car's top edge decides. A car 90 high at y -100 ends at -55 and leaves the lane
        // clear; at y -90 it ends at -45, above the limit of -50, and holds delay2 at 0.
        for (const Entities::Vehicle* v : lane->vehicles)
            if (v && v->GetLocY() + v->GetHeight() / 2 > LANE_SPAWN_DELAY_2_VEHICLE_MAX_Y) carAbove = true;
        lane->delay2 = carAbove ? 0 : lane->delay2 + gameSpeedK * dt;
    }
}

// ---------------------------------------------------------------------------------------------
// queries

float Game::gameSpeed() const {
    return director ? director->gameSpeedK : gameSpeedK;
}

float Game::GetAvatarLocY() const {
    return LocalY(bottomAnchor.get()) + (avatar ? avatar->transform().localPosition.y : 0.0f);
}

float Game::GetLaneLocX(int index) const {
    const Entities::Lane* lane = laneManager ? laneManager->GetLane(index) : nullptr;
    return lane ? lane->LocX : 0.0f;
}

float Game::GetLaneLocY(int index) const {
    const Entities::Lane* lane = laneManager ? laneManager->GetLane(index) : nullptr;
    return lane ? lane->transform().position().y : 0.0f;
}

int Game::GetClosestLaneTo(float x) const {
    int best = 0;
    // A lane must be nearer than this to be chosen. With no lanes at all the answer stays 0, so a
    // caller cannot tell that case from lane 0.
    float bestDistance = 100000;
    for (int i = 0; i < GameSpawner::kLanes; ++i) {
        const Entities::Lane* lane = laneManager ? laneManager->GetLane(i) : nullptr;
        if (!lane) continue;
        const float d = std::fabs(lane->transform().localPosition.x - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// pause and slow motion

void Game::SetPause(bool value) {
    if (value) {
        timeFactor = 0;
        UpdateInput(engine::Vector3::zero(), true, false);  // a held touch is let go
        // With the handlers gone, lifting the finger during the pause goes unheard, which is why
        // the release is sent by hand just before.
        UnRegisterInputEvent();
    } else {
        // Set outright, whatever value slow motion had reached before the pause.
        timeFactor = 1;
        RegisterInputEvent();
    }
    pause_ = value;
}

void Game::RunSlowDownTime() {
    // Both routines write timeFactor each frame, so the opposite one has to stop first or they
    // would pull against each other.
    StopRoutine(returnToNormal_);
    slowDown_ = StartRoutine("SlowDownTime", SlowDownTime());
}

void Game::RunReturnToNormalTime() {
    StopRoutine(slowDown_);
    returnToNormal_ = StartRoutine("ReturnToNormalTime", ReturnToNormalTime());
}

engine::Routine Game::SlowDownTime() {
    // Runs until stopped: the factor only approaches 0.
    while (timeFactor >= 0) {
        // Uses the engine's frame time, not the scaled one, so the slowing does not slow itself
        // down. With frames of 0.02 s each step takes off 4 %: 1, 0.96, 0.9216.
        timeFactor = Mathf::Lerp(timeFactor, 0, 2 * engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
}

engine::Routine Game::ReturnToNormalTime() {
    for (;;) {
        // The blend below only closes in on 1, so a value near enough is set to exactly 1 and the
        // routine ends.
        if (Mathf::Approximately(timeFactor, 1)) {
            timeFactor = 1;
            co_return;
        }
        timeFactor = Mathf::Lerp(timeFactor, 1, 2 * engine::Time::deltaTime());
        Utils::LogError("updating time " + std::to_string(timeFactor));
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// touch input

void Game::RegisterInputEvent() {
    // Once only: a second unpause must not double the handlers.
    if (inputRegistered_) return;
    inputRegistered_ = true;
    using C = ZVActionManager::Controls;
    // These five must match the five in UnRegisterInputEvent. One missing there would stay in the
    // hub through a pause and be added a second time on resuming.
    C::OnStartHold[0].Add(this, &Game::StartHold);
    C::OnReleaseHold[0].Add(this, &Game::EndHold);
    C::OnKeepDrag[0].Add(this, &Game::KeepDrag);
    C::OnStartDrag[0].Add(this, &Game::StartDrag);
    C::OnReleaseDrag[0].Add(this, &Game::EndDrag);
}

void Game::UnRegisterInputEvent() {
    if (!inputRegistered_) return;
    inputRegistered_ = false;
    using C = ZVActionManager::Controls;
    C::OnStartHold[0].Remove(this, &Game::StartHold);
    C::OnReleaseHold[0].Remove(this, &Game::EndHold);
    C::OnKeepDrag[0].Remove(this, &Game::KeepDrag);
    C::OnStartDrag[0].Remove(this, &Game::StartDrag);
    C::OnReleaseDrag[0].Remove(this, &Game::EndDrag);
}

engine::Vector3 Game::ScreenToScene(engine::Vector2 screen) const {
    const engine::Camera* cam = mainCamera_.get();
    // Without a camera the screen position itself is passed on as the scene point.
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3(screen);
}

// Holds and drags share one record. StartHold, StartDrag and KeepDrag all report a press, and
// UpdateInput treats a press as new only while nothing is down, so a hold that turns into a drag
// keeps its first point.
void Game::StartHold(const Zelvana::TCKTouchData& data) {
    UpdateInput(ScreenToScene(data.pos), false, true);
}
void Game::EndHold(const Zelvana::TCKTouchData& data) {
    UpdateInput(ScreenToScene(data.pos), true, false);
}
void Game::StartDrag(const Zelvana::TCKTouchData& data) {
    UpdateInput(ScreenToScene(data.pos), false, true);
}
// A finger kept on the screen through a pause is picked up again here: the record was released, so
// the next drag event starts a new touch at the finger's present place.
void Game::KeepDrag(const Zelvana::TCKTouchData& data) {
    UpdateInput(ScreenToScene(data.pos), false, true);
}
void Game::EndDrag(const Zelvana::TCKTouchData& data) {
    UpdateInput(ScreenToScene(data.pos), true, false);
}

void Game::UpdateInput(engine::Vector3 point, bool wasTouchReleased, bool wasTouchPressed) {
    if (!Input) return;
    // The record is kept in the entities' coordinates, so the avatar can compare it with road
    // positions directly; without an entity manager the scene point is used unchanged.
    const engine::Vector2 p = (entityManager ? entityManager->ConvertFromWorldToEntity(point) : point).xy();
    Zelvana::ZVInput& in = *Input;
    if (in.down) {
        if (wasTouchReleased) {
            in.down = false;
            in.move = false;
        }
        in.move = true;
        in.lastDownPt = p;
    } else if (wasTouchPressed) {
        in.down = true;
        in.move = false;
        // Both points start out equal, so a new touch begins with no travel.
        in.firstDownPt = in.lastDownPt = p;
    }
    // Follows every event, even a release that arrives when nothing is down.
    in.curPt = p;
}

// ---------------------------------------------------------------------------------------------
// analytics

void Game::LogGameStartEvent() {
    const std::string level = std::to_string(PlayerData::CurrentPlayerLevel());
    OnboardingManager* onboarding = OnboardingManager::Instance();
    const bool firstTime = onboarding ? onboarding->isFirstTime() : false;
    // Sent before the check for the analytics object, so the round is reported even when the
    // screen events below are skipped.
    GameAnalyticsEventTracker::LogRoundStarted(AnalyticsEvents::APP_NAME, level, "vs_bot", "new", 1, 0, 0,
                                               firstTime, 0, 0, 0, "", level, "");
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (!analytics) return;
    // LogUIOpened takes no arguments; the screen it concerns is set in these static fields first.
    AnalyticsEvents::ui_type = AnalyticsEvents::UIType::Screen;
    AnalyticsEvents::ui_name = "action_phase";
    analytics->LogUIOpened();
    analytics->LogGameStartedFTUE();
}

void Game::LogGameEndedEvents() {
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (!analytics) return;
    AnalyticsEvents::ui_type = AnalyticsEvents::UIType::Screen;
    AnalyticsEvents::ui_name = "game_over";
    analytics->LogUIOpened();
}
