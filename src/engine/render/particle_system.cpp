/*
 * Simulates particles on the CPU and turns them into quads for the draw list. LateUpdate calls
 * Simulate, which ages and moves the live particles, works out how many are due from bursts, time
 * and distance, and has Emit create them. The renderer reads the same particle list in Fill and
 * draws either one quad per particle or a ribbon through them. System and renderer point at each
 * other, and whichever detaches first clears both links. Particles stay in birth order, which the
 * ribbon relies on.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui/draw_list.h"

namespace engine {
namespace {

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

template <class T, class Mix>
T Between(const std::vector<std::pair<float, T>>& keys, float t, T none, Mix mix) {
    // Keys must be sorted by time. Outside them the first or last value holds; keys (0, 1) and
    // (0.5, 3) give 2 at 0.25. Two keys at one time make a step, with the earlier value at that
    // exact time.
    if (keys.empty()) return none;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].first) continue;
        const auto& [t0, v0] = keys[i - 1];
        const auto& [t1, v1] = keys[i];
        return mix(v0, v1, t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f);
    }
    return keys.back().second;
}

}  // namespace

float Curve::Evaluate(float t) const {
    // No keys means 1, and white for Gradient, so an unset curve leaves the start size and colour
    // as they are.
    return Between(keys, t, 1.0f, [](float a, float b, float s) { return a + (b - a) * s; });
}

Color Gradient::Evaluate(float t) const {
    return Between(keys, t, Color::white(), [](Color a, Color b, float s) { return Color::Lerp(a, b, s); });
}

// ---------------------------------------------------------------------------------------------
// ParticleSystem

void ParticleSystem::OnAttached() {
    renderer_ = gameObject()->GetComponent<ParticleSystemRenderer>();
    if (!renderer_) renderer_ = gameObject()->AddComponent<ParticleSystemRenderer>();
    renderer_->system_ = this;
}

void ParticleSystem::OnDetached() {
    if (renderer_) renderer_->system_ = nullptr;
    renderer_ = nullptr;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    // Ignored while a cycle is still playing, including the time after emission ends when the last
    // particles are dying out.
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    // One draw from the shared stream seeds a private generator, so the number of particles
    // emitted does not shift the game's other random values.
    rng_.seed(Random::NextUInt());
    // Starting from the present place keeps rateOverDistance from counting movement made before
    // Play.
    lastWorld_ = transform().position();
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 1024)));
}

void ParticleSystem::Stop() {
    // Live particles are left alone: LateUpdate still simulates them until they expire, unless
    // Clear removes them.
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

float ParticleSystem::Draw01() {
    return static_cast<float>(static_cast<double>(rng_()) / 4294967295.0);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Times(p.startColor, colorOverLifetime.Evaluate(p.life()));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.startSize * sizeOverLifetime.Evaluate(p.life());
}

Vector3 ParticleSystem::WorldPositionOf(const Particle& p) const {
    return simulationSpace == SimulationSpace::Local ? transform().TransformPoint(p.position) : p.position;
}

int ParticleSystem::BurstsBetween(float from, float to) const {
    int n = 0;
    for (const Burst& b : bursts)
        for (int c = 0; c < b.cycles; ++c) {
            const float at = b.time + float(c) * b.interval;
            // The interval includes from and excludes to, so a burst on the boundary between two
            // steps counts once.
            if (at >= from && at < to) n += std::max(0, b.count);
        }
    return n;
}

void ParticleSystem::Simulate(float dt) {
    const Vector3 world = transform().position();
    // Age and move the live particles; the dead leave, the rest keep their order.
    const Vector3 g =
        simulationSpace == SimulationSpace::Local ? transform().InverseTransformVector(gravity) : gravity;
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so this step's gravity already affects this step's
        // move.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    if (emitting_) {
        float from = time_, to = time_ + dt;
        float emittingFor = dt;
        int count = 0;
        // The duration test also keeps the loop below from running forever on a zero duration.
        if (looping && duration > 0) {
            // A step may cross the end of the cycle, even several times. With duration 2, time_
            // 1.9 and dt 0.3, it counts bursts in [1.9, 2) and then in [0, 0.2).
            while (to >= duration) {
                count += BurstsBetween(from, duration);
                to -= duration;
                from = 0;
            }
            count += BurstsBetween(from, to);
            time_ = to;
        } else {
            const float end = std::min(to, duration);
            // The margin takes in a burst set exactly at the end, as at 2 with duration 2, which
            // the half-open interval would leave out. Emission stops in this step, so it is not
            // counted again.
            count += BurstsBetween(from, to >= duration ? end + 1e-6f : end);
            emittingFor = std::max(0.0f, end - from);
            time_ = end;
            if (to >= duration) emitting_ = false;
        }
        // The fraction carries over: 10 per second at dt 0.25 owes 2.5, emits 2 and keeps 0.5, so
        // the next step emits 3.
        emitDebt_ += rateOverTime * emittingFor + rateOverDistance * Vector3::Distance(world, lastWorld_);
        const int owed = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= float(owed);
        Emit(count + owed, lastWorld_, world);
    }
    lastWorld_ = world;
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;  // a finished cycle, all gone
}

void ParticleSystem::Emit(int count, Vector3 fromWorld, Vector3 toWorld) {
    if (count <= 0) return;
    const Affine2D m = transform().WorldMatrix();
    const float turn = transform().rotationZ();
    // Particles beyond maxParticles are dropped, not owed later, since Simulate has already taken
    // them off emitDebt_.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        Particle p;
        // Centred on the object's y axis: a spread of 30 gives headings from 75 to 105 degrees.
        const float heading = 90.0f + (Draw01() - 0.5f) * spread;  // degrees from the object's x axis
        Vector3 offset;
        if (radius > 0) {
            // The square root spreads particles evenly over the disc; a draw of 0.25 gives half
            // the radius, which encloses a quarter of the area. Without it they would crowd the
            // centre.
            const float r = radius * std::sqrt(Draw01()), a = Draw01() * 2.0f * Mathf::PI;
            offset = {r * std::cos(a), r * std::sin(a), 0};
        }
        const float speed = Draw(startSpeed);
        p.lifetime = Draw(startLifetime);
        p.startSize = Draw(startSize);
        p.startColor = Color::Lerp(startColor.min, startColor.max, Draw01());
        if (simulationSpace == SimulationSpace::Local) {
            const float rad = heading * Mathf::Deg2Rad;
            p.position = offset;
            p.velocity = {std::cos(rad) * speed, std::sin(rad) * speed, 0};
        } else {
            // Spread along the way the object moved this step, so a fast shot leaves an even trail.
            const float share = float(i + 1) / float(count);
            // World-space particles do not follow the object's transform later, so its rotation
            // has to go into the velocity now.
            const float rad = (heading + turn) * Mathf::Deg2Rad;
            // With a count of 4 the shares are 0.25, 0.5, 0.75 and 1, so the last particle starts
            // from the object's present place.
            p.position = Vector3::Lerp(fromWorld, toWorld, share) + m.ApplyVector(offset);
            p.velocity = {std::cos(rad) * speed, std::sin(rad) * speed, 0};
        }
        particles_.push_back(p);
    }
}

// ---------------------------------------------------------------------------------------------
// ParticleSystemRenderer

void ParticleSystemRenderer::OnDetached() {
    if (system_) system_->renderer_ = nullptr;
    system_ = nullptr;
    SceneRenderer::OnDetached();
}

void ParticleSystemRenderer::Fill(DrawList& out) const {
    const ParticleSystem* ps = system_;
    // Leaving on an empty list also guarantees that points.back() below has an element.
    if (!ps || ps->particles().empty()) return;
    const std::shared_ptr<Texture> tex = texture();
    auto add = [&](const std::array<Vector3, 4>& corners, Color c) {
        if (tex)
            out.AddQuad(corners, kWholeTextureUV, tex, c);
        else
            out.AddFlatQuad(corners, c);
    };
    if (renderMode == RenderMode::Billboard) {
        const bool local = ps->simulationSpace == SimulationSpace::Local;
        const Affine2D m = transform().WorldMatrix();
        for (const auto& p : ps->particles()) {
            const float h = ps->SizeOf(p) * 0.5f;
            std::array<Vector3, 4> c{p.position + Vector3{-h, -h}, p.position + Vector3{-h, h},
                                     p.position + Vector3{h, h}, p.position + Vector3{h, -h}};
            // Local corners go through the object's matrix, so its rotation and scale shape the
            // quad; world-space quads stay aligned to the axes.
            if (local)
                for (auto& v : c) v = m.Apply(v);
            add(c, Tint(ps->ColorOf(p)));
        }
        return;
    }
    // Trail: a ribbon through the particles in birth order, on to the emitter while it emits.
    struct Point {
        Vector3 at;
        float half;
        Color color;
    };
    std::vector<Point> points;
    points.reserve(ps->particles().size() + 1);
    for (const auto& p : ps->particles())
        points.push_back({ps->WorldPositionOf(p), ps->SizeOf(p) * 0.5f, ps->ColorOf(p)});
    if (ps->isEmitting()) {
        const Point& newest = points.back();
        // The extra point joins the ribbon to the moving emitter, borrowing the newest particle's
        // width and colour.
        points.push_back({transform().position(), newest.half, newest.color});
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        const Vector3 d = b.at - a.at;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // A segment this short has no usable direction, and a zero length would divide by zero
        // below.
        if (len < 1e-5f) continue;
        // The unit normal to the segment: along +x it is (0, 1). Offsetting each end by its own
        // half width tapers the ribbon between different sizes.
        const Vector3 n{-d.y / len, d.x / len, 0};
        add({a.at - n * a.half, a.at + n * a.half, b.at + n * b.half, b.at - n * b.half},
            Tint(Color::Lerp(a.color, b.color, 0.5f)));
    }
}

}  // namespace engine
