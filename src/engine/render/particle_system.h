// Particle systems: an emitter stepped on scaled time in its LateUpdate (after everything moved),
// drawn by its own ParticleSystemRenderer (added with it, so a render-queue setter finds it).
// Draws come from the system's own generator, seeded from the engine's Random at each Play, so a
// seeded headless run repeats.
//
// Play starts a cycle of `duration` seconds: particles at rateOverTime per second, rateOverDistance
// per world unit the object moves, and the bursts at their times; a looping system starts the
// next cycle, another stops emitting at the end of the cycle and stops playing when its last
// particle dies. Stop ends the emission and leaves the live particles to the end of their lives;
// Clear removes the live particles at once. Deactivating the object stops and clears it; playOnAwake
// plays it whenever it is enabled.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render/scene_renderer.h"

namespace engine {

class ParticleSystem;

// A value drawn evenly between two ends (equal ends: a constant).
struct Range {
    float min = 0, max = 0;
    constexpr Range() = default;
    constexpr Range(float v) : min(v), max(v) {}
    constexpr Range(float lo, float hi) : min(lo), max(hi) {}
};

// A colour drawn between two ends, channel by channel with one share.
struct ColorRange {
    Color min = Color::white(), max = Color::white();
    constexpr ColorRange() = default;
    constexpr ColorRange(Color c) : min(c), max(c) {}
    constexpr ColorRange(Color lo, Color hi) : min(lo), max(hi) {}
};

// Values over a particle's life (0 at birth, 1 at death), straight between keys; no keys: 1.
struct Curve {
    std::vector<std::pair<float, float>> keys;  // (life share, value), by life share
    float Evaluate(float t) const;
};

// Colours over a particle's life, straight between keys; no keys: white.
struct Gradient {
    std::vector<std::pair<float, Color>> keys;  // (life share, colour), by life share
    Color Evaluate(float t) const;
};

struct Burst {
    float time = 0;          // seconds into the cycle
    int count = 1;           // particles per shot
    int cycles = 1;          // shots
    float interval = 0.01f;  // seconds between shots
};

enum class SimulationSpace { Local, World };

// Draws its system's particles: one quad each (Billboard) or, for moving shots, one ribbon from the
// oldest particle to the newest and on to the emitter while it emits (Trail). Quads show the
// material's main texture, tinted by the particle's colour; without one they are flat.
class ParticleSystemRenderer : public SceneRenderer {
  public:
    enum class RenderMode { Billboard, Trail };
    RenderMode renderMode = RenderMode::Billboard;

    ParticleSystem* system() const { return system_; }
    void Fill(DrawList& out) const override;

  protected:
    void OnDetached() override;

  private:
    friend class ParticleSystem;
    ParticleSystem* system_ = nullptr;
};

class ParticleSystem : public Behaviour {
  public:
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;  // units per second, in the simulation space
        float age = 0;
        float lifetime = 1;
        float startSize = 1;
        Color startColor;
        float life() const { return lifetime > 0 ? age / lifetime : 1.0f; }  // 0 at birth, 1 at death
    };

    // main
    float duration = 5;  // seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;
    Range startLifetime{5};  // seconds
    Range startSpeed{5};     // units per second
    Range startSize{1};      // units
    ColorRange startColor;
    Vector3 gravity;  // world units per second squared
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;  // emission beyond the cap is dropped

    // emission
    float rateOverTime = 10;     // particles per second
    float rateOverDistance = 0;  // particles per world unit the object moves
    std::vector<Burst> bursts;

    // shape: from the object's origin (within `radius`) along its up axis, spread over `spread` degrees
    float spread = 25;  // the whole arc; 360 sends particles all around
    float radius = 0;

    // over lifetime (multiplying the start values)
    Gradient colorOverLifetime;
    Curve sizeOverLifetime;

    // control
    void Play();   // no effect while playing
    void Stop();   // stops emitting; live particles go on
    void Clear();  // removes the live particles
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    float time() const { return time_; }  // seconds into the current cycle

    // particles, oldest first
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    Vector3 WorldPositionOf(const Particle& p) const;

    ParticleSystemRenderer* renderer() const { return renderer_; }

    // lifecycle
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  protected:
    void OnAttached() override;
    void OnDetached() override;

  private:
    friend class ParticleSystemRenderer;
    void Simulate(float dt);
    int BurstsBetween(float from, float to) const;  // particles of the shots in [from, to)
    void Emit(int count, Vector3 fromWorld, Vector3 toWorld);
    float Draw01();
    float Draw(const Range& r) { return r.min + (r.max - r.min) * Draw01(); }

    std::vector<Particle> particles_;
    ParticleSystemRenderer* renderer_ = nullptr;
    std::mt19937 rng_;
    Vector3 lastWorld_;
    float time_ = 0;
    float emitDebt_ = 0;  // particles owed by the rates, below one
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
