// Particle systems at a fixed seed: counts over their lives, bursts, stop against clear, the cap,
// a cycle that ends, templates, simulation spaces and trails.
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/ui/draw_list.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

constexpr double kStep = 0.125;  // exact in binary, so cycle ends and burst times fall on steps

class Particles : public EngineFixture {
  protected:
    ParticleSystem* Make(const std::string& name = "fx") {
        auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
        ps->rateOverTime = 8;  // one per step
        ps->startLifetime = 1.1f;
        ps->startSpeed = 0;
        return ps;
    }
    void Steps(int n) { StepFrames(n, kStep); }
};

TEST_F(Particles, RateCountsOverTheirLivesThenStopLetsThemDieAndClearRemovesThem) {
    ParticleSystem* ps = Make();
    EXPECT_TRUE(ps->isPlaying());  // plays on awake
    Steps(1);
    EXPECT_EQ(ps->particleCount(), 1);
    Steps(4);
    EXPECT_EQ(ps->particleCount(), 5);
    Steps(15);
    EXPECT_EQ(ps->particleCount(), 9);  // born each step, each living 1.1 s: nine steps' worth
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    Steps(1);
    EXPECT_EQ(ps->particleCount(), 8);  // the oldest died, none was born
    Steps(8);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    Steps(6);
    EXPECT_EQ(ps->particleCount(), 6);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());  // clearing does not stop it
    Steps(1);
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(Particles, BurstsFireAtTheirTimesInEveryCycleUpToTheCap) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 0;
    ps->startLifetime = 100;
    ps->duration = 1;
    ps->bursts = {{0, 5, 1, 0}, {0.5f, 3, 2, 0.25f}};
    const std::vector<int> expected{5, 5, 5, 5, 8, 8, 11, 11, 16};  // after each step
    for (int want : expected) {
        Steps(1);
        EXPECT_EQ(ps->particleCount(), want) << "at " << ps->time();
    }
    ps->maxParticles = 20;
    Steps(7);
    EXPECT_EQ(ps->particleCount(), 20);  // 22 were due
}

TEST_F(Particles, AOneShotCycleStopsEmittingAndThenPlaying) {
    ParticleSystem* ps = Make();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->startLifetime = 0.3f;
    Steps(4);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 3);
    Steps(3);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    auto run = [&](uint32_t seed) {
        Random::InitState(seed);
        ParticleSystem* ps = Make("seeded");
        ps->startSpeed = {10, 40};
        ps->spread = 90;
        ps->radius = 5;
        ps->startSize = {1, 3};
        ps->startColor = ColorRange{Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
        Steps(5);
        std::vector<float> out;
        for (const auto& p : ps->particles())
            out.insert(out.end(), {p.position.x, p.position.y, p.startSize, p.startColor.r});
        DestroyImmediate(ps->gameObject());
        return out;
    };
    const auto a = run(3);
    EXPECT_EQ(a.size(), 20u);
    EXPECT_EQ(run(3), a);
    EXPECT_NE(run(4), a);
}

TEST_F(Particles, MadeFromATemplateItPlaysOnceBuiltAndStopsWithItsObject) {
    Templates::Register("Effects/Sparks", [](GameObject& root) {
        auto* ps = root.AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->bursts = {{0, 12, 1, 0}};
        ps->startLifetime = 10;
        ps->renderer()->material().renderQueue = 3100;
    });
    GameObject* fx = Instantiate(*Templates::Find("Effects/Sparks"));
    auto* ps = fx->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Its renderer is the object's renderer, so a render-queue setter finds it.
    EXPECT_EQ(fx->GetComponent<SceneRenderer>(), ps->renderer());
    EXPECT_EQ(ps->renderer()->renderQueue(), 3100);
    EXPECT_TRUE(ps->isPlaying());
    Steps(1);
    EXPECT_EQ(ps->particleCount(), 12);
    fx->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    fx->SetActive(true);
    Steps(1);
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(Particles, LocalParticlesMoveWithTheirObjectWorldOnesStayAndGravityPulls) {
    ParticleSystem* local = Make("local");
    ParticleSystem* world = Make("world");
    world->simulationSpace = SimulationSpace::World;
    for (auto* ps : {local, world}) {
        ps->rateOverTime = 0;
        ps->bursts = {{0, 1, 1, 0}};
        ps->startLifetime = 10;
    }
    Steps(1);
    for (auto* ps : {local, world}) ps->transform().localPosition = {100, 0, 0};
    Steps(1);
    EXPECT_NEAR(local->WorldPositionOf(local->particles()[0]).x, 100, 1e-4);
    EXPECT_NEAR(world->WorldPositionOf(world->particles()[0]).x, 0, 1e-4);

    world->gravity = {0, -80, 0};
    Steps(2);
    const auto& p = world->particles()[0];
    EXPECT_NEAR(p.velocity.y, -20, 1e-3);  // two steps of 1/8 s at 80 per second squared
    EXPECT_NEAR(p.position.y, -(10 + 20) * kStep, 1e-3);
}

TEST_F(Particles, ATrailIsARibbonThroughItsParticlesOnToTheEmitter) {
    ParticleSystem* ps = Make("shot");
    ps->simulationSpace = SimulationSpace::World;
    ps->rateOverTime = 0;
    ps->rateOverDistance = 0.1f;  // one particle per 10 units travelled
    ps->startSize = 4;
    ps->renderer()->renderMode = ParticleSystemRenderer::RenderMode::Trail;
    for (int i = 1; i <= 5; ++i) {
        ps->transform().localPosition = {0, 20.0f * float(i), 0};
        Steps(1);
    }
    ASSERT_EQ(ps->particleCount(), 10);
    ps->transform().localPosition = {0, 105, 0};
    const auto items = BuildDrawList();
    ASSERT_EQ(items.size(), 10u);  // nine segments between particles, one on to the emitter
    // Each segment runs up the screen, 4 units wide, from the scene origin at the screen centre.
    const auto& first = items.front().corners;
    EXPECT_NEAR(first[0].x, Screen::width() * 0.5f + 2, 1e-3);
    EXPECT_NEAR(first[1].x, Screen::width() * 0.5f - 2, 1e-3);
    EXPECT_NEAR(items.back().corners[2].y, Screen::height() * 0.5f + 105, 1e-3);
}

}  // namespace
}  // namespace zvtest
