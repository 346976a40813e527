/*
 * Reads an analytics configuration document as typed parameters and events, and fills an event's
 * parameter values from it. The model converts each section on first access and keeps the result,
 * and events keep their text lists in the same way. The first call of Events also checks the
 * document and logs its faults, which reads the parameters too. For a delivery,
 * FillEventParameters looks up each parameter code, takes the record's name and asks the mapping,
 * the writer or the converter for the value.
 */
#include "analytics/analytics_config_model.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

#include "analytics/event_parameter_mapping.h"
#include "engine/log.h"

namespace {

using Doc = Kestrel::Core::BaseModel::Doc;

// A truth value of a record; a value of another kind is a document error and reads as false.
bool ReadFlag(const platform::JsonDict* record, const char* key, const std::string& owner) {
    if (!record) return false;
    // A missing key or a null is a plain false without a log line. The text "true" or the number 1
    // is logged and not converted.
    const auto it = record->find(key);
    if (it == record->end() || it->is_null()) return false;
    if (it->is_boolean()) return it->get<bool>();
    engine::Debug::LogError("[Analytics] " + owner + ": \"" + key + "\" is not true or false; read as false");
    return false;
}

// Goes through the pairs of doc in order and hands each record built from an object value to add.
template <class Record, class Collection, class Add>
std::optional<Collection> ConvertToObjects(const platform::JsonDict* doc, Add add) {
    // No value means there was no object to read; an empty object gives an empty collection
    // instead.
    if (!doc || !doc->is_object()) return std::nullopt;
    Collection out;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        // Pairs with other values are passed over: {"a": {}, "b": 3} gives one record, "a".
        if (!it->is_object()) continue;
        // Each record keeps its own copy, so it outlives the document it came from.
        add(out, std::make_shared<Record>(it.key(), std::make_shared<platform::JsonDict>(*it)));
    }
    return out;
}

std::string JoinTexts(const std::vector<std::string>& items) {
    std::string out = "[";
    // The separator goes before each item but the first: a and b give "[a, b]", and no items give
    // "[]".
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out + "]";
}

std::string TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// ---- AnalyticsParameter

AnalyticsParameter::AnalyticsParameter(std::string code, Doc doc)
    : BaseModel(std::move(doc)), code_(std::move(code)) {}

// Builds a small document of its own, so the getters read this parameter just as they read one
// from a configuration.
AnalyticsParameter::AnalyticsParameter(std::string code, const std::string& name, bool isCustom)
    : BaseModel(std::make_shared<platform::JsonDict>(
          platform::JsonDict{{Schema::Name, name}, {Schema::IsCustom, isCustom}})),
      code_(std::move(code)) {}

std::optional<std::string> AnalyticsParameter::Name() const {
    return GetString(Schema::Name);
}
// Points into the record instead of copying the text, so the pointer must not be kept past a
// change to the record. Null stands for a missing record, a missing name or a name that is not
// text.
const std::string* AnalyticsParameter::NameText() const {
    const platform::JsonDict* record = GetRaw().get();
    if (!record || !record->is_object()) return nullptr;
    const auto it = record->find(Schema::Name);
    return it != record->end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}
void AnalyticsParameter::SetName(const std::string& name) {
    SetValue(Schema::Name, name);
}
bool AnalyticsParameter::IsCustom() const {
    return ReadFlag(GetRaw().get(), Schema::IsCustom, "parameter " + code_);
}
void AnalyticsParameter::SetIsCustom(bool custom) {
    SetValue(Schema::IsCustom, custom);
}

std::string AnalyticsParameter::ToString() const {
    return "[AnalyticsParameter: Name=" + Name().value_or("") + ", Code=" + code_ +
           ", IsCustom=" + TrueFalse(IsCustom()) + "]";
}

std::optional<AnalyticsParameter::Dictionary> AnalyticsParameter::ConvertToDictionary(
    const platform::JsonDict* doc) {
    return ConvertToObjects<AnalyticsParameter, Dictionary>(
        doc, [](Dictionary& d, std::shared_ptr<AnalyticsParameter> p) { d[p->Code()] = std::move(p); });
}

std::optional<std::vector<std::shared_ptr<AnalyticsParameter>>> AnalyticsParameter::ConvertToList(
    const platform::JsonDict* doc) {
    using List = std::vector<std::shared_ptr<AnalyticsParameter>>;
    return ConvertToObjects<AnalyticsParameter, List>(
        doc, [](List& l, std::shared_ptr<AnalyticsParameter> p) { l.push_back(std::move(p)); });
}

// ---- AnalyticsEvent

AnalyticsEvent::AnalyticsEvent(std::string name, Doc doc)
    : BaseModel(std::move(doc)), name_(std::move(name)) {}

const std::vector<std::string>& AnalyticsEvent::CachedList(std::optional<std::vector<std::string>>& cache,
                                                           const char* key) const {
    // The optional tells "not read yet" from "read and empty", so an empty list is not looked up
    // again either. The returned reference points into the cache and lives as long as the event.
    if (!cache) cache = GetStringList(key);
    return *cache;
}

