// Road effects: the explosion's damage window, growth and end, the fly-out's key frames, the hit
// marker's spin and end, and the health bar's fill and colours.
#include "entities/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "race/entity_manager.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

bool Contains(const std::vector<Entities::Explosion*>& list, const Entities::Explosion* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

class Effects : public CombatFixture {};

TEST_F(Effects, AnExplosionDamagesOnlyStrictlyInsideItsWindow) {
    ExplosionConfig blast;
    blast.width = blast.height = 200;
    blast.fadeStart = 1;
    blast.duration = 1;
    blast.damage = ExplosionDamageConfig{0.125f, 0.3125f, 1, 0};  // exact in binary: no rounding at the edges
    Entities::Vehicle* car = Car(0, 100, CarConfig(1000000));
    Entities::Vehicle* far = Car(0, 400, CarConfig(1000000));
    Entities::Explosion* e = entities().SpawnExplosion(blast, 0, 120, false);
    ASSERT_NE(e, nullptr);

    std::vector<float> damage;  // the car's damage after each step of 1/16 s
    for (int i = 0; i < 7; ++i) {
        e->OnUpdate(0.0625f, 0);
        damage.push_back(car->GetDamageValue());
    }
    // ages 0.0625, 0.125 (not after start), 0.1875, 0.25, 0.3125 (not before stop), ...
    EXPECT_EQ(damage, (std::vector<float>{0, 0, 1, 2, 2, 2, 2}));
    EXPECT_TRUE(e->damageDone);
    EXPECT_FLOAT_EQ(far->GetDamageValue(), 0);  // outside half the width
}

TEST_F(Effects, AFlippedExplosionGrowsMirroredStopsAtItsFadeAndLeavesWhenItsAnimationIsDone) {
    ExplosionConfig blast;
    blast.width = blast.height = 100;
    blast.growth = {1, 2};
    blast.fadeStart = 0.5f;
    blast.duration = 0.25f;
    Entities::Explosion* e = entities().SpawnExplosion(blast, 10, 20, true);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->effectTexture, nullptr);
    const int frames = e->effectTexture->totalFrames;
    ASSERT_GT(frames, 6);

    std::vector<engine::Vector2> scales;
    int steps = 0;
    while (Contains(entities().explosions, e) && steps < 100) {
        e->OnUpdate(0.125f, 0);
        scales.push_back(e->transform().localScale.xy());
        ++steps;
    }
    // grows at ages 0.125 .. 0.625; from 0.75 on its fade is over
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(scales[i].x, -(1 + 0.125f * (i + 1))) << i;
    EXPECT_FLOAT_EQ(scales[4].y, 1 + 0.25f * 5);
    EXPECT_EQ(scales[5], scales[4]);
    EXPECT_EQ(scales.back(), scales[4]);
    // one frame per step: the animation reports done on the step after its last frame
    EXPECT_EQ(steps, frames + 1);
    EXPECT_FALSE(e->gameObject()->activeSelf());
    EXPECT_EQ(e->transform().localPosition.xy(), engine::Vector2(10, 20));  // it never moved
}

TEST_F(Effects, AFlyoutInterpolatesBetweenKeysAndFadesByProduct) {
    ScoreFlyoutConfig style;
    style.duration = 2;
    style.size = 10;
    style.color = {1, 1, 1, 1};
    style.keys = {Key{0, 1, 1, 100}, Key{1, 2, 0, 0}};  // time, scale, alpha, speed
    Entities::Flyout* f = entities().SpawnFlyoutScore(style, 0, 0, "150");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text->text(), "150");
    EXPECT_EQ(f->text->fontSize, 30);

    f->OnUpdate(0.5f, 0);  // at age 0: the first key
    EXPECT_FLOAT_EQ(f->text->alpha(), 1);
    EXPECT_FLOAT_EQ(f->GetSpeed().y, 100);
    f->OnUpdate(0.25f, 0);  // at age 0.5: half way
    EXPECT_FLOAT_EQ(f->transform().localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(f->GetSpeed().y, 50);
    EXPECT_FLOAT_EQ(f->text->alpha(), 0.5f);
    f->OnUpdate(0.25f, 0);  // at age 0.75: 0.25 of what was left
    EXPECT_FLOAT_EQ(f->text->alpha(), 0.125f);
    EXPECT_FLOAT_EQ(f->transform().localScale.x, 1.75f);

    f->OnUpdate(0.5f, 0);  // at age 1: the end of the interpolation, still on the first key
    EXPECT_EQ(f->keyIndex, 0);
    EXPECT_FLOAT_EQ(f->transform().localScale.x, 2);
    EXPECT_FLOAT_EQ(f->GetSpeed().y, 0);
    f->OnUpdate(0.5f, 0);  // at age 1.5: past the last key's time, that key's values
    EXPECT_EQ(f->keyIndex, 1);
    EXPECT_FLOAT_EQ(f->transform().localScale.x, 2);
    EXPECT_FLOAT_EQ(f->text->alpha(), 0);
    // age 2 now: not yet past its duration
    EXPECT_NE(std::find(entities().flyOuts.begin(), entities().flyOuts.end(), f), entities().flyOuts.end());
    f->OnUpdate(0.5f, 0);
    EXPECT_EQ(std::find(entities().flyOuts.begin(), entities().flyOuts.end(), f), entities().flyOuts.end());
    EXPECT_FALSE(f->gameObject()->activeSelf());
}

