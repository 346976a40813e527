/*
 * Runs a repeating laser cycle: minor beams extend, swing to straight up and retract, then after a
 * pause one major beam extends, pulses and fades. Two countdowns hold the place in that cycle,
 * shootTimer for the minor part and beamMajorTimer for the major; UpdateBeam turns them into
 * beamState, which picks the sprites' length, width, colour and rotation. UpdateShoot moves the
 * timers and spawns the damage shots. Init has to come first, as it sets how many minor beams are
 * used and fills the config those steps read.
 */
#include "entities/drone_laser.h"

#include <algorithm>
#include <cmath>

#include "config/drone_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/projectile.h"
#include "entities/visual.h"
#include "framework/utils.h"
#include "platform/numbers.h"
#include "race/app_data.h"
#include "race/entity_manager.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

namespace {
// Rotation and the start of the minor sweep: retract plus hold before t reaches 0.
constexpr float kSweepEnd = DroneLaser::BEAM_RETRACT_TIME + DroneLaser::BEAM_HOLD_TIME;  // 0.13333334

// Null means the table says nothing and the base value stays. Past the end the last entry serves,
// so k = 4 in a list of 3 gives entry 2. The pointer goes into v and holds as long as v is
// unchanged.
template <class T>
const T* Entry(const std::vector<T>& v, size_t k) {
    return v.empty() ? nullptr : &v[std::min(k, v.size() - 1)];
}

float At(const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.0f; }
float At(const std::vector<int32_t>& v, size_t i) { return i < v.size() ? static_cast<float>(v[i]) : 0.0f; }

void Show(ZVVisualProp* p) {
    if (p) p->ShowTexture();
}
void Hide(ZVVisualProp* p) {
    if (p) p->HideTexture();
}
void White(ZVVisualProp* p, float a) {
    if (p) p->SetCol(1, 1, 1, a);
}
void Scale(ZVVisualProp* p, float sx, float sy) {
    if (p) p->SetScale(sx, sy);
}
float LengthOf(const ZVVisualProp* p) { return p ? p->transform().localScale.y : 1.0f; }
}  // namespace

