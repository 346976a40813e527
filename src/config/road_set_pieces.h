// The fixed pieces put on the road: background themes, barricade set pieces with one layout per
// theme, missile hazards, a boss's warning logo, and a turret's aim limits and barrel sprite.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/effect_configs.h"
#include "config/projectile_configs.h"
#include "engine/math.h"
#include "platform/json_node.h"

// One road texture of a theme.
struct Tile {
    int32_t height = 0;  // no rule reads it
    int32_t width = 0;   // no rule reads it
    std::string texture;

    static Tile FromJSON(const platform::JSONObject& js);
    static std::vector<Tile> List(const std::vector<platform::JSONNode>& elements);
};

// One road theme; the runs cycle through the list.
struct BackgroundTemplateConfig {
    float avatarSpeedMax = 0;  // read, not used
    std::string type;          // the theme; chooses the layout of every barricade of the run
    std::string music;         // read, not used
    std::vector<Tile> tile;    // slot i of the road shows tile i modulo the count

    static BackgroundTemplateConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<BackgroundTemplateConfig>> List(const std::vector<platform::JSONNode>& elements);
};

// One solid piece or piece of scenery of a barricade layout.
struct Obstacle {
    // collision: solid (tag "Barricade") only when both sizes are non-zero, else scenery
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    std::vector<float> damageToAvatar;  // side hit, head-on hit

    // placement and look
    std::vector<float> delta;  // x, y from the placement point
    int32_t width = 0;         // logical width and collider width
    int32_t height = 0;        // logical height is half of it
    std::string texture;
    float spin = 0;  // angle each rotation cycle turns to; 0 keeps it still
    ExplosionConfig explosion;

    // drops when destroyed, only when both lists are non-empty
    std::vector<int32_t> specialDropList;  // pickup keys
    std::vector<float> specialDropSpeedK;

    // read, not used
    float avatarSpeedK = 0;
    float avatarSpeedKRnd = 0;
    bool barricade = false;

    static Obstacle FromJSON(const platform::JSONObject& js);
    static std::vector<Obstacle> ToArray(const std::vector<platform::JSONNode>& elements);
};

// A decoration sprite of a barricade layout.
struct Decal {
    std::string texture;
    std::vector<float> delta;  // x, y from the placement point

    // read, not used (the sprite takes the texture's own size)
    std::vector<float> color;
    int32_t width = 0;
    int32_t height = 0;
    float avatarSpeedK = 0;
    float avatarSpeedKRnd = 0;

    static Decal FromJSON(const platform::JSONObject& js);
    static std::vector<Decal> ToArray(const std::vector<platform::JSONNode>& elements);
};

// One layout of a barricade for one road theme.
struct BarricadeData {
    std::vector<Obstacle> obstacles;
    std::vector<Decal> decals;
    bool waitLaneClear = false;  // read, not used
    std::string type;            // the theme key, set by BarricadeConfig

    static BarricadeData FromJSON(const platform::JSONObject& js);
};

// A barricade set piece: one layout per road theme, in the fixed order of kThemeKeys.
struct BarricadeConfig {
    static constexpr std::array<const char*, 8> kThemeKeys = {"freewayV2", "snowV2", "iceV2",  "iceV1",
                                                               "freewayV1", "dirtV2", "sandV1", "sandV2"};
    std::array<BarricadeData, 8> data;  // a missing theme key gives an empty layout

    static BarricadeConfig FromJSON(const platform::JSONObject& js);
};

// The blinking warning sign of a missile hazard.
struct Warning {
    // phases: down look first, each lasting the phase time, which shrinks by the factor to the minimum
    float changeStateTime = 0;
    float changeStateTimeAccelK = 0;
    float changeStateTimeMin = 0;

    // looks; the four colours are required
    engine::Color colorUp;
    engine::Color colorDown;
    engine::Color targetColorUp;    // with a target
    engine::Color targetColorDown;  // with a target
    float scaleUp = 0;
    float scaleDown = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string texture;

    // read, not used
    float duration = 0;
    int32_t layer = 0;
    int32_t delay = 0;

    static Warning FromJSON(const platform::JSONObject& js);
};

// The warning line of a missile hazard.
struct Line {
    float delay = 0;        // shown untinted before its animation clock starts
    float readyTime = 0;    // the grow-in lasts readyTime - delay
    float fadeoutTime = 0;  // clock time at which the fade begins
    float overTime = 0;     // clock time at which it has faded out
    float startScale = 0;   // read as an integer: horizontal scale at the start of the grow-in
    std::vector<float> color;  // tint during the grow-in
    int32_t width = 0;
    int32_t height = 0;
    std::string texture;

    // read, not used
    float spin = 0;
    int32_t layer = 0;

    static Line FromJSON(const platform::JSONObject& js);
};

// The missile of a missile hazard.
struct MissileTemplateData {
    Shadow shadow;
    int32_t width = 0;
    int32_t height = 0;  // the animated sprite is this plus the flame's height tall
    Fire fire;
    std::vector<int32_t> speed;  // x, y when shown
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    ExplosionConfig explosion;  // on hitting the player or being shot down

    // drops when shot down, only when both lists are non-empty
    std::vector<int32_t> specialDropList;
    std::vector<float> specialDropSpeedK;

    // read, not used
    int32_t layer = 0;
    float avatarSpeedK = 0;
    float delay = 0;
    std::string texture;

    static MissileTemplateData FromJSON(const platform::JSONObject& js);
};

// A missile hazard: warning sign, then warning line, then the missile.
struct MissileTemplateConfig {
    int32_t delayLine = 0;    // seconds the sign blinks before the line
    float delayObject = 0;    // seconds from the line's animation start to the missile
    float trackTargetK = 0;   // how fast it follows its target sideways
    float trackTargetTime = 0;  // seconds it follows its target
    Warning warning;          // required
    Line line;
    MissileTemplateData templateData;  // key "object"

    // read, not used
    int32_t layer = 0;
    int32_t delayWarning = 0;
    float delay = 0;  // no key fills it

    static MissileTemplateConfig FromJSON(const platform::JSONObject& js);
};

// The logo of a boss on its warning overlay.
struct WarningLogo {
    float width = 0;
    float height = 0;
    std::string texture;

    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    static WarningLogo FromJSON(const platform::JSONObject& js);
};

// Aim limits of a turret, in degrees.
struct AngleLimit {
    int32_t min = 0;
    int32_t max = 0;

    AngleLimit() = default;
    explicit AngleLimit(const AngleLimit* other);

    static AngleLimit FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;
};

// A turret's barrel sprite, built in code for the boss tank.
struct Barrel {
    int32_t width = 0;
    int32_t height = 0;
    std::string texture;
    float offsetX = 0;  // rest position; recoil moves it back along y
    float offsetY = 0;

    Barrel(int32_t width_, int32_t height_, std::string texture_, float offsetX_, float offsetY_);
};
