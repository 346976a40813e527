// The analytics providers: each adapts one outside service to the pipeline's single call shape
// (event name, revenue flag, token, event parameters, user parameters).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_types.h"

class IAnalyticsProvider : public std::enable_shared_from_this<IAnalyticsProvider> {
  public:
    virtual ~IAnalyticsProvider() = default;

    virtual std::string ToString() const;  // "[IAnalyticsProvider: ProviderName=..., IsInitialized=...]"
    virtual std::string ProviderName() const = 0;
    virtual bool IsInitialized() const { return isInitialized_; }
    virtual void SetIsInitialized(bool value) { isInitialized_ = value; }

    virtual void Init();  // base: marks the provider initialised
    virtual void InitializeSubscribers() {}
    virtual void PreLogEvent(const std::string& /*eventName*/, const AnalyticsParams* /*eventParameters*/,
                             const AnalyticsParams* /*userParameters*/) {}
    virtual void PostLogEvent(const std::string& /*eventName*/, const AnalyticsParams* /*eventParameters*/,
                              const AnalyticsParams* /*userParameters*/) {}
    // The parameter dictionaries may be absent (null).
    virtual void LogEvent(const std::string& eventName, bool isRevenue, const std::string& eventToken,
                          const AnalyticsParams* evntParams, const AnalyticsParams* userParams) = 0;
    virtual void LogCustom(const std::string& /*methodName*/, const AnalyticsParams* /*eventParameters*/,
                           const AnalyticsParams* /*userParameters*/) {}
    virtual void LogRevenue(const std::string& /*purchaseToken*/,
                            const std::optional<std::string>& /*productId*/, double /*price*/,
                            const std::optional<std::string>& /*transactionId*/) {}
    virtual void SetUserId(const std::string& /*userId*/) {}

    // Text forms of a dictionary's values and back; none for an absent dictionary.
    static std::optional<AnalyticsParams> ConvertToStringDictionary(const AnalyticsParams* dictionary);
    static std::optional<AnalyticsParams> ConvertToObjectDictionary(const AnalyticsParams* dictionary);

  protected:
    // What a revenue event carries: "transactionId" and "prodId" (a text, none for another kind,
    // "NA" when absent) and "price" (single precision, 0 when absent).
    struct RevenueFields {
        std::optional<std::string> transactionId;
        float price = 0;
        std::optional<std::string> productId;
    };
    static RevenueFields ReadRevenue(const AnalyticsParams* evntParams);

  private:
    bool isInitialized_ = false;
};

// Over the product-analytics service. Refuses to start with the placeholder key.
class AmplitudeProvider : public IAnalyticsProvider {
  public:
    static constexpr const char* kPlaceholderKey = "ADD_YOUR_KEY";
    static inline const std::vector<std::string> CustomMethods{"startsession", "endsession"};

    // The key the provider starts with: the build setting, unless a test replaced it. Never logged.
    static std::string& ApiKey();
    static void ResetForTests();

    std::string ProviderName() const override { return "Amplitude"; }
    void Init() override;  // throws std::logic_error with the placeholder key
    void LogEvent(const std::string& eventName, bool isRevenue, const std::string& eventToken,
                  const AnalyticsParams* evntParams, const AnalyticsParams* userParams) override;
    void LogCustom(const std::string& methodName, const AnalyticsParams* eventParameters,
                   const AnalyticsParams* userParameters) override;
    void SetUserId(const std::string& userId) override;
};

// Over the social network's app events; keeps the names of events that come before its client is
// ready and replays each once, without parameters, when it is.
class FacebookProvider : public IAnalyticsProvider {
  public:
    std::string ProviderName() const override { return "Facebook"; }
    void Init() override;
    void LogEvent(const std::string& eventName, bool isRevenue, const std::string& eventToken,
                  const AnalyticsParams* evntParams, const AnalyticsParams* userParams) override;
    void LogRevenue(const std::string& purchaseToken, const std::optional<std::string>& productId,
                    double price, const std::optional<std::string>& transactionId) override;
    void OnInitComplete();

    std::optional<std::vector<std::string>> cachedEvents;  // created on first need
};

// Over the second install-attribution service, started through SingularManager.
class SingularProvider : public IAnalyticsProvider {
  public:
    std::string ProviderName() const override { return "Singular"; }
    void Init() override;
    void LogEvent(const std::string& eventName, bool isRevenue, const std::string& eventToken,
                  const AnalyticsParams* evntParams, const AnalyticsParams* userParams) override;
    void LogRevenue(const std::string& purchaseToken, const std::optional<std::string>& productId,
                    double price, const std::optional<std::string>& transactionId) override;
    void SetUserId(const std::string& userId) override;
};
