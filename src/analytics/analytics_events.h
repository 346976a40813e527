// The game's analytics facade, one kept component per process: first-time steps (logged once per
// installation), economy events with their pending amount deltas, ad, purchase, experience,
// achievement, mission and screen events, and the game's parameter converter. Everything it logs
// is for the game's product and goes through the pipeline or the tracker to the providers.
//
//   AnalyticsEvents::pc = 30;  // the gems this change spends
//   AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "revive", "Gems", 1,
//   {});
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "platform/json_dict.h"

namespace Models {
class IAPProductPrototype;
}

class AnalyticsEvents : public engine::Behaviour {
  public:
    static constexpr const char* APP_NAME = "Zelvana";
    static constexpr const char* APP_CODE = "zq";
    static constexpr float kFtueVersion = 0.1f;  // sent with the game's first-time steps

    enum class EconomyType { None = 0, Source = 1, Sink = 2 };
    enum class UIType { Screen = 0, Popup = 1 };

    // An economy category: a text, a whole number, or empty (passed on as an empty value).
    struct Category {
        platform::JsonValue value;  // null: empty
        Category() = default;
        Category(std::nullopt_t) {}
        Category(const char* text) : value(std::string(text)) {}
        Category(std::string text) : value(std::move(text)) {}
        Category(const std::optional<std::string>& text) {
            if (text) value = *text;
        }
        template <std::integral I>
        Category(I number) : value(static_cast<int64_t>(number)) {}
    };

    // ---- shared by the whole process (callers read and write them directly)
    static inline EconomyType last_economy_type = EconomyType::None;  // of the latest economy event
    static inline std::string ui_name = "main_screen";  // the screen or popup the next UI event reports
    static inline UIType ui_type = UIType::Screen;
    static inline float gc = 0, pc = 0, kc = 0;  // pending gold, gem and key deltas of the next economy event
    static inline std::string session_src = "launcher";  // how the player entered the game

    // ---- the component
    // The published facade; created on a kept object "AnalyticsEvents" when none exists yet (none
    // without an engine).
    static AnalyticsEvents* Instance();
    void Awake() override;
    void OnDestroy() override;

    std::map<int32_t, int32_t> logging_levels_up;     // player level -> its level-up step
    std::map<int32_t, int32_t> logging_levels_start;  // player level -> its game-start step (end: +1)
    bool isRevived = false;                           // the current run was revived
    int32_t times_revived = 0;

    // ---- the game store's lists
    std::vector<std::string> FTUEEvents();  // the logged step names; stores the marker list when missing
    void SetFTUEEvents(const std::vector<std::string>& events);
    bool isBoosterShownFirstTime();  // stores false when missing
    void SetIsBoosterShownFirstTime(bool shown);

    // ---- first-time steps
    void LogFTUEvent(int32_t step, std::string_view event_name);  // once per installation and name
    void LogFTUE(int32_t step, std::string_view _step_name);      // without the once-only test
    void LogLevelUp(int32_t level);
    void LogGameStartedFTUE();
    void LogGameEndFTUE();

    // ---- events
    void LogUIOpened();  // the current ui_type and ui_name
    // The three numbers are ignored: the deltas travel in gc, pc and kc, which the event clears.
    void LogEconomyEvent(EconomyType type, Category cat1, Category cat2, Category cat3, Category cat4,
                         float _gc = 0, float _pc = 0, float _kc = 0);
    void LogAdEvent(bool done);
    void LogPurchaseEvent(const Models::IAPProductPrototype& product, bool done);
    void LogXPAdd(bool levelup);
    void LogAchievement(const std::string& achievemnt_name, bool clear);
    void LogMission(const std::string& mission_name);

    // ---- the game's parameter converter (static: works before the component exists)
    static std::optional<platform::JsonValue> GetParameterValue(const std::string& productName,
                                                                const std::string& parameterName);
    // The same value written into out (a text into out's own storage); false when there is none.
    static bool WriteParameterValue(const std::string& productName, const std::string& parameterName,
                                    platform::JsonValue& out);
    static float CalculateEconomy(EconomyType type, float wallet, float delta);  // + for Sink, - otherwise

    // Every static of the analytics area, for the test fixtures.
    static void ResetForTests();

  private:
    bool IsLogged(std::string_view event_name);  // reads the stored list on first need
    static inline AnalyticsEvents* instance_ = nullptr;
    // The logged steps in their stored form (names joined by ",", beginning with the marker), with
    // room to grow: a step is looked up and added in place.
    std::string ftueEvents_ = "e";
    bool ftueLoaded_ = false;
    std::string fullName_;  // the step's logged name, written in place
};

const char* ToString(AnalyticsEvents::UIType type);  // "Screen", "Popup"
