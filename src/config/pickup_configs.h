// What the player collects and uses in a run: pickup templates by level, power-up templates, the
// three pre-run consumables, and the sound table by id.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/cost.h"
#include "config/effect_configs.h"
#include "config/projectile_configs.h"
#include "config/shared_array.h"
#include "platform/json_node.h"

// What a pickup, a consumable or a boost drone starts on the player's vehicle; which keys count
// depends on the kind its starter chooses.
struct TplPowerup {
    std::string type;  // read, not used: the starter's type chooses the kind
    float duration = 0;  // a magnet with a negative duration lasts the rest of the run
    float moreTimeScaler = 0;  // factor on duration while "powerup_powertime" runs

    // look
    std::string texture;  // empty shows none
    SharedArray<float> offset;
    float width = 0;
    float height = 0;
    float spin = 0;

    // speed boost
    float warningDuration = 0;  // seconds before its end at which the warning pulses begin
    int32_t warningCount = 0;
    SharedArray<float> warningColor;  // tint at the height of a pulse
    float warningScale = 0;
    int32_t speedBurst = 0;
    bool disableBoostPickup = false;  // no boost pickups drop while its warning pulses run
    ProjectileConfig tplProjectile;   // the shot fired when the boost ends

    // magnet
    SharedArray<float> color = OpaqueWhite();  // when the key is missing; shared, as nothing writes it
    float pulseTime = 0;

    // score pickup
    float scoreK = 0;

    // read and kept, not used
    int32_t massBurst = 0;
    int32_t layer = 0;
    bool invisble = false;  // key "invisible"
    std::string factory;
    std::optional<Sounds> sounds;  // only when the key is present
    DataStructures::Cost cost;
    float radius = 0;

    TplPowerup() = default;
    // price and projectile template as new copies; arrays and texts shared
    explicit TplPowerup(const TplPowerup* other);

    static const SharedArray<float>& OpaqueWhite() {
        static const SharedArray<float> white{1, 1, 1, 1};
        return white;
    }
    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    void OwnSubRecords() { tplProjectile.OwnSubRecords(); }
    static TplPowerup FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;  // "sounds" only when the power-up has a sound set
};

// An overlay sprite of a pickup.
struct PickupElement {
    std::string texture;  // sprite name (first element) or texture (second element)
    float width = 0;
    float height = 0;

    // read and kept, not used
    std::vector<float> speed;
    std::vector<float> speedRnd;
    std::vector<float> accel;
    float spin = 0;
    float spinRnd = 0;
    std::vector<float> offset;
    int32_t priority = 0;
    std::string blend;

    static constexpr bool kAlikeWhenSame = true;  // see ConfigRules::ReadRecord
    static PickupElement FromJSON(const platform::JSONObject& js);
};

// One level of one pickup kind.
struct PickupConfig {
    std::string type;  // "currency", "daily", "wrench", "powerup_*", "bounty"
    float value = 0;   // gold of a currency pickup, per cent repaired by a wrench
    TplPowerup tplPowerup;
    int32_t level = 0;  // key "lvl": the level of a score-multiplier step
    Sounds sounds;      // "start" when collected, "loop" while its power-up runs

    // motion
    float pickableDelay = 0;  // collectable after this, or as soon as it moves down the road
    std::vector<float> speed;     // x, y when placed
    std::vector<float> speedRnd;  // upper bounds of a random extra speed x, y
    std::vector<float> accel;     // x, y

    // look
    std::string texture;
    float width = 0;
    float height = 0;
    PickupElement element1;  // atlas sprite; a bounty token's is the rival's portrait
    PickupElement element2;  // texture that scales in when placed

    // economy
    int32_t maxCards = 0;
    DataStructures::Cost cost;  // price of reaching this level; a free first entry is owned from the start

    std::string mirelId;  // not read: the bounty manager sets the rival's id before a drop

    static PickupConfig FromJSON(const platform::JSONObject& js);
    // the templates of one pickup text, one per element of "level"
    static std::vector<std::shared_ptr<PickupConfig>> ToArr(const platform::JSONObject& js);
};

// A pre-run consumable.
struct ConsumableConfig {
    std::string type;  // the power-up started when the run starts
    std::string name;
    std::string desc;
    DataStructures::Cost cost;  // only its gems count
    TplPowerup tplPowerup;
    std::string spriteName;

    // read and kept, not used
    int32_t quantity = 0;
    float duration = 0;

    static ConsumableConfig FromJSON(const platform::JSONObject& js);
};

// One sound of the sound table.
struct AudioConfig {
    std::string id;
    std::string filename;  // clip path; its extension is dropped before loading
    float volume = 0;      // key "vol"

    static AudioConfig FromJSON(const platform::JSONObject& js);
    // The sound table by id from the "MasterVolumeConfig" array; a repeated id is an error.
    static std::unordered_map<std::string, std::shared_ptr<AudioConfig>> ToList(const platform::JSONObject& js);
};