const std::vector<std::string>& AnalyticsEvent::Providers() const {
    return CachedList(providers_, Schema::Providers);
}
const std::vector<std::string>& AnalyticsEvent::Parameters() const {
    return CachedList(parameters_, Schema::Parameters);
}
const std::vector<std::string>& AnalyticsEvent::UserParameters() const {
    return CachedList(userParameters_, Schema::UserParameters);
}
std::optional<std::string> AnalyticsEvent::SubscribedMessage() const {
    return GetString(Schema::SubscribedMessage);
}
std::string AnalyticsEvent::Token() const {
    // A missing token reads as empty text, while SubscribedMessage leaves its absence visible to
    // the caller.
    return GetString(Schema::Token).value_or("");
}
bool AnalyticsEvent::IsRevenue() const {
    return ReadFlag(GetRaw().get(), Schema::IsRevenue, "event " + name_);
}

std::string AnalyticsEvent::ToString() const {
    return "[AnalyticsEvent: Name=" + name_ + ", Providers=" + JoinTexts(Providers()) +
           ", Parameters=" + JoinTexts(Parameters()) + " SubsMsg:" + SubscribedMessage().value_or("") + "]";
}

std::optional<AnalyticsEvent::Dictionary> AnalyticsEvent::ConvertToDictionary(const platform::JsonDict* doc) {
    return ConvertToObjects<AnalyticsEvent, Dictionary>(
        doc, [](Dictionary& d, std::shared_ptr<AnalyticsEvent> e) { d[e->Name()] = std::move(e); });
}

std::optional<std::vector<std::shared_ptr<AnalyticsEvent>>> AnalyticsEvent::ConvertToList(
    const platform::JsonDict* doc) {
    using List = std::vector<std::shared_ptr<AnalyticsEvent>>;
    return ConvertToObjects<AnalyticsEvent, List>(
        doc, [](List& l, std::shared_ptr<AnalyticsEvent> e) { l.push_back(std::move(e)); });
}

// ---- AnalyticsConfigModel

AnalyticsConfigModel::AnalyticsConfigModel(Doc doc) : BaseModel(std::move(doc)) {}

AnalyticsConfigModel::AnalyticsConfigModel(Doc doc, ParamConverter paramConverterFunc, std::string prodName,
                                           std::string code)
    : BaseModel(std::move(doc)),
      productName(std::move(prodName)),
      appCode(std::move(code)),
      ParameterConverter(std::move(paramConverterFunc)) {}

const std::vector<std::string>& AnalyticsConfigModel::Providers() const {
    if (!providers_) providers_ = GetStringList(Schema::Providers);
    return *providers_;
}

const AnalyticsParameter::Dictionary& AnalyticsConfigModel::Parameters() const {
    // A missing or unusable section is kept as an empty dictionary, so callers need no null check
    // and the conversion is not repeated.
    if (!parameters_)
        parameters_ = AnalyticsParameter::ConvertToDictionary(GetDictionary(Schema::Parameters))
                          .value_or(AnalyticsParameter::Dictionary{});
    return *parameters_;
}

const std::vector<std::shared_ptr<AnalyticsParameter>>& AnalyticsConfigModel::AllParameters() const {
    // Converted separately from Parameters(), so the two hold different records with their own
    // copies of the data. A name set on a record from one does not show in the other.
    if (!allParameters_)
        allParameters_ = AnalyticsParameter::ConvertToList(GetDictionary(Schema::Parameters))
                             .value_or(std::vector<std::shared_ptr<AnalyticsParameter>>{});
    return *allParameters_;
}

const AnalyticsEvent::Dictionary& AnalyticsConfigModel::Events() const {
    if (!events_) {
        // Must be stored before the report, which walks events_ directly. Being inside this branch
        // is also what limits the report to the first read.
        events_ = AnalyticsEvent::ConvertToDictionary(GetDictionary(Schema::Events))
                      .value_or(AnalyticsEvent::Dictionary{});
        ReportDocumentErrors();
    }
    return *events_;
}

const std::vector<std::shared_ptr<AnalyticsEvent>>& AnalyticsConfigModel::AllEvents() const {
    // These are records of their own, apart from those in Events(), and reading them does not
    // start the error report.
    if (!allEvents_)
        allEvents_ = AnalyticsEvent::ConvertToList(GetDictionary(Schema::Events))
                         .value_or(std::vector<std::shared_ptr<AnalyticsEvent>>{});
    return *allEvents_;
}

// Faulty entries are treated as absent; they are named once, when the events are first read.
void AnalyticsConfigModel::ReportDocumentErrors() const {
    const std::string owner = "[Analytics] " + productName + " events: ";
    if (!GetDictionary(Schema::Events)) engine::Debug::LogError(owner + "no \"events\" object");
    const auto& parameters = Parameters();
    for (const auto& [name, event] : *events_) {
        // Both lists are checked against the parameter codes, which also fills each event's list
        // caches before the first delivery.
        for (const auto* codes : {&event->Parameters(), &event->UserParameters()})
            for (const auto& code : *codes)
                if (parameters.find(code) == parameters.end())
                    engine::Debug::LogError(owner + "event \"" + name + "\" lists the unknown parameter \"" +
                                            code + "\"");
        event->IsRevenue();  // a faulty flag is reported now rather than at the first delivery
    }
    // The result is dropped on purpose: the call is made for the log line that a faulty flag
    // causes.
    for (const auto& [code, parameter] : parameters) parameter->IsCustom();
}