void DroneLaser::Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t, Entity*,
                      const platform::JSONObject& visData, const DroneStatConfig& stats,
                      std::shared_ptr<DroneTextureConfig> texConfig) {
    DroneLaserBaseConfig base = DroneLaserBaseConfig::FromJSON(baseTemplate);
    const DroneLaserAbilityConfig ability = DroneLaserAbilityConfig::FromJSON(visData);
    int32_t rarity = 1, level = 0;
    CurrentDrone(mount, rarity, level);
    const size_t k = static_cast<size_t>(std::max(rarity - 1, 0));

    if (texConfig) {
        const auto& textures = mount == MOUNT_POINT_LEFT ? texConfig->leftTextures : texConfig->rightTextures;
        if (const std::string* t = Entry(textures, k)) base.texture = *t;
    }
    SetTexture(base.texture, static_cast<float>(base.width), static_cast<float>(base.height));

    // Everything the ability table changes goes by rarity, none of it by level.
    if (const int32_t* n = Entry(ability.beamCount, k)) base.bulletCount = *n;
    if (const std::string* t = Entry(ability.beamMinor, k)) base.beamMinor.texture = *t;
    if (const auto* o = Entry(ability.beamOffset, k)) base.beamMinor.offset = *o;
    if (const std::string* t = Entry(ability.beamMajor, k)) base.beamMajor.texture = *t;
    if (const float* w = Entry(ability.beamMajorWidth, k)) base.beamMajor.width = *w;
    if (const std::string* t = Entry(ability.glow, k)) base.muzzleGlow.texture = *t;
    if (const std::string* t = Entry(ability.muzzleFlash, k)) base.muzzleFlash.texture = *t;
    if (const auto* s = Entry(ability.muzzleFlashScale, k)) base.muzzleFlash.scale = *s;
    if (const std::string* t = Entry(ability.impact, k))
        if (base.projectile.hitMarker) base.projectile.hitMarker->texture = *t;
    if (const float* d = Entry(ability.beamMajorDuration, k)) base.mainBeamDuration = *d;
    base.projectile.texture = "";  // the damage shots are not drawn

    // A cycle of no length gives a rate of 0: no damage rather than a division by zero.
    const int32_t N = base.bulletCount;
    const float cycle = base.shootDelay + base.bulletDelay * static_cast<float>(N);
    const float rate = cycle != 0 ? static_cast<float>(base.RateOfFire()) : 0.0f;
    base.projectile.damage = ScaledDamage(base.projectile.damage, AppData::GetCurrentPlayerMainWeaponMaxDPS(),
                                          Clamped(stats.rarity, static_cast<int32_t>(k)), Clamped(stats.level, level),
                                          rate);
    // The major shot is built after the damage has been scaled, as its own damage multiplies that:
    // 10 with N = 3 gives 90. A beam width of 55 gives a shot 16.5 wide and 8.25 high with a
    // collision width of 16.
    auto major = std::make_shared<ProjectileConfig>(&base.projectile);
    major->damage = base.projectile.damage * static_cast<float>(N) * 3;
    major->width = base.beamMajor.width * 0.3f;
    major->height = base.beamMajor.width * 0.15f;
    major->collisionWidth = platform::TruncateToInt32(major->width);
    base.projectileM = major;

    // Bounds the later loops that index beamMinors and minorAngles_: 5 beams asked of 3 sprites
    // gives 3, and a negative count gives 0.
    usedMinors_ = std::min(static_cast<size_t>(std::max(N, 0)), beamMinors.size());
    if (usedMinors_ < static_cast<size_t>(std::max(N, 0)))
        Utils::LogError("[DroneLaser] " + std::to_string(N) + " minor beams asked, the drone holds " +
                        std::to_string(beamMinors.size()));
    if (base.beamMinor.offset.size() < usedMinors_)
        Utils::LogError("[DroneLaser] fewer beam offsets than minor beams; the rest sit at the centre, straight up");
    minorAngles_.assign(usedMinors_, 0);
    for (size_t i = 0; i < usedMinors_; ++i) {
        static const std::vector<float> none;
        const auto& o = i < base.beamMinor.offset.size() ? base.beamMinor.offset[i] : none;
        // Entry 2 of an offset is the angle the beam starts its sweep from; a missing one gives 0.
        minorAngles_[i] = At(o, 2);
        if (!beamMinors[i]) continue;
        beamMinors[i]->gameObject()->SetActive(true);
        beamMinors[i]->CreateVisProp(0, At(o, 0), At(o, 1), 0, base.beamMinor.width, base.beamMinor.height,
                                     base.beamMinor.texture, {}, base.beamMinor.color);
    }
    for (size_t i = usedMinors_; i < beamMinors.size(); ++i)
        if (beamMinors[i]) beamMinors[i]->gameObject()->SetActive(false);
    if (beamMajor)
        beamMajor->CreateVisProp(0, At(base.beamMajor.normalOffset, 0), At(base.beamMajor.normalOffset, 1), 0,
                                 base.beamMajor.width, base.beamMajor.height, base.beamMajor.texture, {},
                                 base.beamMajor.color);
    for (auto [prop, data] : {std::pair{glow, &base.muzzleGlow}, std::pair{spark, &base.muzzleSpark}}) {
        if (!prop) continue;
        const float s = At(data->scale, 0);
        prop->CreateVisProp(0, At(data->offset, 0), At(data->offset, 1), 0, static_cast<float>(data->width),
                            static_cast<float>(data->height), data->texture, {s, s}, {});
    }
    const MuzzleAnimData& flash = base.muzzleFlash;
    // Offsets for the two flashes lie in one flat list, x then y: flash 0 reads entries 0 and 1,
    // flash 1 reads 2 and 3.
    for (size_t i = 0; i < 2; ++i)
        if (muzzleFlash[i])
            muzzleFlash[i]->CreateVisProp(0, At(flash.offset, 2 * i), At(flash.offset, 2 * i + 1), 0,
                                          static_cast<float>(flash.width), static_cast<float>(flash.height),
                                          flash.texture, {At(flash.scale, 0), At(flash.scale, 1)}, {});

    config = base;
    shootTimer = config.shootDelay + 2 * BEAM_EXTEND_TIME + BEAM_HOLD_TIME + BEAM_COOLDOWN;
    bulletTimer = config.bulletDelay;
    bulletCounter = N;
    beamWTimer = 1;
    beamLTimer = 0;
    beamMajorTimer = config.mainBeamDuration;
    muzzleGlowFlip = false;
    muzzleFlashTimer = 0;
    beamState = BEAM_STATE_ALL_OFF;
    hidden_ = false;
    StopLoop();
    HideAll();  // nothing is lit before the first step
    BaseInit(config.offset, mount, config.speedMin, config.speedMax, config.respawnCDRange, &config.shadow);
    state = DRONE_READY;
}

