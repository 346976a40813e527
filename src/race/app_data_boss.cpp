// AppData: the player's firepower estimate and the boss tank's templates.
#include <algorithm>
#include <exception>
#include <string>

#include "config/data_manager.h"
#include "config/drone_ability_configs.h"
#include "config/enemy_configs.h"
#include "config/spawn_tables.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "engine/art_names.h"
#include "engine/log.h"
#include "entities/game_constants.h"
#include "framework/utils.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/app_data.h"

namespace {
// the tank's parts by colour word
const engine::ArtUse kTankArt(
    engine::ArtKind::Texture, "",
    {"resources/Vehicle/Tank_Boss/Boss_Tank_Green", "resources/Vehicle/Tank_Boss/Boss_Tank_Green_Turret",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Green_Turret_Tip",
     "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Green",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Blue", "resources/Vehicle/Tank_Boss/Boss_Tank_Blue_Turret",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Blue_Turret_Tip",
     "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Blue",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Brown", "resources/Vehicle/Tank_Boss/Boss_Tank_Brown_Turret",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Brown_Turret_Tip",
     "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Brown",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Yellow", "resources/Vehicle/Tank_Boss/Boss_Tank_Yellow_Turret",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Yellow_Turret_Tip",
     "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_Yellow",
     "resources/Vehicle/Tank_Boss/Boss_Tank_Turret_Shadow"},
    __FILE__);
// Texture paths are joined at run time from this folder, a fixed prefix, the colour word and a
// part suffix. The joined names have to match the entries of kTankArt exactly.
constexpr const char* kTankFolder = "resources/Vehicle/Tank_Boss/";

// A level index limited to a table's rows.
template <class Table>
size_t At(const Table& table, int32_t level) {
    // With 75 rows, level 80 reads row 74 and level -1 reads row 0. The table must have at least
    // one row: an empty one would give an upper limit of -1, below the lower limit, which
    // std::clamp does not allow.
    return static_cast<size_t>(std::clamp<int32_t>(level, 0, static_cast<int32_t>(table.size()) - 1));
}

// Returns a copy of the row, so callers can keep it without regard to the table.
template <class Table>
auto Row(const Table& table, int32_t level) {
    return table[At(table, level)];
}

// The floor on the delay keeps a tiny or zero delay from inflating the figure: damage 20 at delay
// 0.05 gives 200, not 400.
float ShotRate(const ProjectileConfig& projectile, float delay) {
    return projectile.damage / std::max(delay, 0.1f);
}

// The damage of the drone kind's shot, read from its base template (whose rules the load checked).
float DroneShotDamage(const std::string& factory, const platform::JSONObject& base) {
    // Stays in force until the function returns, so it covers whichever of the three conversions
    // runs.
    const ConfigRules::QuietScope checkedAtLoad;
    if (factory == GameConstants::DroneFactory::GUN_DRONE)
        return DroneGunBaseConfig::FromJSON(base).projectile.damage;
    if (factory == GameConstants::DroneFactory::MISSILE_DRONE)
        return DroneMissileBaseConfig::FromJSON(base).projectile.damage;
    // Any factory that is neither gun nor missile ends up here, so the caller must have sorted out
    // unknown kinds first, as DroneDps does.
    return DroneLaserBaseConfig::FromJSON(base).projectile.damage;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// firepower

std::shared_ptr<MainWeaponLevelConfig> AppData::GetCurrentPlayerWeaponTemplate() {
    const DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
    // Null has two causes, no current vehicle or a main weapon not owned yet; the side weapon and
    // turret getters below behave the same way.
    return v ? v->MainWeapon.Config : nullptr;
}

std::shared_ptr<VehicleSideWeaponConfig> AppData::GetCurrentPlayerSideWeaponTemplate() {
    const DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
    return v ? v->SideWeapon.Config : nullptr;
}

std::shared_ptr<TurretConfig> AppData::GetCurrentPlayerTurretWeaponTemplate() {
    const DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
    return v ? v->Turret.Config : nullptr;
}

float AppData::GetCurrentPlayerMainWeaponMaxDPS() {
    const auto main = GetCurrentPlayerWeaponTemplate();
    // Also the factor for both drones in CalcCurrentPlayerDps, so a zero here brings their share
    // to zero too.
    return main ? ShotRate(main->projectile, main->delay) : 0.0f;
}

float AppData::DroneDps(const DataSchema::DroneData* drone, float mainDps) {
    if (!drone || !drone->Config) return 0;
    const std::string& factory = drone->Config->factory;
    using F = GameConstants::DroneFactory;
    // Must come before DroneShotDamage, which would read any other kind as a laser drone.
    if (factory != F::GUN_DRONE && factory != F::MISSILE_DRONE && factory != F::LASER_DRONE) return 0;
    // A template that fails to convert costs only this drone its share; the rest of the firepower
    // sum still stands.
    try {
        const float d = DroneShotDamage(factory, drone->BaseData());
        const DroneStatConfig& stats = drone->StatsData();
        // Row needs a non-empty table, so this check has to precede the two reads below.
        if (stats.rarity.empty() || stats.level.empty()) return 0;
        const float r = Row(stats.rarity, drone->Rarity());
        const float l = Row(stats.level, drone->CurrentLevel());
        // A stat table whose two terms meet would make the figure unbounded.
        if (r == l) return 0;
        // Shot damage 2, main weapon figure 100, rarity term 5 and level term 1 give 2 * 100 / (5
        // - 1) = 50.
        return d * mainDps / (r - l);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[AppData] drone " + drone->Id() + " left out of the firepower: " + e.what());
        return 0;
    }
}

float AppData::CalcCurrentPlayerDps(float mainK, float sideK, float turretK, float droneK) {
    const float main = GetCurrentPlayerMainWeaponMaxDPS();
    const auto sideCfg = GetCurrentPlayerSideWeaponTemplate();
    const float side = sideCfg ? ShotRate(sideCfg->projectile, sideCfg->delay) : 0.0f;
    float turret = 0;
    if (const auto mount = GetCurrentPlayerTurretWeaponTemplate()) {
        const TurretTemplate& t = mount->template_;
        // One full turret cycle: the gaps between the bullets of a burst plus the pause between
        // bursts. Four bullets of damage 10 with bulletDelay 0.25 and shootDelay 1 give 40 / 2 =
        // 20. There is no floor on the delays here, so a cycle of zero length leaves the turret at
        // 0 instead of dividing.
        const float denominator = t.bulletDelay * static_cast<float>(t.bulletCount) + t.shootDelay;
        if (denominator > 0) turret = t.projectile.damage * static_cast<float>(t.bulletCount) / denominator;
    }
    // The drones scale with the main weapon's unweighted figure; mainK applies only to the main
    // weapon's own term in the sum.
    const float drones =
        DroneDps(PlayerData::CurrentLeftDrone(), main) + DroneDps(PlayerData::CurrentRightDrone(), main);
    return main * mainK + side * sideK + turret * turretK + drones * droneK;
}

int32_t AppData::GetPlayerWeaponLevel() {
    const DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
    if (!v) return 0;
    // A part without a record is not owned and counts as 0, whatever level its saved state
    // reports. The same holds for the other two parts.
    const int32_t main = v->MainWeapon.Config ? v->MainWeapon.CurrentLevel() : 0;
    const int32_t side = v->SideWeapon.Config ? v->SideWeapon.CurrentLevel() : 0;
    const int32_t turret = v->Turret.Config ? v->Turret.CurrentLevel() : 0;
    return std::max({main, side, turret});
}

// ---------------------------------------------------------------------------------------------
// boss tank

int32_t AppData::GetBossLevel(int32_t bossIndex, int32_t hitPoints) {
    if (bossIndex == 0) {
        const auto& hp = StatsTemplateBoss::TANK_BASE_BOSS_HP;
        // Expects hit points in rising order. With entries 1000, 2000, 3000 a target of 1500 gives
        // 2, and so does exactly 1000, because the comparison is strict; 5000 gives 3. The result
        // counts from 1, while GetBossTemplate takes its level as a row index from 0.
        for (size_t i = 0; i < hp.size(); ++i)
            if (hitPoints < hp[i]) return static_cast<int32_t>(i) + 1;
        // Past the strongest tank: the strongest, not a level outside every table.
        return static_cast<int32_t>(hp.size());
    }
    Utils::LogError("Woah there ! " + std::to_string(bossIndex) + " " + std::to_string(hitPoints));
    return 0;
}

std::string AppData::GetStringFromBossColor(int32_t i) {
    using C = GameConstants::BossColor;
    // Several colours share one set of art: orange uses the green parts, violet the brown, silver
    // the blue and black the yellow. The word goes straight into texture file names, so changing
    // one changes which files are asked for.
    switch (i) {
        case C::BOSS_COLOR_GREEN:
            return "Green";
        case C::BOSS_COLOR_BLUE:
            return "Blue";
        case C::BOSS_COLOR_VIOLET:
            return "Brown";
        case C::BOSS_COLOR_YELLOW:
            return "Yellow";
        case C::BOSS_COLOR_RED:
            return "Red";
        case C::BOSS_COLOR_ORANGE:
            return "Green";
        case C::BOSS_COLOR_BROWN:
            return "Brown";
        case C::BOSS_COLOR_SILVER:
            return "Blue";
        case C::BOSS_COLOR_BLACK:
            return "Yellow";
        // An unknown colour still yields a word, so the texture path is never left without one.
        default:
            return "Green";
    }
}

std::shared_ptr<EnemyConfig> AppData::GetBossTemplate(int32_t bossIndex, int32_t bossLevel) {
    if (bossIndex != 0) return nullptr;
    DataManager* data = DataManager::Instance();
    if (!data) return nullptr;
    // The one cached record: it keeps the values of the last level asked for.
    std::shared_ptr<EnemyConfig> tank = data->GetEnemyVehicleConfig("TEMPLATE_BOSS_TANK_BASE");
    using S = StatsTemplateBoss;
    // One colour row drives the whole tank: the body texture here, then the turret, barrel tip and
    // shell through GetTankTurretTemplate.
    const int32_t color = Row(S::TANK_BASE_BOSS_COLOR, bossLevel);
    tank->texture = std::string(kTankFolder) + "Boss_Tank_" + GetStringFromBossColor(color) + ".png";
    tank->score = Row(S::TANK_BASE_BOSS_SCORE, bossLevel);
    // Because the record is reused between levels, every value that depends on the level has to be
    // written on each call; one set only for some levels would carry over from the previous boss.
    tank->hitPoints = Row(S::TANK_BASE_BOSS_HP, bossLevel);
    tank->damageToAvatar = {1600, 4800};
    tank->dropIndex = Row(S::DROPINDEX, bossLevel);
    tank->missTemplate = "MISSILE_TEMPLATE_01";
    // Row gives a temporary copy, and binding it to a const reference keeps it alive to the end of
    // the function. Both entries are the two ends of the limit pair.
    const auto& delay = Row(S::TANK_BASE_BOSS_STRAFE_DELAY_LIMIT, bossLevel);
    tank->strafeDelayLimit = {delay[0], delay[1]};
    const auto& speed = Row(S::TANK_BASE_BOSS_STRAFE_SPEED_MAX, bossLevel);
    tank->strafeSpeedMax = {static_cast<float>(speed[0]), static_cast<float>(speed[1])};
    tank->strafeAccel = Row(S::TANK_BASE_BOSS_STRAFE_ACCEL, bossLevel);
    tank->strafeDeccel = Row(S::TANK_BASE_BOSS_STRAFE_DECCEL, bossLevel);
    // The mount is built new on each call and swapped in, so a turret handed out for an earlier
    // level is not altered by this one.
    tank->turretConfig = GetTankTurretTemplate(color, bossLevel);
    return tank;
}

std::shared_ptr<TurretConfig> AppData::GetTankTurretTemplate(int32_t bodyColor, int32_t bossLevel) {
    const std::string word = GetStringFromBossColor(bodyColor);
    auto mount = std::make_shared<TurretConfig>();
    mount->offset = std::vector<int32_t>{0, 0};
    mount->template_ =
        DataManager::ConvertDocument("Vehicles/TEMPLATE_BOSS_TANK_TURRET_BASE", TurretTemplate::FromJSON);
    // A reference, not a copy: the settings below must land in the mount that is returned.
    TurretTemplate& t = mount->template_;
    t.texture = std::string(kTankFolder) + "Boss_Tank_" + word + "_Turret.png";
    t.factory = "TurretTank";
    // Takes the same colour and level as the turret, so the shell's art and damage match the tank
    // that fires it.
    t.projectile = GetTankProjectileConfig(bodyColor, bossLevel);
    Shadow shadow;
    shadow.width = 217;
    shadow.height = 435;
    // The shadow has no colour word, since one texture serves all tanks.
    shadow.texture = std::string(kTankFolder) + "Boss_Tank_Turret_Shadow.png";
    shadow.offset = {-25, 25};
    shadow.color = {1, 1, 1, 0.75f};
    t.shadow = shadow;
    t.glowVFX = GlowVFX(27, 16, ZV_TEXTURE("resources/Vehicle/PLayerVehicle_BlastCar/NovaGlow_Orange.png"));
    t.barrel = Barrel(28, 79, std::string(kTankFolder) + "Boss_Tank_" + word + "_Turret_Tip.png", 0, 106.67f);
    using S = StatsTemplateBoss;
    // The four firing values replace whatever the base document holds, so a change to them in that
    // document has no effect on the boss; the level tables decide.
    t.maxTurnRate = Row(S::TANK_BASE_BOSS_TURRET_MAX_TURN_RATE, bossLevel);
    t.shootDelay = Row(S::TANK_BASE_BOSS_TURRET_SHOOT_DELAY, bossLevel);
    t.bulletCount = Row(S::TANK_BASE_BOSS_TURRET_BULLET_COUNT, bossLevel);
    t.bulletDelay = Row(S::TANK_BASE_BOSS_TURRET_BULLET_DELAY, bossLevel);
    return mount;
}

ProjectileConfig AppData::GetTankProjectileConfig(int32_t bodyColor, int32_t bossLevel) {
    // Converted into a local value, so the colour and damage set below stay with this one shell.
    ProjectileConfig shell = DataManager::ConvertDocument("Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE",
                                                          ProjectileConfig::FromJSON);
    shell.texture = "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_" +
                    GetStringFromBossColor(bodyColor) + ".png";
    // Only the damage to the player's side follows the boss level; the shell's other figures stay
    // as the base document gives them.
    shell.damageAvatar = static_cast<float>(Row(StatsTemplateBoss::TANK_BASE_BOSS_SHOT_DMG, bossLevel));
    return shell;
}