AnalyticsParams AnalyticsConfigModel::GetEventParameterDict(const std::vector<std::string>* paramList) const {
    AnalyticsParams out = AnalyticsParams::object();
    FillEventParameters(paramList, out);
    return out;
}

// Rewrites out in place so that a caller can pass the same object for event after event. The first
// `filled` members are final and those behind them are left over from an earlier call. When the
// names come in the same order as before, the existing members are reused and only their values
// are written.
void AnalyticsConfigModel::FillEventParameters(const std::vector<std::string>* paramList,
                                               AnalyticsParams& out) const {
    if (!out.is_object()) out = AnalyticsParams::object();
    auto& members = out.get_ref<AnalyticsParams::object_t&>();
    auto member = [&members](size_t i) -> auto& {
        // Members are reached by position, because appending and erasing can invalidate iterators
        // and references.
        return members.begin()[static_cast<std::ptrdiff_t>(i)];
    };
    size_t filled = 0;
    // The value of one parameter into slot; false when it has none now.
    auto read = [&](const AnalyticsParameter& parameter, const std::string& name, platform::JsonValue& slot) {
        try {
            // Built-in parameters go to the shared mapping. Custom ones go to the writer if one is
            // set, and otherwise to the converter, whose empty result means no value.
            if (!parameter.IsCustom())
                return EventParameterMapping::WriteParameterValue(productName, name, slot);
            if (ParameterWriter) return ParameterWriter(productName, name, slot);
            std::optional<platform::JsonValue> value = ParameterConverter(productName, name);
            if (!value) return false;
            slot = std::move(*value);
            return true;
        } catch (const std::exception& e) {
            // One parameter that cannot be read now does not cost the event.
            engine::Debug::LogError("[Analytics] parameter " + name + " of " + productName + ": " + e.what());
            // Drops whatever was written to the slot before the exception.
            slot = nullptr;
            return false;
        }
    };
    // The converter is required even when a writer is set: without it, or without codes, the
    // object ends up empty.
    if (paramList && !paramList->empty() && ParameterConverter) {
        const auto& parameters = Parameters();
        for (const auto& code : *paramList) {
            const auto found = parameters.find(code);
            if (found == parameters.end()) continue;  // reported with the document's errors
            const std::string* name = found->second->NameText();
            if (!name || name->empty()) continue;
            // Only the final members are searched. A leftover of the same name further back is no
            // duplicate.
            const auto end = members.begin() + static_cast<std::ptrdiff_t>(filled);
            const auto earlier =
                std::find_if(members.begin(), end, [&](const auto& member) { return member.first == *name; });
            if (earlier != end) {
                // A later code of the same name overwrites the earlier value in its place.
                platform::JsonValue value;
                // Read into a local value first, so a failed or null read leaves the earlier one
                // alone. If two codes share a name and give 3 and then 5, the member becomes 5 and
                // keeps its place; if the second gives nothing, it stays 3.
                if (read(*found->second, *name, value) && !value.is_null())
                    earlier->second = std::move(value);
                continue;
            }
            // At the first name that differs, all leftovers from here on are dropped. With a, b, c
            // left over and a, c wanted, c meets b at position 1, so b and c are erased and c is
            // appended.
            if (filled == members.size() || member(filled).first != *name) {
                members.erase(end, members.end());
                members.emplace_back(*name, nullptr);
            }
            // A parameter without a value loses its member, and `filled` stays put. With a, b, c
            // left over and no value for b, erasing b moves c to position 1, where the next code
            // finds it by name.
            if (read(*found->second, *name, member(filled).second) && !member(filled).second.is_null())
                ++filled;
            else
                members.erase(members.begin() + static_cast<std::ptrdiff_t>(filled));
        }
    }
    // Removes leftovers that no code claimed, as when this event has fewer parameters than the
    // last one.
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(filled), members.end());
}

std::string AnalyticsConfigModel::ToString() const {
    std::string text;
    WriteSummary(text);
    return text;
}

// Replaces the content of out, so a caller can reuse one string and its storage.
void AnalyticsConfigModel::WriteSummary(std::string& out) const {
    char count[24];
    // The longest 64-bit count has 20 digits, so 24 characters are enough and the error code can
    // be ignored. If the events have not been read yet, this call converts them and logs the
    // document's errors.
    const auto [end, ec] = std::to_chars(count, count + sizeof count, Events().size());
    (void)ec;
    out.assign("[AnalyticsConfigModel: Product=")
        .append(productName)
        .append(", AppCode=")
        .append(appCode)
        .append(", Events=")
        .append(count, end)
        .append("]");
}
