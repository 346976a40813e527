// The run's results holder: turns the run's counters into results when the run is declared over
// and queues the experience award; keeps the in-run HUD's two target lines while the score grows;
// queues bounty cars as the score passes active bounty rivals; holds the pre-run consumables; and
// measures the player's firepower and builds the boss tank (app_data_boss.cpp).
//
// Scores, distances and the bonus are whole 64-bit numbers from the run's counters to the award,
// so results above 2^24 (or 2^31) stay exact.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/chest_records.h"
#include "config/config_enums.h"
#include "engine/behaviour.h"
#include "profile/player_ranking.h"
#include "profile/resource_change_reason.h"
#include "screens/run/revive_method.h"

class AlertPopupScript;
struct ConsumableConfig;
struct EnemyConfig;
struct MainWeaponLevelConfig;
struct ProjectileConfig;
struct TurretConfig;
struct VehicleSideWeaponConfig;
namespace DataSchema {
class DroneData;
}

class AppData : public engine::Behaviour {
  public:
    static AppData* Instance() { return _instance; }

    // ---- results of the last run (0 until GameOver)
    int64_t lastGameTime = 0;      // whole seconds
    int64_t lastGameDistance = 0;  // distance score
    int64_t lastGameKill = 0;      // kill score
    int64_t lastGameBonus = 0;     // level bonus
    int64_t lastGameScore = 0;     // distance + bonus + kill
    int64_t lastGameGold = 0;
    int32_t startLevel = 0;      // player level when the award was worked out
    int64_t startXP = 0;         // experience within that level then
    bool levelUp = false;        // the award raised the level
    bool proceedWithUI = false;  // false from GameOver until the award's transaction has reported
    int64_t addedXP = 0;         // the award when the experience still needed capped it, else 0
    std::string droneId;         // reward id of a drone level-up chest
    std::optional<Models::ChestRewardItem> item;  // reward of the level-up chest
    ChestType chestType = ChestType::none;

    // ---- scene data
    AlertPopupScript* Alert = nullptr;

    // ---- pre-run consumables
    std::vector<std::shared_ptr<ConsumableConfig>> equppiedConsumables;
    void EquipConsumable(const std::shared_ptr<ConsumableConfig>& config);    // once each
    void UnequipConsumable(const std::shared_ptr<ConsumableConfig>& config);  // when equipped
    int32_t CurrentEquippedConsumableCost() const;                            // gems only
    // By type; another type logs "UNABLE TO FIND REASON!" and gives the head-start reason.
    static ResourceChangeReason GetResourceSpendReason(const ConsumableConfig& config);

    // ---- bounty bookkeeping and HUD targets
    std::map<std::string, bool> queuedBounties;  // ranking ids queued as bounty cars this run
    int32_t numActiveBountyCars = 0;             // queued and not yet off the road
    std::optional<DataSchema::PlayerRanking> lastQueuedBounty;
    std::string nameText;   // first HUD target line: "{rank}. {name}"
    std::string scoreText;  // second: the gap, "Get Bounty" or "High Score!"
    // The target lines that need no ranking (the player's own place, the bounty's call): the HUD
    // has them ready before the panel first shows mid-run.
    static std::string OwnTargetLine();
    static constexpr const char* kBountyText = "Get Bounty";
    static constexpr const char* kHighScoreText = "High Score!";
    std::optional<std::vector<DataSchema::PlayerRanking>> HUDTargetList;  // fetched once per run

    // ---- queries
    static bool IsDailyActive();
    static int64_t GetDailyChallengeTimer();  // seconds left in the challenge's day; -1 before it began
    static bool IsBossSpawnRateValid();       // more than four runs since the last boss fight
    static bool LocalPlayerValidate(const std::vector<DataSchema::PlayerRanking>& list);

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;  // makes sure the week's bounty list exists
    void OnDestroy() override;

    // ---- hub handlers and their steps
    void OnGameOver();
    void UpdateXP();
    void OnXpTransactionDone(bool success);  // the flag is not read
    void PlayerDataOutSync();
    void UpdateTarget(int64_t score);
    void QueueBountiesIfNeeded(int64_t score);
    void BountyVehicleRemoved(const std::string& id);
    // None without internet or before leagues or bounties unlock; the first list fetched is kept.
    const std::vector<DataSchema::PlayerRanking>* GetHUDTargetList();
    // Scanning from the lowest score up: the first rival at or above highest, or an active bounty
    // not queued yet; rank is its 1-based position, -1 with none.
    const DataSchema::PlayerRanking* GetNextHudTarget(const std::vector<DataSchema::PlayerRanking>* list,
                                                      int64_t highest, int32_t& rank) const;
    // floor(bonus % of the level x (distance + kill)) in whole numbers.
    static int64_t LevelBonus(int32_t level, int64_t distancePlusKill);

    // ---- firepower (app_data_boss.cpp); read from the current vehicle and drones
    static std::shared_ptr<MainWeaponLevelConfig> GetCurrentPlayerWeaponTemplate();
    static std::shared_ptr<VehicleSideWeaponConfig> GetCurrentPlayerSideWeaponTemplate();
    static std::shared_ptr<TurretConfig> GetCurrentPlayerTurretWeaponTemplate();
    static float GetCurrentPlayerMainWeaponMaxDPS();  // shot damage / max(delay, 0.1)
    static float CalcCurrentPlayerDps(float mainK, float sideK, float turretK, float droneK);
    // d x m / (r - l) of a gun, missile or laser drone; 0 for other kinds, an empty slot or r = l.
    static float DroneDps(const DataSchema::DroneData* drone, float mainDps);
    static int32_t GetPlayerWeaponLevel();  // highest level of main gun, side weapon and turret

    // ---- boss tank (app_data_boss.cpp); level indexes are clamped to each table
    static constexpr int32_t kBossLevels = 75;
    // 1-based level of the first hit-point entry above the target; the top level for a target at
    // or above the last entry; 0 for a boss index other than 0.
    static int32_t GetBossLevel(int32_t bossIndex, int32_t hitPoints);
    // The shared "TEMPLATE_BOSS_TANK_BASE" record prepared in place for a level index; none for a
    // boss index other than 0.
    static std::shared_ptr<EnemyConfig> GetBossTemplate(int32_t bossIndex, int32_t bossLevel);
    static std::shared_ptr<TurretConfig> GetTankTurretTemplate(int32_t bodyColor, int32_t bossLevel);  // new
    static ProjectileConfig GetTankProjectileConfig(int32_t bodyColor, int32_t bossLevel);             // new
    static std::string GetStringFromBossColor(int32_t i);

    static void ResetForTests() { _instance = nullptr; }

  private:
    void OnAvatarRevive(ReviveMethod method, int32_t cost);

    static inline AppData* _instance = nullptr;
    bool revived_ = false;  // a revive was taken in this run
};