void DroneLaser::OnUpdate(float dt, float, bool burstOn, bool canShoot) {
    updateDroneLoc(dt);
    updateDroneRespawnCooldown(dt);
    // UpdateShoot reads beamState as the previous step left it, then UpdateBeam works out the new
    // one from the moved timers. The glow and flash come later, so they match the beams now drawn.
    UpdateShoot(dt, burstOn, canShoot);
    UpdateBeam(dt, false, canShoot);
    UpdateGlow(dt, canShoot);
    UpdateMuzzleFlash(dt);
    // A destroyed vehicle's drone shows no beam, even one that is still running its course.
    if (hidden_) HideAll();
}

// Starts the cycle over, with extra seconds added to the wait. Putting beamMajorTimer back at
// exactly mainBeamDuration marks that no major beam is running, which UpdateShoot and UpdateBeam
// test for.
void DroneLaser::ResetCycle(float extra) {
    shootTimer = config.shootDelay + extra + BEAM_HOLD_TIME + BEAM_COOLDOWN;
    bulletTimer = config.bulletDelay;
    bulletCounter = config.bulletCount;
    beamWTimer = 1;
    beamLTimer = 0;
    beamMajorTimer = config.mainBeamDuration;
    muzzleGlowFlip = false;
    muzzleFlashTimer = 0;
}

void DroneLaser::UpdateShoot(float dt, bool burstOn, bool canShoot) {
    const float Lm = config.mainBeamDuration;
    // A lifted finger restarts the cycle, but a major beam always runs to its end.
    if (state != DRONE_READY || (!canShoot && beamMajorTimer >= Lm)) {
        // Repeated on each step without fire, so the wait begins in full when firing starts again.
        ResetCycle(1);
        return;
    }
    if (beamState == BEAM_STATE_MINOR_ROT) {
        bulletTimer = std::max(bulletTimer - dt, 0.0f);
        if (bulletTimer == 0) Shoot(burstOn);
    } else if (beamState == BEAM_STATE_MAJOR_EXTEND || beamState == BEAM_STATE_MAJOR_PULSE) {
        bulletTimer = std::max(bulletTimer - dt, 0.0f);
        beamMajorTimer -= dt;
        if (bulletTimer == 0) Shoot(burstOn);
    } else if (beamState == BEAM_STATE_MAJOR_FADE) {
        beamMajorTimer -= dt;
        // The major beam is over. Raising shootTimer above 0 again is what takes UpdateBeam out of
        // the major states, and the other values go back to the start of a cycle.
        if (beamMajorTimer <= 0) {
            shootTimer = config.shootDelay + 1 + BEAM_COOLDOWN;
            bulletTimer = config.bulletDelay;
            bulletCounter = config.bulletCount;
            beamMajorTimer = Lm;
        }
    }
    shootTimer = std::max(shootTimer - dt, 0.0f);
}

// Called on each step of the major extend; the flag lets the firing sound and the loop begin once
// per beam. It is set even with no AudioManager, so the start is not tried again until StopLoop
// clears it.
void DroneLaser::StartLoop() {
    if (beamLoopSFX) return;
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySFX("LaserDroneFire");
        audio->PlayLoop("LaserDroneLoop", kLoopKey);
    }
    beamLoopSFX = true;
}

void DroneLaser::StopLoop() {
    if (!beamLoopSFX) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(kLoopKey);
    beamLoopSFX = false;
}

