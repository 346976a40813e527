// The game's analytics facade: product name and code, first-time steps, economy events and their
// amount deltas. The event pipeline behind it routes what is logged here to the providers.
#pragma once

#include <optional>
#include <string>
#include <variant>

class AnalyticsEvents {
public:
    static constexpr const char* APP_NAME = "Zelvana";
    static constexpr const char* APP_CODE = "zq";

    enum class EconomyType { Source = 1, Sink = 2 };
    using ParameterValue = std::variant<std::monostate, double, std::string>;

    static AnalyticsEvents* Instance();  // the single instance, created on first use
    static void ResetForTests();

    // The current value of a named analytics parameter of a product (none when unknown).
    static ParameterValue GetParameterValue(const std::string& productName, const std::string& parameterName);

    // Logs a first-time step once per installation; a name already logged is ignored.
    void LogFTUEvent(int step, const std::string& event_name);
    void LogEconomyEvent(EconomyType type, std::optional<std::string> cat1, std::optional<std::string> cat2,
                         std::optional<std::string> cat3, std::optional<std::string> cat4, float _gc = 0,
                         float _pc = 0, float _kc = 0);

    // amount deltas of the economy change being logged; cleared by each economy event
    static inline float gc = 0, pc = 0, kc = 0;
    static inline std::string session_src;

    bool isRevived = false;
    int times_revived = 0;
    std::optional<EconomyType> lastEconomyType;
};
