// The analytics pipeline: the static entry point GameAnalyticsManager, the delegates that decouple it
// from the router, and the router GameAnalyticsEventListener, which looks each event up in its
// product's configuration, adds the configured parameters and hands it to the active providers.
//
//   GameAnalyticsManager::InitGame("zq", "Zelvana", &AnalyticsEvents::GetParameterValue, nullptr);
//   GameAnalyticsManager::LogEvent("Zelvana", "economy", parameters);  // routed at once
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "analytics/analytics_config_model.h"
#include "analytics/analytics_types.h"
#include "framework/event.h"

class GameAnalyticEvents {
  public:
    static inline Event<> OnInit;
    // isGame: the event's product is not the platform's; the dictionary is the caller's own.
    static inline Event<bool, const std::string&, AnalyticsParams&> OnLogEvent;
    static inline Event<const std::string&> OnSetUserId;
};

class GameAnalyticsManager {
  public:
    static inline bool IsInitialized = false;

    // Once per process: the router and the providers start. Also run by the first use of any member.
    static void Init();
    static void InitGame(const std::string& appCode, const std::string& productName,
                         ParamConverter paramConverter, const AnalyticsParams* _commonEvtParams);
    static void InitGame(const std::string& appCode, ParamConverter paramConverter,
                         const AnalyticsParams* _commonEvtParams);  // the platform's product

    static void LogEvent(const std::string& productName, const std::string& eventName,
                         AnalyticsParams& eventParameters);
    static void LogEvent(const std::string& productName, const std::string& eventName);
    static void LogEvent(const std::string& productName, const std::string& eventName, const std::string& key,
                         platform::JsonValue value);
    static void LogAnalyticsEvent(const std::string& eventName);
    static void LogAnalyticsEvent(const std::string& eventName, AnalyticsParams& eventParameters);
    static void LogAnalyticsEvent(const std::string& eventName, const std::string& key,
                                  platform::JsonValue value);
    static void SetUserId(const std::string& userId);
    static const AnalyticsEvent::Dictionary* EVENTS();  // the game's configured events; none without

    // The whole analytics pipeline: delegates, router, providers and their settings.
    static void ResetForTests();

  private:
    static void EnsureInitialized() {
        if (!IsInitialized) Init();
    }
};

class GameAnalyticsEventListener {
  public:
    static GameAnalyticsEventListener& Instance();  // created on first use
    ~GameAnalyticsEventListener();

    std::shared_ptr<AnalyticsConfigModel> GameEventConfig;  // the game's product
    std::shared_ptr<AnalyticsConfigModel> EventConfig;      // the platform's product
    std::optional<AnalyticsParams> CommGameParams;
    std::optional<AnalyticsParams> CommParams;
    bool _IsInitialized = false;  // nothing reads it

    static void Initialize();
    void Init() { _IsInitialized = true; }
    static void AddListener(const std::string& appCode, const std::string& productName,
                            const AnalyticsParams* _commonEvtParams, ParamConverter paramConverter);
    static std::string getAppCode(const std::string& productName);
    static const AnalyticsEvent::Dictionary* Events();

    // delivery
    void TriggerLogEvent(bool isGame, const std::string& eventName, AnalyticsParams& parameters);
    void TriggerSetUserId(const std::string& userId);
    void TriggerInitProv();

    void RemoveListeners();
    static void UnRegisterGameEventListener();

    // Providers whose start failed: they are left out of delivery for the process.
    const std::set<std::string>& failedProviders() const { return failedToStart_; }

    static void ResetForTests();

  private:
    GameAnalyticsEventListener();
    void HandleLogEvent(bool isGame, const std::string& eventName, AnalyticsParams& parameters);
    void HandleSetUserId(const std::string& userId);
    void HandleInit();

    std::set<std::string> failedToStart_;
    static inline std::unique_ptr<GameAnalyticsEventListener> instance_;
};

class DictionaryExtensions {
  public:
    // Adds the pairs of commonParameters whose keys parameters lacks, in their order; nothing when
    // either is absent or empty.
    static void Append(AnalyticsParams* parameters, const AnalyticsParams* commonParameters);
};