void DroneLaser::UpdateBeam(float dt, bool, bool canShoot) {
    const float D = config.shootDelay, Lm = config.mainBeamDuration;
    const float t = shootTimer, m = beamMajorTimer;
    beamState = BEAM_STATE_ALL_OFF;
    // A major beam under way, with m below Lm, carries on after the finger lifts.
    if (state == DRONE_READY && (canShoot || m < Lm)) {
        // Reads the phase from the time left, largest first, so each test needs just its lower
        // bound. With shootDelay 2 the minor beams sweep while t lies between about 2.13 and 0.13;
        // at t = 0 the major timer takes over.
        if (t > D + BEAM_EXTEND_TIME + kSweepEnd) {
            StopLoop();
        } else if (t > D + kSweepEnd) {
            beamState = BEAM_STATE_MINOR_EXTEND;
            if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("LaserDroneWarmup");
            StopLoop();
        } else if (t > kSweepEnd) {
            beamState = BEAM_STATE_MINOR_ROT;
            StopLoop();
        } else if (t > BEAM_HOLD_TIME) {
            beamState = BEAM_STATE_MINOR_RETURN;
            StopLoop();
        } else if (t > 0) {
            beamState = BEAM_STATE_ALL_PAUSE;
            StopLoop();
        } else if (m > Lm - BEAM_EXTEND_TIME) {
            beamState = BEAM_STATE_MAJOR_EXTEND;
            StartLoop();
        } else if (m > BEAM_EXTEND_TIME) {
            beamState = BEAM_STATE_MAJOR_PULSE;
        } else {
            beamState = BEAM_STATE_MAJOR_FADE;
            StopLoop();
        }
    }
    // Length comes first: for a beam in view it writes the y scale and keeps x, then the pulse
    // writes x and keeps that y.
    UpdateBeamLength(dt, beamState);
    UpdateBeamPulse(dt, beamState);
    UpdateBeamRotation(dt, beamState);
}

// While a beam extends or returns, its length is 3 times beamLTimer, so 0.1 s gives 0.3 and a
// third of a second full length. The one timer serves the extends, the return and the fade, so
// states in between leave it where the next one starts, such as 0 in the pause before the major
// extend.
void DroneLaser::UpdateBeamLength(float dt, const std::string& s) {
    const auto minors = [&](bool shown, float length) {
        for (size_t i = 0; i < usedMinors_; ++i) {
            ZVVisualProp* b = beamMinors[i];
            if (!b) continue;
            if (shown) {
                b->SetScale(b->transform().localScale.x, length);
                b->ShowTexture();
            } else {
                b->SetScale(1, 1);
                b->HideTexture();
            }
        }
    };
    const auto majorOff = [&] {
        Scale(beamMajor, 1, 1);
        Hide(beamMajor);
    };
    if (s == BEAM_STATE_ALL_OFF) {
        beamLTimer = 0;
        for (ZVVisualProp* b : beamMinors) {
            Scale(b, 1, 1);
            Hide(b);
        }
        majorOff();
    } else if (s == BEAM_STATE_MINOR_EXTEND) {
        beamLTimer = std::min(beamLTimer + dt, BEAM_EXTEND_TIME);
        minors(true, beamLTimer * 3);
        majorOff();
    } else if (s == BEAM_STATE_MINOR_ROT) {
        beamLTimer = BEAM_RETRACT_TIME;
        minors(true, 1);
        majorOff();
    } else if (s == BEAM_STATE_MINOR_RETURN) {
        beamLTimer = std::max(beamLTimer - dt, 0.0f);
        minors(true, beamLTimer * 3);
        majorOff();
    } else if (s == BEAM_STATE_ALL_PAUSE) {
        beamLTimer = 0;
        minors(false, 1);
        majorOff();
    } else if (s == BEAM_STATE_MAJOR_EXTEND) {
        beamLTimer = std::min(beamLTimer + dt, BEAM_EXTEND_TIME);
        minors(false, 1);
        if (beamMajor) beamMajor->SetScale(beamMajor->transform().localScale.x, beamLTimer * 3);
        Show(beamMajor);
    } else if (s == BEAM_STATE_MAJOR_PULSE) {
        beamLTimer = 0;
        minors(false, 1);
        if (beamMajor) beamMajor->SetScale(beamMajor->transform().localScale.x, 1);
        Show(beamMajor);
    } else if (s == BEAM_STATE_MAJOR_FADE) {
        beamLTimer = std::min(beamLTimer + dt, BEAM_EXTEND_TIME);
        minors(false, 1);
        // Width and alpha shrink together: at 0.1 s width is 0.7 and alpha 0.56, and both would
        // reach 0 at a third of a second. UpdateBeamPulse has no branch for the fade and so leaves
        // these values alone.
        Scale(beamMajor, 1 - 3 * beamLTimer, 1);
        White(beamMajor, 0.8f - 2.4f * beamLTimer);
        Show(beamMajor);
    }
}

