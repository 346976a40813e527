// A product's event configuration: which events it reports, to which providers, with which
// parameters, and the step that turns parameter codes into named values.
//
//   {"providers": [...], "parameters": {"lv": {"name": "level", "ic": true}},
//    "events": {"economy": {"providers": ["Amplitude"], "params": ["lv"], "tk": "", "ir": false}}}
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_types.h"
#include "framework/base_model.h"

// One parameter record of "parameters", keyed by its code.
class AnalyticsParameter : public Kestrel::Core::BaseModel {
  public:
    struct Schema {
        static constexpr const char* Name = "name";
        static constexpr const char* IsCustom = "ic";
    };

    AnalyticsParameter(std::string code, Doc doc);
    AnalyticsParameter(std::string code, const std::string& name, bool isCustom);  // its own record

    const std::string& Code() const { return code_; }
    std::optional<std::string> Name() const;  // none when absent or not a text
    const std::string* NameText() const;      // the same, read in place
    void SetName(const std::string& name);
    bool IsCustom() const;  // from the product's own converter; false when absent or not a truth value
    void SetIsCustom(bool custom);
    std::string ToString() const;

    using Dictionary = nlohmann::ordered_map<std::string, std::shared_ptr<AnalyticsParameter>>;
    static std::optional<Dictionary> ConvertToDictionary(const platform::JsonDict* doc);
    static std::optional<std::vector<std::shared_ptr<AnalyticsParameter>>> ConvertToList(
        const platform::JsonDict* doc);

  private:
    std::string code_;
};

// One event record of "events", keyed by the event's name.
class AnalyticsEvent : public Kestrel::Core::BaseModel {
  public:
    struct Schema {
        static constexpr const char* Providers = "providers";
        static constexpr const char* Parameters = "params";
        static constexpr const char* UserParameters = "userpar";
        static constexpr const char* SubscribedMessage = "msg";
        static constexpr const char* IsRevenue = "ir";
        static constexpr const char* Token = "tk";
    };

    AnalyticsEvent() = default;  // an empty name and no record
    AnalyticsEvent(std::string name, Doc doc);

    const std::string& Name() const { return name_; }
    const std::vector<std::string>& Providers() const;       // text elements only; empty when absent
    const std::vector<std::string>& Parameters() const;      // parameter codes added to the event
    const std::vector<std::string>& UserParameters() const;  // parameter codes of the user parameters
    std::optional<std::string> SubscribedMessage() const;
    std::string Token() const;  // "" when absent
    bool IsRevenue() const;     // false when absent or not a truth value
    std::string ToString() const;

    using Dictionary = nlohmann::ordered_map<std::string, std::shared_ptr<AnalyticsEvent>>;
    static std::optional<Dictionary> ConvertToDictionary(const platform::JsonDict* doc);
    static std::optional<std::vector<std::shared_ptr<AnalyticsEvent>>> ConvertToList(
        const platform::JsonDict* doc);

    // The pipeline's dictionaries for this event, refilled on each delivery (main thread): an
    // event comes again with the same shape, so its values go into the storage of the last ones.
    mutable AnalyticsParams keptParameters = AnalyticsParams::object();
    mutable AnalyticsParams keptUserParameters = AnalyticsParams::object();

  private:
    const std::vector<std::string>& CachedList(std::optional<std::vector<std::string>>& cache,
                                               const char* key) const;
    std::string name_;
    mutable std::optional<std::vector<std::string>> providers_, parameters_, userParameters_;
};

// The event configuration of one product, over its whole document.
class AnalyticsConfigModel : public Kestrel::Core::BaseModel {
  public:
    struct Schema {
        static constexpr const char* Providers = "providers";
        static constexpr const char* Parameters = "parameters";
        static constexpr const char* Events = "events";
    };

    explicit AnalyticsConfigModel(Doc doc);  // without converter, product or app code
    AnalyticsConfigModel(Doc doc, ParamConverter paramConverterFunc, std::string prodName,
                         std::string appCode);

    std::string productName;
    std::string appCode;
    ParamConverter ParameterConverter;  // the product's own; may be empty
    ParamWriter ParameterWriter = nullptr;  // the same converter writing in place, when it has that form

    // derived views, built on first use and kept
    const std::vector<std::string>& Providers() const;
    const AnalyticsParameter::Dictionary& Parameters() const;
    const std::vector<std::shared_ptr<AnalyticsParameter>>& AllParameters() const;
    const AnalyticsEvent::Dictionary& Events() const;
    const std::vector<std::shared_ptr<AnalyticsEvent>>& AllEvents() const;

    // The named values of the codes, in order: a custom parameter from the product's converter, any
    // other from the platform's; a parameter without a value is left out, a later code with the same
    // name overwrites an earlier one. Empty without codes or without a converter.
    AnalyticsParams GetEventParameterDict(const std::vector<std::string>* paramList) const;
    // The same dictionary made in out, over what out held: the members of the same names in the
    // same places keep their storage.
    void FillEventParameters(const std::vector<std::string>* paramList, AnalyticsParams& out) const;

    std::string ToString() const;  // short: the product and the number of events
    void WriteSummary(std::string& out) const;  // ToString's text into out's own storage

  private:
    void ReportDocumentErrors() const;
    mutable std::optional<std::vector<std::string>> providers_;
    mutable std::optional<AnalyticsParameter::Dictionary> parameters_;
    mutable std::optional<std::vector<std::shared_ptr<AnalyticsParameter>>> allParameters_;
    mutable std::optional<AnalyticsEvent::Dictionary> events_;
    mutable std::optional<std::vector<std::shared_ptr<AnalyticsEvent>>> allEvents_;
};