TEST_F(Effects, AFlyoutWithoutKeysKeepsItsLookAndSpeed) {
    ScoreFlyoutConfig style;
    style.duration = 1;
    style.speed = {0, 80};
    style.color = {1, 0.5f, 0, 0.8f};
    Entities::Flyout* f = entities().SpawnFlyoutScore(style, 0, 0, "2X");
    for (int i = 0; i < 3; ++i) f->OnUpdate(0.25f, 0);
    EXPECT_FLOAT_EQ(f->text->alpha(), 0.8f);
    EXPECT_FLOAT_EQ(f->transform().localScale.x, 1);
    EXPECT_FLOAT_EQ(f->GetLocY(), 60);
}

TEST_F(Effects, AHitMarkerSpinsOnItsCarAndLeavesAtItsFadeOrWithTheCar) {
    Entities::Vehicle* car = Car(0, 100);
    HitMarkerConfig flash;
    flash.width = flash.height = 32;
    flash.spin = 90;
    flash.fadeStart = 1;
    flash.duration = 0.5f;
    Entities::HitMarker* m = entities().SpawnHitMarker(flash, 0, 100, car->gameObject());
    ASSERT_NE(m, nullptr);
    m->angle = 30;  // as if drawn from angleRnd
    for (int i = 0; i < 4; ++i) m->OnUpdate(0.25f, 0);
    EXPECT_FLOAT_EQ(m->angle, 120);
    EXPECT_FLOAT_EQ(m->GetFaceAngle(), 120);
    m->OnUpdate(0.25f, 0);  // age 1.25: half faded
    EXPECT_EQ(entities().hitmarkers, std::vector<Entities::HitMarker*>{m});
    m->OnUpdate(0.25f, 0);  // age 1.5: faded out
    EXPECT_TRUE(entities().hitmarkers.empty());

    // a marker on a car that goes back to the pool leaves at its next step
    Entities::HitMarker* other = entities().SpawnHitMarker(flash, 0, 100, car->gameObject());
    car->DestroyThis();
    other->OnUpdate(0.01f, 0);
    EXPECT_TRUE(entities().hitmarkers.empty());
    EXPECT_NE(other->transform().parent(), &car->transform());
}

TEST_F(Effects, TheHealthBarShrinksFromTheRightAndColoursByTheHealthLeft) {
    struct Case {
        float damage;
        float fill;
        const char* colour;
    };
    for (const Case& c : {Case{10, 0.9f, "full"}, Case{49, 0.51f, "full"}, Case{50, 0.5f, "half"},
                          Case{60, 0.4f, "half"}, Case{74, 0.26f, "half"}, Case{75, 0.25f, "empty"},
                          Case{80, 0.2f, "empty"}, Case{120, 0, "empty"}}) {
        Entities::Vehicle* car = Car(0, 100, CarConfig(100));
        Entities::HealthBar* bar = car->healthBar;
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->config, nullptr);
        EXPECT_FLOAT_EQ(bar->widget->alpha(), 0) << "hidden until the first damage";
        car->OnDamage(c.damage);
        EXPECT_FLOAT_EQ(bar->widget->alpha(), 1);
        EXPECT_NEAR(bar->texture->transform().localScale.x, c.fill, 1e-6) << c.damage;
        const HealthBarTemplate& t = bar->config->template_;
        const std::vector<float>& want = (std::string(c.colour) == "full"   ? t.colorFull
                                          : std::string(c.colour) == "half" ? t.colorHalf
                                                                            : t.colorEmpty)
                                             .values();
        EXPECT_EQ(bar->texture->color, engine::Color(want[0], want[1], want[2], want[3])) << c.damage;
        // the fill keeps its left end: it moves left by half of what it lost, at the next step
        const float width = static_cast<float>(bar->texture->width());
        bar->OnUpdate(0, 0);
        EXPECT_NEAR(bar->texture->transform().localPosition.x, -(1 - c.fill) * 0.5f * width, 1e-3);
        car->DestroyThis();
    }
}

TEST_F(Effects, TheHealthBarTakesItsSizeBackgroundAndFrameFromTheTemplate) {
    auto config = CarConfig(100);
    auto bar = std::make_shared<HealthBarConfig>(*config->healthBar);
    bar->template_.width = 80;
    bar->template_.height = 8;
    bar->template_.healthBG = GenericTextureData("softSquare", 82, 10, {0.1f, 0.1f, 0.2f, 0.5f});
    bar->template_.frame = GenericTextureData("resources/UI/BarFrame.png", 84.7f, 12, {1, 1, 1, 1});
    bar->offset = {0, 70};
    config->healthBar = bar;
    Entities::HealthBar* hb = Car(0, 100, config)->healthBar;
    EXPECT_EQ(hb->transform().localPosition.xy(), engine::Vector2(0, 70));
    EXPECT_EQ(hb->texture->spriteName, "softSquare");
    EXPECT_EQ(hb->texture->width(), 80);
    EXPECT_TRUE(hb->FrameBG->gameObject()->activeSelf());
    EXPECT_EQ(hb->FrameBG->width(), 82);
    EXPECT_FLOAT_EQ(hb->FrameBG->color.a, 0.5f);
    EXPECT_TRUE(hb->Frame->gameObject()->activeSelf());
    EXPECT_EQ(hb->Frame->width(), 84);  // truncated
    // without a frame texture the frame stays off
    bar->template_.frame.texture.clear();
    hb->Init(bar, hb->parent.get());
    EXPECT_FALSE(hb->Frame->gameObject()->activeSelf());
}

}  // namespace
}  // namespace zvtest