void DroneLaser::UpdateBeamPulse(float dt, const std::string& s) {
    float& w = beamWTimer;
    if (s == BEAM_STATE_ALL_OFF) {
        w = 0;
        for (ZVVisualProp* b : beamMinors) {
            Scale(b, 1, 1);
            White(b, 1);
            Hide(b);
        }
        Scale(beamMajor, 1, 1);
        White(beamMajor, 1);
        Hide(beamMajor);
    } else if (s == BEAM_STATE_MINOR_EXTEND || s == BEAM_STATE_MINOR_ROT || s == BEAM_STATE_MINOR_RETURN) {
        w += dt;
        // BEAM_PULSE_FREQ is used as a period in seconds, not a rate: w restarts at 0 once past
        // it. At w = 0.25 width is 0.7 and alpha 0.8.
        if (w > BEAM_PULSE_FREQ) w = 0;
        // narrows to BEAM_PULSE_WIDTH and dims to BEAM_PULSE_ALPHA at half the period, then back
        const bool first = w < 0.5f;
        const float xs = first ? 1 - 1.2f * w : BEAM_PULSE_WIDTH + 1.2f * (w - 0.5f);
        const float a = first ? 1 - 0.8f * w : BEAM_PULSE_ALPHA + 0.8f * (w - 0.5f);
        for (size_t i = 0; i < usedMinors_; ++i) {
            ZVVisualProp* b = beamMinors[i];
            if (!b) continue;
            b->SetScale(xs, LengthOf(b));
            b->SetCol(1, 1, 1, a);
            b->ShowTexture();
        }
        Scale(beamMajor, 1, 1);
        White(beamMajor, 1);
        Hide(beamMajor);
    } else if (s == BEAM_STATE_MAJOR_EXTEND || s == BEAM_STATE_MAJOR_PULSE) {
        w += dt;
        for (ZVVisualProp* b : beamMinors) {
            Scale(b, 1, 1);
            White(b, 1);
            Hide(b);
        }
        if (w > BEAM_PULSE_FREQ) w = 0;
        const bool first = w < 0.5f;
        // Same shape as the minor pulse but starting at 0.8, the alpha the fade also starts from:
        // at w = 0.25 width is 0.6 and alpha 0.7.
        const float xs = first ? 0.8f - 0.8f * w : BEAM_PULSE_WIDTH + 0.8f * (w - 0.5f);
        const float a = first ? 0.8f - 0.4f * w : BEAM_PULSE_ALPHA + 0.4f * (w - 0.5f);
        if (beamMajor) {
            beamMajor->SetScale(xs, LengthOf(beamMajor));
            beamMajor->SetCol(1, 1, 1, a);
            beamMajor->ShowTexture();
        }
    }
}

void DroneLaser::UpdateBeamRotation(float, const std::string& s) {
    const float D = config.shootDelay;
    for (size_t i = 0; i < usedMinors_; ++i) {
        ZVVisualProp* b = beamMinors[i];
        if (!b) continue;
        // States other than the extend and the sweep point straight up. In the sweep the angle
        // shrinks in step with the time left: 30 degrees with D = 2 and t about 1.13 gives 15, and
        // it nears 0 as the return begins. Minor shots take this rotation, so the damage follows
        // the drawn beam.
        float a = 0;
        if (s == BEAM_STATE_MINOR_EXTEND) a = minorAngles_[i];
        else if (s == BEAM_STATE_MINOR_ROT && D != 0) a = minorAngles_[i] * (shootTimer - kSweepEnd) / D;
        b->SetRot(a);
    }
}

void DroneLaser::UpdateGlow(float dt, bool canShoot) {
    const float D = config.shootDelay, t = shootTimer;
    if (state == DRONE_READY && canShoot && t < D + kSweepEnd) {
        // Goes from 0 towards 1 as the major beam nears; the glow grows with g while the spark
        // shrinks with 1 - g. With shootDelay 2 and about 1.07 s left, both stand at half.
        const float g = std::clamp(1 - t / (D + kSweepEnd), 0.0f, 1.0f);
        muzzleGlowFlip = !muzzleGlowFlip;
        if (t > 0) {
            const auto& gs = config.muzzleGlow.scale;
            const auto& ss = config.muzzleSpark.scale;
            const float g0 = At(gs, 0), g1 = gs.size() > 1 ? At(gs, 1) : g0;
            const float s0 = At(ss, 0), s1 = ss.size() > 1 ? At(ss, 1) : s0;
            // Mirroring the glow on alternate steps makes it flicker.
            Scale(glow, (muzzleGlowFlip ? -g : g) * g0, g * g1);
            Scale(spark, (1 - g) * s0, (1 - g) * s1);
            if (spark) spark->SetRot(Utils::ClampAngle360(spark->transform().localRotationZ() + 360 * dt));
            Show(glow);
            Show(spark);
            return;
        }
    }
    Hide(glow);
    Hide(spark);
}

