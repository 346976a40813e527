#include "race/game_scene.h"

#include <string>

#include "config/data_manager.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "entities/barricade.h"
#include "entities/drone.h"
#include "entities/effects.h"
#include "entities/game_constants.h"
#include "entities/hazard.h"
#include "entities/lane.h"
#include "entities/marker.h"
#include "entities/pickup.h"
#include "entities/powerup.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "entities/vehicle_chopper.h"
#include "entities/visual.h"
#include "entities/weapons.h"
#include "framework/game_init.h"
#include "framework/qp_pool_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/background.h"
#include "race/bounty_portrait.h"
#include "race/collisions.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/marker_manager.h"
#include "race/road_view.h"
#include "race/spawner.h"
#include "race/tap_to_start.h"
#include "race/touch_kit.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/audio_manager.h"
#include "screens/run/boss_scenario_overlay.h"
#include "screens/run/camera_shake.h"
#include "screens/run/consumable_manager.h"
#include "screens/run/in_game_hud.h"
#include "screens/shell/menu_widgets.h"
#include "screens/menu/onboarding_script.h"
#include "screens/run/pause_menu_script.h"
#include "screens/run/respawn_ring.h"
#include "screens/shell/safe_area_adjust.h"
#include "screens/run/revive_popup.h"
#include "screens/shell/zv_notifications.h"

