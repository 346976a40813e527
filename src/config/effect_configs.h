// The small visual and sound records the larger templates embed: explosions, hit markers, score
// fly-outs, shadows, health-bar looks, sound sets and two records kept without use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/shared_array.h"
#include "platform/json_node.h"

// A set of sound ids: "start" plays when the owner starts, "loop" loops under a power-up's type.
struct Sounds {
    std::vector<std::string> start;
    std::vector<std::string> loop;

    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    static constexpr bool kAlikeWhenSame = true;  // see ConfigRules::ReadRecord
    static Sounds FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;
};

// Sound of one collision type of an enemy; the first id plays.
struct DamageTypeSound {
    std::vector<std::string> start;

    static DamageTypeSound FromJSON(const platform::JSONObject& js);
};

// Area damage of an explosion while its age lies between start and stop.
struct ExplosionDamageConfig {
    float start = 0;
    float stop = 0;
    float vehicleVal = 0;  // per frame to every enemy vehicle in the radius; 0 hurts nothing
    float avatarVal = 0;   // handed on with vehicleVal; never hurts the player

    static ExplosionDamageConfig FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;
};

struct ExplosionConfig {
    // look and life
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> growth;  // scale per second x, y; empty: no growth
    float fadeStart = 0;          // grows until its age reaches fadeStart + duration
    float duration = 0;
    Sounds sounds;
    std::optional<ExplosionDamageConfig> damage;  // only when the key is present

    // read and kept, not used by the game
    std::string texture;
    // a default every record shares: records are made by the thousand, and nothing writes these
    SharedArray<float> color = NoColour();
    SharedArray<float> colorRnd = NoColour();
    int32_t spin = 0;
    int32_t spinRnd = 0;
    int32_t angleRnd = 0;
    std::vector<int32_t> growthRnd;
    float avatarSpeedK = 0;

    static const SharedArray<float>& NoColour() {
        static const SharedArray<float> none{0, 0, 0, 0};
        return none;
    }
    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    static constexpr bool kAlikeWhenSame = true;  // see ConfigRules::ReadRecord
    static ExplosionConfig FromJSON(const platform::JSONObject& js);
    // "color" and "colorRnd" only when they hold values, "damage" only when there is area damage
    platform::JSONObject ToJSON() const;
};

// The marker shown where a shot hits an enemy vehicle that survives.
struct HitMarkerConfig {
    std::string texture;
    int32_t width = 0;
    int32_t height = 0;
    float duration = 0;  // removed once its age reaches fadeStart + duration
    float fadeStart = 0;
    std::vector<float> growth;  // scale per second x, y; empty: no growth
    float spin = 0;
    float spinRnd = 0;
    float angleRnd = 0;
    int32_t avatarSpeedK = 0;  // read and kept, not used

    HitMarkerConfig() = default;
    // every value of the source, with a growth array of its own
    explicit HitMarkerConfig(const HitMarkerConfig* other);

    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    static constexpr bool kAlikeWhenSame = true;  // see ConfigRules::ReadRecord
    static HitMarkerConfig FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;
};

// One animation key of a score fly-out.
struct Key {
    float time = 0;
    float scale = 0;
    float alpha = 0;
    float speed = 0;  // upward speed while keys apply

    static Key FromJSON(const platform::JSONObject& js);
};

// The style of the score and multiplier texts that fly out of destroyed enemies.
struct ScoreFlyoutConfig {
    std::vector<int32_t> speed;     // x, y
    std::vector<int32_t> speedRnd;  // random addition range x, y
    float duration = 0;
    int32_t size = 0;  // font size; the label takes three times it
    std::vector<float> color;
    std::vector<Key> keys;  // in order of time, at least one

    static ScoreFlyoutConfig FromJSON(const platform::JSONObject& js);
};

// An entity's drop shadow.
struct Shadow {
    std::string texture;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> color;     // its alpha is restored when a hidden shadow shows again
    std::vector<int32_t> offset;  // x, y relative to the entity
    int32_t layer = 0;            // read and kept, not used
    int32_t avatarSpeedK = 0;     // read and kept, not used

    static Shadow FromJSON(const platform::JSONObject& js);
};

// A plain textured rectangle; an empty texture is not drawn.
struct GenericTextureData {
    std::string texture;
    float width = 0;
    float height = 0;
    std::vector<float> color;

    GenericTextureData() = default;
    GenericTextureData(std::string texture_, float width_, float height_, std::vector<float> color_);

    static GenericTextureData FromJSON(const platform::JSONObject& js);
};

// The look of a health bar: size, layer and frame from the text, the rest fixed.
struct HealthBarTemplate {
    int32_t width = 0;  // at full health
    int32_t height = 0;
    GenericTextureData frame;  // drawn only when its texture is not empty
    int32_t layer = 0;         // read and kept, not used

    std::string texture = "softSquare";
    // fixed and only read: every bar shares them (enemies have a bar each)
    SharedArray<float> colorFull = FullColour();   // above half
    SharedArray<float> colorHalf = HalfColour();   // above a quarter
    SharedArray<float> colorEmpty = EmptyColour();  // a quarter or less
    GenericTextureData healthBG;  // always the fixed background; the key "background" has no effect

    static HealthBarTemplate FromJSON(const platform::JSONObject& js);
    static const SharedArray<float>& FullColour() {
        static const SharedArray<float> c{75.0f / 255.0f, 247.0f / 255.0f, 57.0f / 255.0f, 1.0f};
        return c;
    }
    static const SharedArray<float>& HalfColour() {
        static const SharedArray<float> c{242.0f / 255.0f, 148.0f / 255.0f, 0.0f, 1.0f};
        return c;
    }
    static const SharedArray<float>& EmptyColour() {
        static const SharedArray<float> c{227.0f / 255.0f, 23.0f / 255.0f, 48.0f / 255.0f, 1.0f};
        return c;
    }
};

// Read as "shieldVFX" of a player vehicle; nothing uses its fields.
struct ShieldVFX {
    std::vector<float> offset;
    std::vector<float> color;
    std::string texture;
    float rotOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t layer = 0;
    float avatarSpeedK = 0;

    static ShieldVFX FromJSON(const platform::JSONObject& js);
};

// A damage record with a reader of its own that nothing calls (explosions use ExplosionDamageConfig).
struct Damage {
    int32_t start = 0;
    int32_t avatarVal = 0;
    float stop = 0;
    int32_t vehicleVal = 0;

    static Damage FromJSON(const platform::JSONObject& js);
};