void DroneLaser::UpdateMuzzleFlash(float dt) {
    const bool major = beamState == BEAM_STATE_MAJOR_EXTEND || beamState == BEAM_STATE_MAJOR_PULSE ||
                       beamState == BEAM_STATE_MAJOR_FADE;
    if (!major) {
        muzzleFlashTimer = 0;
        Hide(muzzleFlash[0]);
        Hide(muzzleFlash[1]);
        return;
    }
    float f = muzzleFlashTimer + dt;
    if (f > 2 * BEAM_EXTEND_TIME) f = 0;
    muzzleFlashTimer = f;
    // The two flashes take turns, one BEAM_EXTEND_TIME each. Within a turn k goes from 0 to 1,
    // taking the flash from size 1 to its configured scale as it fades: a scale of 3 at k = 0.5
    // gives size 2 and alpha 0.5.
    const size_t lit = f <= BEAM_EXTEND_TIME ? 0 : 1;
    const float k = std::clamp((f - static_cast<float>(lit) * BEAM_EXTEND_TIME) / BEAM_EXTEND_TIME, 0.0f, 1.0f);
    const float s0 = At(config.muzzleFlash.scale, 0), s1 = At(config.muzzleFlash.scale, 1);
    Hide(muzzleFlash[1 - lit]);
    if (ZVVisualProp* p = muzzleFlash[lit]) {
        p->SetScale(1 + (s0 - 1) * k, 1 + (s1 - 1) * k);
        p->SetCol(1, 1, 1, 1 - k);
        p->ShowTexture();
    }
}

// In the major states one shot leaves at rotation 0 from the major beam, or from the drone if that
// sprite is missing. Otherwise each used minor beam that has a sprite sends its own shot along its
// current angle. Counter and timer are spent even with no EntityManager.
void DroneLaser::Shoot(bool burstOn) {
    bulletCounter -= 1;
    bulletTimer = config.bulletDelay;
    EntityManager* em = EntityManager::Instance();
    if (!em) return;
    const bool majorOn = beamState == BEAM_STATE_MAJOR_EXTEND || beamState == BEAM_STATE_MAJOR_PULSE;
    if (majorOn) {
        const engine::Vector3 at = beamMajor ? beamMajor->transform().position() : transform().position();
        if (config.projectileM)
            if (Projectile* p = em->SpawnProjectile(*config.projectileM, at.x, at.y, 0)) p->speedBurst = burstOn;
        return;
    }
    for (size_t i = 0; i < usedMinors_; ++i) {
        ZVVisualProp* b = beamMinors[i];
        if (!b) continue;
        const engine::Vector3 at = b->transform().position();
        if (Projectile* p = em->SpawnProjectile(config.projectile, at.x, at.y, b->transform().rotationZ()))
            p->speedBurst = burstOn;
    }
}

// The list may hold nulls, so callers check. usedMinors_ is at most beamMinors.size(), which keeps
// the end of the range valid.
std::vector<ZVVisualProp*> DroneLaser::Sprites() const {
    std::vector<ZVVisualProp*> all(beamMinors.begin(), beamMinors.begin() + static_cast<std::ptrdiff_t>(usedMinors_));
    all.insert(all.end(), {muzzleFlash[0], muzzleFlash[1], beamMajor, glow, spark});
    return all;
}

void DroneLaser::HideAll() {
    for (ZVVisualProp* p : Sprites())
        if (p && p->texture) p->texture->SetAlpha(0);
}

void DroneLaser::HideAndSpawnExplosion() {
    Drone::HideAndSpawnExplosion();
    // The update steps may show sprites again, so the flag makes OnUpdate repeat HideAll until
    // ShowDrone or Init clears it.
    hidden_ = true;
    HideAll();
    if (EntityManager* em = EntityManager::Instance()) {
        const engine::Vector2 p = RoadPosition();
        em->SpawnExplosion(config.explosion, p.x, p.y, false);
    }
}

void DroneLaser::ShowDrone() {
    Drone::ShowDrone();
    hidden_ = false;
    // Shows the whole set for the moment; the next OnUpdate hides what the current state does not
    // call for.
    for (ZVVisualProp* p : Sprites()) Show(p);
}

// The loop plays in the AudioManager rather than in the drone, so it has to be ended by hand here.
void DroneLaser::OnDisable() { StopLoop(); }

}  // namespace Entities
