/*
 * Plays one strike as a chain of states: Init fills the parts from the template and hides the
 * pictures, OnUpdate runs one state per call, and Finish reports the outcome and gives the object
 * up. A state set in one call takes effect in the next. The states share stateTime: it times the
 * blink, is zeroed for the line, then runs on through the missile's fall so that the line can fade
 * meanwhile. The delays are counted down in place, so a strike must go through Init before every
 * use.
 */
#include "entities/hazard.h"

#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

using engine::Mathf;

namespace {

constexpr float kSpeedBound = 10000;

void Show(engine::Widget* w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}

// A widget from a template part: its texture, its size and, when given, its place.
void SetUp(engine::UITexture* w, const std::string& texture, int32_t width, int32_t height) {
    if (!w) return;
    Entity::SetTexture(w, texture);
    w->SetDimensions(width, height);
}

float At(const std::vector<float>& v, size_t i) {
    return i < v.size() ? v[i] : 0.0f;
}

}  // namespace

void Hazard::Init(std::shared_ptr<MissileTemplateConfig> c, float x, float y, engine::GameObject* tgt) {
    MonoReset(nullptr);
    finished_ = false;
    if (collision) collision->gameObject()->SetActive(true);
    // Blink and the two fades leave their last scale and colour on these widgets, so a reused
    // strike has to start again from scale one and white.
    for (engine::UITexture* w : {warning, line}) {
        if (!w) continue;
        w->transform().localScale = engine::Vector3::one();
        w->color = engine::Color::white();
    }
    age = 0;
    // A pooled strike is reused: its blink opens on the down half, as a new one's would.
    direction = 1;
    config = std::move(c);
    SetLocAndTransform(x, y);
    target = tgt;
    currentState = WARNING_START_STATE;
    if (!config) {
        // Nothing to show: the first step removes the strike.
        Utils::LogError("[Hazard] no missile template; the strike is dropped");
        return;
    }
    const MissileTemplateData& object = config->templateData;

    if (missile) {
        missile->Init(object.width, object.height + object.fire.height, false, true, 1);
        engine::Transform& m = missile->transform();
        m.localPosition = {0, 0, m.localPosition.z};
        // The art points up the road like every road sprite; the missile only ever falls.
        if (missile->sprite) missile->sprite->transform().SetLocalRotationZ(kFallHeading);
        missile->gameObject()->SetActive(false);
    }
    if (missileShadow) missileShadow->Init(&object.shadow);

    SetSpeed(object.speed.size() > 0 ? static_cast<float>(object.speed[0]) : 0.0f,
             object.speed.size() > 1 ? static_cast<float>(object.speed[1]) : 0.0f);
    // MoveMissile turns the fall acceleration on and does not clear it, so a reused strike must be
    // zeroed here.
    SetAccel(0, 0);
    SetSpeedMin(-kSpeedBound, -kSpeedBound);
    SetSpeedMax(kSpeedBound, kSpeedBound);

    SetUp(fire, object.fire.texture, object.fire.width, object.fire.height);
    if (fire) fire->transform().localPosition = {At(object.fire.offset, 0), At(object.fire.offset, 1), 0};
    if (fireShadow) fireShadow->Init(nullptr);
    Show(fire, false);

    SetUp(warning, config->warning.texture, config->warning.width, config->warning.height);
    if (warning) warning->transform().localPosition = {0, -1.5f * static_cast<float>(warning->height()), 0};
    if (warningShadow) warningShadow->Init(nullptr);
    Show(warning, false);

    SetUp(line, config->line.texture, config->line.width, config->line.height);
    if (lineShadow) lineShadow->Init(nullptr);
    Show(line, false);

    delayLine = static_cast<float>(config->delayLine);
    delayObject = config->delayObject;
    delayTarget = 0;
    trackTargetTime = config->trackTargetTime;
    if (collision) collision->Init(object);
    playSound = false;
    random = engine::Random::value() * kSoundRandomMax;
}

// A strike without a collision piece counts as avoided, because nothing could record a hit.
bool Hazard::Avoided() const {
    return !collision || (!collision->avatarCollided && !collision->onDestructCalled);
}

void Hazard::OnDestroy() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->hazards, this);
}