namespace GameScene {

namespace {
using engine::GameObject;
using engine::UITexture;

// Drawing order of the road, back to front.
enum Depth {
    kRoadDepth = 0,
    kShadowDepth = 1,
    kPickupDepth = 2,
    kCarDepth = 3,
    kSideWeaponDepth = 4,
    kPaintDepth = 5,
    kArmorDepth = 6,
    kTurretDepth = 7,
    kShotDepth = 8,
    kEffectDepth = 9,
    kMarkDepth = 11,  // a rival's reticle and portrait: over the sparks of the shots that hit it
    kSignDepth = 12   // the gantries span the road overhead: over the cars and their bars
};

constexpr float kTileHeight = BackgroundManager::HOLDER_SPACING / 3;  // three tiles per holder
constexpr float kDroneMountX = 64;
constexpr int kReticleSize = 96;
constexpr int kSignboardWidth = 600, kSignboardHeight = 120;  // a gantry across the road

GameObject* Child(GameObject* parent, const std::string& name, engine::Vector3 at = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = at;
    return go;
}

UITexture* Texture(GameObject* go, int depth, int w = 0, int h = 0) {
    auto* t = go->AddComponent<UITexture>();
    t->depth = depth;
    if (w > 0) t->SetDimensions(w, h);
    return t;
}

UITexture* TextureChild(GameObject* parent, const std::string& name, int depth) {
    return Texture(Child(parent, name), depth);
}

engine::BoxCollider* Box(GameObject* go) {
    return go->AddComponent<engine::BoxCollider>();
}

template <class T>
T* Pooled(GameObject& root) {
    root.AddComponent<QPSimplePoolable>();
    return root.AddComponent<T>();
}

Entities::VehiclePaintJob* Paint(GameObject* parent, const std::string& name) {
    GameObject* go = Child(parent, name);
    auto* paint = go->AddComponent<Entities::VehiclePaintJob>();
    paint->unSplitTexture = TextureChild(go, "Whole", kPaintDepth);
    paint->leftTexture = TextureChild(go, "Left", kPaintDepth);
    paint->rightTexture = TextureChild(go, "Right", kPaintDepth);
    return paint;
}

Entities::VehicleArmor* Armor(GameObject* parent, const std::string& name) {
    GameObject* go = Child(parent, name);
    auto* armor = go->AddComponent<Entities::VehicleArmor>();
    armor->texture = Texture(go, kArmorDepth);
    return armor;
}

Entities::AvatarSideWeapon* SideWeapon(GameObject* parent, const std::string& name) {
    GameObject* go = Child(parent, name);
    auto* weapon = go->AddComponent<Entities::AvatarSideWeapon>();
    weapon->texture = Texture(go, kSideWeaponDepth);
    return weapon;
}

Entities::EntityShadow* ShadowOf(GameObject* parent) {
    GameObject* go = Child(parent, "Shadow");
    Texture(go, kShadowDepth);
    return go->AddComponent<Entities::EntityShadow>();
}

// The holder of a shot's trail, shown by the shot's Init when its configuration names one.
Entities::ZVAtachedFX* TrailOf(GameObject* root) {
    GameObject* go = Child(root, "Trail");
    auto* fx = go->AddComponent<Entities::ZVAtachedFX>();
    go->SetActive(false);
    return fx;
}

// ---- pooled road entities

// The bar over an enemy car: the whole bar's widget (its alpha shows it) over a background, the
// fill and an optional frame.
Entities::HealthBar* HealthBarOf(GameObject* car) {
    GameObject* go = Child(car, "HealthBar");
    auto* bar = go->AddComponent<Entities::HealthBar>();
    bar->widget = go->AddComponent<engine::Widget>();
    bar->widget->depth = kEffectDepth;
    auto sprite = [go](const std::string& name, int depth) {
        auto* s = Child(go, name)->AddComponent<engine::Sprite>();
        s->spriteName = ZV_SPRITE("FX", "softSquare");
        s->SetAtlas("FX");
        s->depth = depth;
        return s;
    };
    bar->FrameBG = sprite("Background", kEffectDepth);
    bar->texture = sprite("Fill", kEffectDepth + 1);
    bar->Frame = Texture(Child(go, "Frame"), kEffectDepth + 2);
    return bar;
}

// What every enemy vehicle template holds: body, shadow, trigger box, turret mount, health bar.
void VehicleParts(GameObject& root, Entities::Vehicle* v) {
    root.tag = GameConstants::Tags::EnemyVehicle;
    root.layer = GameConstants::Layers::Enemy;
    v->boxCollider = Box(&root);
    v->shadow = ShadowOf(&root);
    v->unsplitTexture = TextureChild(&root, "Body", kCarDepth);
    v->leftTexture = TextureChild(&root, "Left", kCarDepth);
    v->rightTexture = TextureChild(&root, "Right", kCarDepth);
    v->turretParent = Child(&root, "Turret");
    v->healthBar = HealthBarOf(&root);
}

void BuildVehicle(GameObject& root) {
    auto* v = Pooled<Entities::Vehicle>(root);
    VehicleParts(root, v);
    // a rival's car wears the rival's armour, a reticle and the rival's portrait
    v->armor = Armor(&root, "Armor");
    v->reticle = TextureChild(&root, "Reticle", kMarkDepth);
    v->reticle->SetTexturePath(ZV_TEXTURE("Textures/Enemies/reticle"));
    v->reticle->SetDimensions(kReticleSize, kReticleSize);
    GameObject* portrait = Child(&root, "Portrait");
    v->portrait = portrait->AddComponent<BountyPortrait>();
    v->portrait->profilePic = portrait->AddComponent<engine::Sprite>();
    v->portrait->profilePic->SetAtlas("Avatars");
    v->portrait->profilePic->depth = kMarkDepth;
}

Entities::ZVVisualProp* Prop(GameObject* parent, const std::string& name, int depth) {
    GameObject* go = Child(parent, name);
    auto* prop = go->AddComponent<Entities::ZVVisualProp>();
    prop->texture = Texture(go, depth);
    return prop;
}

// The daily helicopter: made for its scenario and destroyed after it, not pooled.
void BuildChopper(GameObject& root) {
    auto* c = root.AddComponent<Entities::VehicleChopper>();
    VehicleParts(root, c);
    c->shadowBlade = Prop(&root, "BladeShadow", kShadowDepth);
    c->blade = Prop(&root, "Blade", kTurretDepth);
}

void BuildProjectile(GameObject& root) {
    root.layer = GameConstants::Layers::PlayerShot;
    auto* p = Pooled<Entities::Projectile>(root);
    p->boxCollider = Box(&root);
    p->texture = Texture(&root, kShotDepth);
    p->trailFX = TrailOf(&root);
}

// The body is whole or two halves side by side; the missile drone gives it a shadow.
void BuildRocket(GameObject& root) {
    root.layer = GameConstants::Layers::PlayerShot;
    auto* r = Pooled<Entities::Rocket>(root);
    r->boxCollider = Box(&root);
    r->unsplitTexture = TextureChild(&root, "Body", kShotDepth);
    r->texture = r->unsplitTexture;
    r->leftTexture = TextureChild(&root, "Left", kShotDepth);
    r->leftTexture->pivot = engine::Pivot::Right;
    r->rightTexture = TextureChild(&root, "Right", kShotDepth);
    r->rightTexture->pivot = engine::Pivot::Left;
    r->shadow = ShadowOf(&root);
    r->trailFX = TrailOf(&root);
}

// ---- effects

// Exhaust smoke left on the road behind a rocket: a ribbon of fading, shrinking puffs.
void BuildRocketTrail(GameObject& root) {
    auto* smoke = root.AddComponent<engine::ParticleSystem>();
    smoke->simulationSpace = engine::SimulationSpace::World;
    smoke->looping = true;
    smoke->duration = 1;
    smoke->startLifetime = {0.3f, 0.45f};
    smoke->startSpeed = {10, 30};
    smoke->startSize = {10, 14};
    smoke->spread = 30;
    smoke->rateOverTime = 20;
    smoke->rateOverDistance = 0.15f;
    smoke->maxParticles = 64;
    smoke->colorOverLifetime.keys = {{0, engine::Color(1, 0.8f, 0.4f, 0.9f)},
                                     {1, engine::Color(0.4f, 0.4f, 0.4f, 0)}};
    smoke->sizeOverLifetime.keys = {{0, 1}, {1, 0.3f}};
    smoke->renderer()->renderMode = engine::ParticleSystemRenderer::RenderMode::Trail;
    root.AddComponent<Entities::SetRenderQueue>()->renderQueue = kTrailRenderQueue;
}

constexpr float kPickupPopTime = 0.25f;  // the second overlay's pop-in

// Texture, an overlay sprite from the atlas and an overlay texture that pops in.
void BuildPickup(GameObject& root) {
    root.tag = GameConstants::Tags::Pickup;
    root.layer = GameConstants::Layers::Pickup;
    auto* p = Pooled<Entities::Pickup>(root);
    Box(&root);
    p->texture = Texture(&root, kPickupDepth);
    p->texture->autoResizeBoxCollider = true;  // collected where it is drawn
    p->element1 = Child(&root, "Element1")->AddComponent<engine::Sprite>();
    p->element1->SetAtlas("FX");
    p->element1->depth = kPickupDepth + 1;
    GameObject* pop = Child(&root, "Element2");
    p->element2 = Texture(pop, kPickupDepth + 1);
    p->element2Tween = pop->AddComponent<engine::TweenScale>();
    p->element2Tween->from = engine::Vector3::zero();
    p->element2Tween->to = engine::Vector3::one();
    p->element2Tween->duration = kPickupPopTime;
    p->element2Tween->ignoreTimeScale = false;
    p->element2Tween->SetEnabled(false);
}

constexpr int kExplosionFrames = 16;  // "Explosion_00" to "Explosion_15" of the effects atlas
const engine::ArtUse kExplosionArt(engine::ArtKind::Sprite, "FX", "Explosion_", 0, kExplosionFrames - 1, 2,
                                   __FILE__);

void BuildExplosion(GameObject& root) {
    auto* e = Pooled<Entities::Explosion>(root);
    auto* sprite = root.AddComponent<engine::Sprite>();
    sprite->SetAtlas("FX");
    sprite->depth = kEffectDepth;
    e->effectTexture = root.AddComponent<Entities::ZVPlaySpriteAnim>();
    e->effectTexture->sprite = sprite;
    e->effectTexture->spritePrefix = "Explosion_";
    e->effectTexture->totalFrames = kExplosionFrames;
}

template <class T>
void BuildTextured(GameObject& root) {
    Pooled<T>(root)->texture = Texture(&root, kEffectDepth);
}

void BuildFlyout(GameObject& root) {
    auto* f = Pooled<Entities::Flyout>(root);
    f->text = root.AddComponent<engine::Label>();
    f->text->depth = kEffectDepth;
}

constexpr int kDashWidth = 96, kDashHeight = 160;  // about a car, until a template sizes its picture

// The dash rides on the player's vehicle with a trigger box as large as its picture. On the
// vehicle's layer it meets what the vehicle meets, but not the vehicle itself.
void BuildDash(GameObject& root) {
    root.layer = GameConstants::Layers::Player;
    auto* d = Pooled<Entities::PowerupDash>(root);
    Box(&root);
    d->texture = Texture(&root, kEffectDepth);
    d->texture->autoResizeBoxCollider = true;
    d->texture->SetDimensions(kDashWidth, kDashHeight);
}

// The revive ring, drawn over the road.
void BuildRespawnRing(GameObject& root) {
    auto* ring = root.AddComponent<RespawnRing>();
    ring->ringTexture = Texture(&root, kEffectDepth, static_cast<int>(RespawnRing::kStartRadius),
                                static_cast<int>(RespawnRing::kStartRadius));
    ring->ringTexture->SetTexturePath(ZV_TEXTURE("UI/RespawnRing"));
    ring->ringTexture->color = {1, 1, 1, 0.5f};  // the road stays in sight under it
    // made once per revive, never pooled: a pool's warm-up would shake the camera
    auto* jolt = root.AddComponent<UI::CameraShakeEffect>();
    jolt->Duration = 0.4f;
    jolt->Amount = 6;
}

constexpr int kMissileFrames = 4;  // "Missile_00" to "Missile_03" of the effects atlas
const engine::ArtUse kMissileArt(engine::ArtKind::Sprite, "FX", "Missile_", 0, kMissileFrames - 1, 2,
                                 __FILE__);

// The strike's point holds the warning and the line (hanging down the road from it); the missile
// falls from it. Its look sits under the collision node, so a missile that hits or is shot down
// is gone from sight while its strike runs out.
void BuildHazard(GameObject& root) {
    root.layer = GameConstants::Layers::Obstacle;
    auto* h = Pooled<Entities::Hazard>(root);
    GameObject* warning = Child(&root, "Warning");
    h->warning = Texture(warning, kEffectDepth);
    h->warningShadow = ShadowOf(warning);
    GameObject* line = Child(&root, "Line");
    h->line = Texture(line, kPaintDepth);
    h->line->pivot = engine::Pivot::Top;
    h->lineShadow = ShadowOf(line);

    GameObject* missile = Child(&root, "Missile");
    h->missile = missile->AddComponent<Entities::ZVPlaySpriteAnim>();
    GameObject* hit = Child(missile, "Collision");
    hit->tag = GameConstants::Tags::Hazard;
    hit->layer = GameConstants::Layers::Obstacle;
    h->collision = hit->AddComponent<HazardCollision>();
    h->collision->collider = Box(hit);
    h->missileShadow = ShadowOf(hit);
    auto* body = Child(hit, "Body")->AddComponent<engine::Sprite>();
    body->SetAtlas("FX");
    body->depth = kShotDepth;
    h->missile->sprite = body;
    h->missile->spritePrefix = "Missile_";
    h->missile->totalFrames = kMissileFrames;
    GameObject* fire = Child(hit, "Fire");
    h->fire = Texture(fire, kShotDepth);
    h->fireShadow = ShadowOf(fire);
}

constexpr int kBarricadeDecals = 4, kBarricadeObstacles = 6;  // above the largest layout
constexpr float kObstacleTurnTime = 1;                          // seconds per turn of a spinning piece

// Each obstacle node is its own collision: a destroyed piece goes from sight with its collider.
void BuildBarricade(GameObject& root) {
    auto* b = Pooled<Entities::Barricade>(root);
    for (int i = 0; i < kBarricadeDecals; ++i) {
        GameObject* decal = Child(&root, "Decal" + std::to_string(i));
        b->decals.push_back(Texture(decal, kPickupDepth));
        b->decalShadows.push_back(ShadowOf(decal));
        decal->SetActive(false);
    }
    for (int i = 0; i < kBarricadeObstacles; ++i) {
        GameObject* piece = Child(&root, "Obstacle" + std::to_string(i));
        piece->tag = GameConstants::Tags::Barricade;
        piece->layer = GameConstants::Layers::Obstacle;
        b->obstacles.push_back(Texture(piece, kCarDepth));
        b->obstacleShadows.push_back(ShadowOf(piece));
        auto* collision = piece->AddComponent<ObstacleCollision>();
        collision->boxCollider = Box(piece);
        b->obstacleCollisions.push_back(collision);
        auto* spin = piece->AddComponent<engine::TweenRotation>();
        spin->duration = kObstacleTurnTime;
        spin->ignoreTimeScale = false;  // stands still while the run is paused
        spin->style = engine::Tweener::Style::Loop;
        piece->SetActive(false);
    }
}

// ---- the scene

Avatar* BuildAvatar(GameObject* bottomAnchor) {
    GameObject* go = Child(bottomAnchor, "Avatar");
    go->tag = GameConstants::Tags::Player;
    go->layer = GameConstants::Layers::Player;
    auto* a = go->AddComponent<Avatar>();
    a->boxCollider = Box(go);
    a->shadow = ShadowOf(go);
    a->vehiclePaint = Paint(go, "Paint");
    a->vehiclePaintDesaturated = Paint(go, "PaintDesaturated");
    a->vehicleArmor = Armor(go, "Armor");
    a->vehicleArmorDesaturated = Armor(go, "ArmorDesaturated");
    a->mainWeapon = Child(go, "MainWeapon")->AddComponent<Entities::AvatarMainWeapon>();
    a->sideWeapon = SideWeapon(go, "SideWeapon");
    a->sideWeaponDesaturated = SideWeapon(go, "SideWeaponDesaturated");
    a->turretParent = Child(go, "TurretMount");
    a->leftDroneParent = Child(go, "LeftDroneMount", {-kDroneMountX, 0, 0});
    a->rightDroneParent = Child(go, "RightDroneMount", {kDroneMountX, 0, 0});
    a->targetY = kAvatarTargetY;
    a->transform().localPosition = {0, kAvatarTargetY, 0};
    return a;
}

BackgroundManager* BuildBackground(GameObject* entityParent) {
    GameObject* go = Child(entityParent, "Background");
    auto* bg = go->AddComponent<BackgroundManager>();
    for (int h = 0; h < 2; ++h) {
        GameObject* holder =
            Child(go, "Road" + std::to_string(h), {0, h * BackgroundManager::HOLDER_SPACING, 0});
        bg->TextureParents.push_back(holder->AddComponent<Entities::Entity>());
        for (int t = 0; t < 3; ++t) {
            GameObject* tile = Child(holder, "Tile" + std::to_string(t), {0, (t - 1) * kTileHeight, 0});
            bg->actualTextures.push_back(
                Texture(tile, kRoadDepth, static_cast<int>(kRoadWidth), static_cast<int>(kTileHeight)));
        }
    }
    return bg;
}

// The two distance signs on gantries across the road, first at 1000 and 2500, under the marker
// manager that moves them.
void BuildMarkers(GameObject* road) {
    GameObject* holder = Child(road, "Markers");
    auto* manager = holder->AddComponent<MarkerManager>();
    for (const int start : {1000, 2500}) {
        // off the top of the screen until placed
        GameObject* sign = Child(holder, "Marker" + std::to_string(start), {0, static_cast<float>(start), 0});
        auto* m = sign->AddComponent<Entities::Marker>();
        m->marker = Texture(sign, kSignDepth, kSignboardWidth, kSignboardHeight);
        m->start = start;
        manager->markers.push_back(m);
    }
}

engine::UIRoot* BuildInterface(AppData* results, GameSpawner* spawner) {
    GameObject* ui = GameObject::Create("UI Root");
    auto* root = ui->AddComponent<engine::UIRoot>();

    // The tap-to-start overlay covers the road until the run starts: a shade over the whole
    // screen, which takes the tap to its edges, and the tap's picture at its own shape in the
    // middle, over the road ahead of the car whatever the window's height.
    GameObject* overlay = Child(ui, "TapToStart");
    overlay->layer = engine::UILayer;
    // the tap's area: a widget that draws nothing (a shade's alpha here would fade the prompt too)
    auto* area = overlay->AddComponent<engine::Widget>();
    area->SetDimensions(static_cast<int>(kRoadWidth), static_cast<int>(kRoadHeight));
    Box(overlay);
    area->autoResizeBoxCollider = true;
    area->ResizeCollider();
    UI::FitToScreen(overlay);
    UI::ShadeOn(Child(overlay, "Shade"), 9, {0.04f, 0.05f, 0.09f, 0.5f});
    // the picture is cut to the tap's own bounds (a screen-sized one would hold a screen of
    // clear pixels): 144 x 264 at 4 right and 200 below the middle, drawn at its own size
    auto* picture = Texture(Child(overlay, "Picture", {4, -200, 0}), 10, 144, 264);
    picture->SetTexturePath(ZV_TEXTURE("UI/TapToStart"));
    auto* tap = overlay->AddComponent<TapToStart>();
    overlay->AddComponent<engine::Button>()->onClick.Add(tap, [tap] { tap->OnStartTapped(); });
    auto* prompt = Child(overlay, "Label")->AddComponent<engine::Label>();
    prompt->depth = 11;
    prompt->fontSize = 48;
    prompt->SetText("TAP TO START");

    // The in-run HUD and the result screen, after the run controller in the frame.
    InGameUIController* hud = UI::BuildInGameHUD(ui);
    UI::BuildPausePanel(ui, hud);

    UI::BuildConsumablesPanel(ui);

    // The boss warning panel comes under this holder, above the HUD.
    spawner->SpawnedUIRoot = Child(ui, "SpawnedUI");

    // The first-run overlay takes no touches: the steps are played on the run itself.
    GameObject* onboardingObject = Child(ui, "Onboarding");
    auto* onboarding = onboardingObject->AddComponent<OnboardingScript>();
    onboarding->OnboardingPanelDepth = 5;
    onboarding->OnboardingPanel = onboardingObject->AddComponent<engine::Panel>();
    onboarding->OnboardingPanel->depth = onboarding->OnboardingPanelDepth;
    onboarding->OnboardingPanel->SetAlpha(0);
    // a dark plate under the message: the road's lanes would show through the letters
    UI::SpriteOn(Child(onboardingObject, "Plate", {0, 200, 0}), ZV_UI("softSquare"), 0, 600, 96)->color = {
        0.06f, 0.07f, 0.1f, 0.8f};
    GameObject* message = Child(onboardingObject, "Message", {0, 200, 0});
    onboarding->Message = message->AddComponent<engine::Label>();
    onboarding->Message->fontSize = 24;
    onboarding->Message->depth = 1;
    onboarding->Message->SetDimensions(560, 80);
    onboarding->Message->wordWrap = true;
    onboarding->swipArrows = Child(onboardingObject, "SwipeArrows");
    for (const float x : {-200.0f, 200.0f}) {
        GameObject* arrow = Child(onboarding->swipArrows, x < 0 ? "ArrowLeft" : "ArrowRight", {x, -100, 0});
        UI::SpriteOn(arrow, ZV_UI("Onboarding_Arrow"), 1, 128, 96);
        if (x > 0) arrow->transform().localScale = {-1, 1, 1};  // the art points left
    }
    onboarding->swipArrows->SetActive(false);
    onboarding->PrepareRunSteps();

    // One alert for the scene, over the in-run store: the shop's messages and the newer-data notice.
    results->Alert = UI::BuildAlertPopup(ui, 60, ZV_TEXTURE("UI/AlertPopup"), ZV_TEXTURE("UI/AlertButton"));
    UI::BuildRevivePopup(ui, results->Alert);
    UI::BuildNotifications(ui, 25);  // goal banners over the HUD, under the alert
    return root;
}

}  // namespace

// Which road layers meet: shots meet only what they may hit, pickups only the player's vehicle.
void SetLayerCollisions() {
    using L = GameConstants::Layers;
    using engine::Physics;
    const int road[] = {L::Player, L::Enemy, L::PlayerShot, L::EnemyShot, L::Pickup, L::Obstacle};
    for (const int a : road)
        for (const int b : road) Physics::IgnoreLayerCollision(a, b, true);
    const std::pair<int, int> meet[] = {
        {L::Player, L::Enemy},        {L::Player, L::EnemyShot}, {L::Player, L::Pickup},
        {L::Player, L::Obstacle},     {L::Enemy, L::Enemy},      {L::Enemy, L::PlayerShot},
        {L::PlayerShot, L::Obstacle},
    };
    for (const auto& [a, b] : meet) Physics::IgnoreLayerCollision(a, b, false);
}

void Build() {
    SetLayerCollisions();
    // The scene guard first: an unbooted process goes back to the splash.
    GameObject::Create("GameIntegrityManager")->AddComponent<GameIntegrityManager>();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = engine::Camera::kMainCameraTag;
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<UI::CameraShake>();

    // The run's managers, in frame order: the run controller steps the road.
    auto* game = GameObject::Create("Game")->AddComponent<Game>();
    auto* results = GameObject::Create("AppData")->AddComponent<AppData>();
    GameObject::Create("TouchKit")->AddComponent<Zelvana::TCKControlManager>();
    auto* entities = GameObject::Create("EntityManager")->AddComponent<EntityManager>();
    GameObject::Create("GameDirector")->AddComponent<GameDirector>();
    auto* spawner = GameObject::Create("GameSpawner")->AddComponent<GameSpawner>();
    auto* laneManager = GameObject::Create("LaneManager")->AddComponent<LaneManager>();
    AudioManager::Build(AudioManager::kRunMusic);

    // The road: the entity parent at the scene origin, its local space road units.
    GameObject* road = GameObject::Create("Entities");
    entities->entityParent = road;
    game->bottomAnchor = Child(road, "BottomAnchor", {0, -kRoadHeight / 2, 0});
    game->topAnchor = Child(road, "TopAnchor", {0, kRoadHeight / 2, 0});
    game->leftAnchor = Child(road, "LeftAnchor", {-kRoadWidth / 2, 0, 0});
    game->rightAnchor = Child(road, "RightAnchor", {kRoadWidth / 2, 0, 0});
    game->spawnVehicleY = kRoadHeight / 4;  // the anchors and this follow the screen below
    laneManager->background = BuildBackground(road);
    for (int i = 0; i < GameSpawner::kLanes; ++i)
        laneManager->lanes[static_cast<size_t>(i)] =
            Child(road, "Lane" + std::to_string(i))->AddComponent<Entities::Lane>();
    entities->avatar = BuildAvatar(game->bottomAnchor.get());
    BuildMarkers(road);

    using engine::Templates;
    entities->vehicleTemplate = Templates::Find(kVehicle);
    entities->hazardTemplate = Templates::Find(kHazard);
    entities->barricadeTemplate = Templates::Find(kBarricade);
    entities->projectileTemplate = Templates::Find(kProjectile);
    entities->explosionTemplate = Templates::Find(kExplosion);
    entities->pickupTemplate = Templates::Find(kPickup);
    entities->powerupDashTemplate = Templates::Find(kPowerupDash);
    entities->powerupMagnetTemplate = Templates::Find(kPowerupMagnet);
    entities->powerupTemplate = Templates::Find(kPowerup);
    entities->rocketTemplate = Templates::Find(kRocket);
    entities->hitMarkerTemplate = Templates::Find(kHitMarker);
    entities->flyputScoreTemplate = Templates::Find(kFlyoutScore);
    entities->chopper = Templates::Find(kChopper);

    engine::UIRoot* ui = BuildInterface(results, spawner);

    // The road is seen through the interface's own screen, and the run's screen edges stand at
    // that screen's top and bottom: on a window taller than 640 x 1136 the road shows further
    // ahead, the traffic still comes in from above the top edge and the car keeps its place
    // over the bottom one.
    auto* view = cameraObject->AddComponent<RoadView>();
    view->camera = cameraObject->GetComponent<engine::Camera>();
    view->root = ui;
    view->Fit();
    const float half = view->HalfHeight();
    game->topAnchor->transform().localPosition.y = half;
    game->bottomAnchor->transform().localPosition.y = -half;
    game->spawnVehicleY = half / 2;
}

void Prepare() {
    for (const char* path : {ZV_TEXTURE("UI/TapToStart"), ZV_TEXTURE("UI/AlertPopup"), ZV_TEXTURE("UI/AlertButton"),
                             ZV_TEXTURE("Textures/Enemies/reticle"), ZV_TEXTURE("UI/RespawnRing"),
                             ZV_TEXTURE("resources/Pickups/Daily")})
        engine::Resources::PrepareTexture(path);
    DataManager* data = DataManager::Instance();
    if (!data) return;
    using Entities::Entity;
    if (const auto road = data->NextBackgroundTemplate())
        for (const auto& tile : road->tile) Entity::PrepareTexture(tile.texture);
    // what the run's start warms (Game::WarmRunArt): the pickups, the cars of the player's spawn
    // list and the hazard charts' missiles
    for (const auto& p : data->GetPickupTemplates())
        if (p)
            for (const std::string* file : {&p->texture, &p->element2.texture, &p->tplPowerup.texture})
                Entity::PrepareTexture(*file);
    try {
        for (const std::string& id : GameSpawner::SpawnListOfThePlayer())
            if (const std::shared_ptr<EnemyConfig> c = data->GetEnemyVehicleConfig(id)) {
                Entity::PrepareTexture(c->texture);
                if (c->shadow) Entity::PrepareTexture(c->shadow->texture);
                if (c->blade) Entity::PrepareTexture(c->blade->texture);
                if (c->shadowBlade) Entity::PrepareTexture(c->shadowBlade->texture);
                if (c->turretConfig) Entity::PrepareTexture(c->turretConfig->template_.projectile.texture);
            }
        for (const auto& chart : data->hazardSpawnChartConfigs)
            if (chart)
                for (const std::string& id : chart->templates)
                    if (id.find("MISSILE") != std::string::npos)
                        if (const auto m = data->GetMissileTemplateConfig(id))
                            for (const std::string* file : {&m->templateData.shadow.texture, &m->templateData.fire.texture,
                                                            &m->warning.texture, &m->line.texture})
                                Entity::PrepareTexture(*file);
    } catch (const std::exception&) {
        // a broken text is left for the run to report where it is used
    }
}

void Register() {
    using engine::Templates;
    Templates::Register(kVehicle, BuildVehicle);
    Templates::Register(kChopper, BuildChopper);
    Templates::Register(kHazard, BuildHazard);
    Templates::Register(kBarricade, BuildBarricade);
    Templates::Register(kProjectile, BuildProjectile);
    Templates::Register(kExplosion, BuildExplosion);
    Templates::Register(kPickup, BuildPickup);
    Templates::Register(kPowerupDash, BuildDash);
    Templates::Register(kPowerupMagnet, BuildTextured<Entities::PowerupMagnet>);
    Templates::Register(kPowerup, BuildTextured<Entities::Powerup>);
    Templates::Register(kRocket, BuildRocket);
    Templates::Register(kHitMarker, BuildTextured<Entities::HitMarker>);
    Templates::Register(kFlyoutScore, BuildFlyout);
    Templates::Register(kRocketTrail, BuildRocketTrail);
    Templates::Register(kRespawnRing, BuildRespawnRing);
    UI::RegisterBossScenarioPanel();
    Entities::RegisterTurretTemplates();
    Entities::RegisterDroneTemplates();
    engine::SceneRegistry::Register(GameConstants::Scenes::GAME, Build);
}

}  // namespace GameScene
