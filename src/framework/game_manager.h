// The application manager: lives for the process, hosts the transaction queue, keeps the launch
// bookkeeping, probes connectivity and holds the free-chest and daily-reward timers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "framework/message_broker.h"
#include "zv_settings.h"

namespace Managers {
class TransactionManager;
}
namespace platform {
struct NotificationOpenedResult;
}

class GameManager : public engine::Behaviour {
public:
    static GameManager* Instance() { return _instance; }
    static Managers::TransactionManager* TransactionManager();
    static std::string ZV_CONFIG_TEST();  // the configuration key (a setting)

    // lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    // Every save handed over is written before the game exits or goes to the background.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // state
    Managers::TransactionManager* transactionManager = nullptr;
    bool PlayerDataOutOfDate = false;
    bool IsInternetAvailable = false;
    static inline bool IsForceUpdateAvailable = false;
    static inline bool IsSoftUpdateAvailable = false;

    static bool IsGameRunning();
    void ReloadGame();

    // first run: a change from true to false raises Scene.MainMenuSceneLoaded
    bool IsFirstRun() const { return _isFirstRun; }
    void SetIsFirstRun(bool value);
    void ManagersLoaded();

    // timers kept in the game store
    static constexpr int32_t FreeChestGenerationTimeInSeconds = 14400;
    int64_t FreeChestClaimTimestamp() const;
    void SetFreeChestClaimTimestamp(int64_t value);
    int32_t FreeChestClaimTimeRemainingInSeconds() const;
    int32_t FreeChestFreeVideoCount() const;
    void SetFreeChestFreeVideoCount(int32_t value);
    int32_t DailyRewardLastClaimedDay() const;
    void SetDailyRewardLastClaimedDay(int32_t value);
    int64_t DailyRewardLastClaimedTimestamp() const;
    void SetDailyRewardLastClaimedTimestamp(int64_t value);
    int32_t DailyRewardCurrentDay() const;
    void SetDailyRewardClaimed(int32_t day);

    // broker and push handlers
    void HandlePlayerDataOutOfDate(const std::string& message, const MessageParameters* parameters);
    void InitializeOneSignal();
    void RecordLaunch();
    void HandleNotificationOpened(const platform::NotificationOpenedResult& result);

    // The probe's own time-out: a hung request counts as offline instead of freezing the flag.
    static constexpr int kProbeTimeoutSeconds = 10;
    static constexpr float kProbeInterval = 10.0f;
    // The address the probe asks: the build's setting; developers and tests point it elsewhere.
    static inline std::string ProbeUrl = zv::settings::kProbeUrl;

    static void ResetForTests();

private:
    engine::Routine AddManagers();
    engine::Routine StartSequence();
    engine::Routine ConnectivityProbe();

    static inline GameManager* _instance = nullptr;
    bool _isFirstRun = false;
};