void Hazard::OnUpdate(float dt, float avatarSpeedY) {
    if (finished_) return;
    if (!config) {
        Finish();
        return;
    }

    age += dt;
    // The flag makes this a one-time sound, and it is set even when there is no audio manager.
    // With a trackTargetTime of 2 and a random of 0.1 it plays on the first frame past 2.1.
    if (age > config->trackTargetTime + random && !playSound) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("HazardMissile1");
        playSound = true;
    }
    // The pull fades out over the tracking time; without one the strike stays put.
    if (target && config->trackTargetTime > 0) {
        const engine::Vector3 p = transform().localPosition;
        // The share of the sideways gap closed this frame. With trackTargetK 2, dt 0.02 and a
        // quarter of the tracking time gone, k is 2 * 0.02 * 0.75 = 0.03, or 3 percent of the gap.
        const float k = config->trackTargetK * dt * (1 - age / config->trackTargetTime);
        SetLocAndTransform(Mathf::Lerp(p.x, target->transform().localPosition.x, k), p.y);
    }
    if (missile) missile->OnUpdate(dt);

    const Line& l = config->line;
    switch (currentState) {
        case WARNING_START_STATE:
            stateTime = 0;
            changeStateTime = config->warning.changeStateTime;
            changeStateTimeMin = config->warning.changeStateTimeMin;
            Show(warning, true);
            currentState = WARNING_DOING_STATE;
            break;
        case WARNING_DOING_STATE:
            Blink(dt);
            delayLine -= dt;
            if (delayLine <= 0) currentState = WARNING_DONE_STATE;
            break;
        case WARNING_DONE_STATE:
            stateTime = 0;
            currentState = LINE_START_STATE;
            break;
        case LINE_START_STATE:
            stateTime += dt;
            Show(warning, false);
            Show(line, true);
            if (l.delay - stateTime <= 0) {
                // LINE_DOING_STATE measures its fade from zero, so the time spent on the line's
                // delay is dropped here.
                stateTime = 0;
                currentState = LINE_DOING_STATE;
            }
            break;
        case LINE_DOING_STATE:
            stateTime += dt;
            // Whichever ends first, the wait for the missile or the line's own time, moves the
            // strike on. If both end in one frame LINE_DONE_STATE wins, which only puts the
            // missile off by a frame.
            delayObject -= dt;
            if (delayObject <= 0) currentState = MISSILE_START_STATE;
            if (stateTime > l.overTime || stateTime > l.fadeoutTime)
                currentState = LINE_DONE_STATE;
            else
                FadeLineIn();
            break;
        case LINE_DONE_STATE:
            currentState = MISSILE_START_STATE;
            break;
        case MISSILE_START_STATE:
            if (missile) missile->gameObject()->SetActive(true);
            currentState = MISSILE_DOING_STATE;
            break;
        case MISSILE_DOING_STATE: {
            stateTime += dt;
            FadeLineOut();
            const float missileY = missile ? missile->transform().localPosition.y : 0.0f;
            const float height = static_cast<float>((missile ? missile->GetHeight() : 0) + (fire ? fire->height() : 0));
            // The test comes before this frame's move and waits until the centre is half a height
            // below the edge: with MIN_Y at -500 and a height of 100, that is below -550.
            if (missileY + transform().localPosition.y < Game::MIN_Y - height / 2) currentState = MISSILE_DONE_STATE;
            MoveMissile(dt, avatarSpeedY);
            break;
        }
        case MISSILE_DONE_STATE:
            Finish();
            break;
    }
}

void Hazard::Blink(float dt) {
    const Warning& w = config->warning;
    const bool down = direction > 0;
    const engine::Color up = target ? w.targetColorUp : w.colorUp;
    const engine::Color low = target ? w.targetColorDown : w.colorDown;
    if (warning) {
        warning->color = down ? low : up;
        const float s = down ? w.scaleDown : w.scaleUp;
        warning->transform().localScale = {s, s, s};
    }
    stateTime += dt;
    if (stateTime > changeStateTime) {
        stateTime = 0;
        direction = -direction;
        // Each half lasts changeStateTimeAccelK times the one before, down to the minimum: 0.4
        // with a factor of 0.5 and a minimum of 0.15 goes to 0.2 and then stays at 0.15.
        changeStateTime = std::max(changeStateTime * w.changeStateTimeAccelK, changeStateTimeMin);
    }
}

void Hazard::FadeLineIn() {
    const Line& l = config->line;
    // k grows from 0 to 1 over readyTime - delay. With 0.6 and 0.2, at stateTime 0.2 k is 0.5: the
    // line has a quarter of its configured alpha, and a startScale of 3 has narrowed to 2.
    const float k = Mathf::Clamp01(stateTime / (l.readyTime - l.delay));
    if (!line) return;
    line->color = engine::Color(At(l.color, 0), At(l.color, 1), At(l.color, 2), k * k * At(l.color, 3));
    engine::Transform& t = line->transform();
    t.localScale = {Mathf::Lerp(l.startScale, 1, k), t.localScale.y, t.localScale.z};
}

void Hazard::FadeLineOut() {
    const Line& l = config->line;
    // u holds at 0 until fadeoutTime and reaches 1 at overTime: with 1 and 1.5, at stateTime 1.25
    // the line's alpha is 0.5.
    const float u = Mathf::Clamp01((stateTime - l.fadeoutTime) / (l.overTime - l.fadeoutTime));
    if (line) line->color = engine::Color(At(l.color, 0), At(l.color, 1), At(l.color, 2), 1 - u);
}

void Hazard::MoveMissile(float dt, float avatarSpeedY) {
    // The move below uses this relative speed, taken before the acceleration: -300 against an
    // avatar speed of 500 gives r = -800, a step of -16 at dt 0.02, while mSpeed.y becomes -324
    // for the next frame.
    const float r = Mathf::Clamp(mSpeed.y - avatarSpeedY, -kSpeedBound, kSpeedBound);
    // Acceleration starts once r is above kFallAccel and then stays on; a missile that closes
    // faster than that from the start keeps its own speed until then.
    if (r > kFallAccel) mAccel.y = kFallAccel;
    mSpeed.y += mAccel.y * dt;
    if (!missile) return;
    engine::Transform& m = missile->transform();
    m.localPosition = {m.localPosition.x, m.localPosition.y + r * dt, m.localPosition.z};
}

void Hazard::Finish() {
    // Set first so that a further OnUpdate returns at once, with no second event or second return
    // to the pool.
    finished_ = true;
    // A missile that hit the player's vehicle or was shot down was not avoided.
    if (config && Avoided())
        if (auto& e = ZVActionManager::Game::MissileAvoided) e.Invoke();
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->hazards, this);
    // Back to the pool it was taken from, as the road's other entities go: a run's later strikes
    // make no new objects.
    if (!poolable) poolable = GetComponent<QPSimplePoolable>();
    if (poolable)
        poolable->Pool();
    else
        engine::Destroy(gameObject());
}

}  // namespace Entities
