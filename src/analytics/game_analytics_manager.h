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
#include <string_view>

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

// A dictionary an event is logged with again and again (main thread): the caller sets its own
// members in order each time, and what the pipeline added to it last time stays as room for what
// it adds this time, so an event of the same shape is logged without allocating.
class KeptAnalyticsParams {
  public:
    void Begin() { own_ = 0; }  // the caller's members are set anew from here
    void Set(std::string_view key, std::string_view text) { SetKeptText(Slot(key), text); }
    void Set(std::string_view key, const char* text) { SetKeptText(Slot(key), text); }
    void Set(std::string_view key, const std::string& text) { SetKeptText(Slot(key), text); }
    void Set(std::string_view key, int64_t number) { Slot(key) = number; }
    void Set(std::string_view key, int32_t number) { Slot(key) = number; }
    void Set(std::string_view key, const platform::JsonValue& value) { SetKeptValue(Slot(key), value); }
    void Trim();  // drops what the pipeline added last time

    AnalyticsParams& dict() { return dict_; }  // the caller's members, then what the pipeline added
    size_t own() const { return own_; }

  private:
    platform::JsonValue& Slot(std::string_view key);
    AnalyticsParams dict_ = AnalyticsParams::object();
    size_t own_ = 0;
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
    // The same, over a kept dictionary: it ends as the plain form's would (the caller's members,
    // then the configured ones it lacked), in the storage it had.
    static void LogEvent(const std::string& productName, const std::string& eventName,
                         KeptAnalyticsParams& eventParameters);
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
    static const std::string& AppCodeOf(const std::string& productName);  // the same, in place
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
    std::string routine_;  // the routine lines, written in place
    bool listening_ = false;
    static inline std::unique_ptr<GameAnalyticsEventListener> instance_;
    // A kept dictionary being delivered: its members past keptOwn_ are room, not the caller's.
    static inline const AnalyticsParams* keptDict_ = nullptr;
    static inline size_t keptOwn_ = 0;
    friend class GameAnalyticsManager;
};

class DictionaryExtensions {
  public:
    // Adds the pairs of commonParameters whose keys parameters lacks, in their order; nothing when
    // either is absent or empty.
    static void Append(AnalyticsParams* parameters, const AnalyticsParams* commonParameters);
    // The same for a dictionary whose first own members are the caller's and whose others are
    // room: the pairs of commonParameters the caller's lack follow them, in the room's storage.
    static void Merge(AnalyticsParams& parameters, size_t own, const AnalyticsParams& commonParameters);
};
