/*
 * Carries analytics events from the static calls of GameAnalyticsManager to the providers. The
 * manager raises the GameAnalyticEvents delegates, and the single GameAnalyticsEventListener,
 * subscribed to them, picks the platform's or the game's configuration, joins the caller's
 * parameters with the configured ones and hands the result to the providers that qualify.
 * Dictionaries are kept and refilled between events, so much of the code tracks which members
 * belong to the caller and which are left from last time. The listener has to exist before OnInit
 * is raised, since that is how it learns to start the providers. A failing provider is logged and
 * passed over, so the others still get the event.
 */
#include "analytics/game_analytics_manager.h"

#include <algorithm>
#include <exception>

#include "analytics/analytics_documents.h"
#include "analytics/analytics_event_manager.h"
#include "analytics/analytics_events.h"
#include "analytics/analytics_settings_manager.h"
#include "analytics/event_parameter_mapping.h"
#include "engine/log.h"
#include "framework/hv_constants.h"

namespace {
// An exact comparison: any other name, even a misspelt platform name, counts as the game's.
bool IsPlatform(const std::string& productName) {
    return productName == HVConstants::PlatformAppName;
}

// The in-place form of the converters that have one, so their texts refill kept dictionaries.
ParamWriter WriterOf(const ParamConverter& converter) {
    using Converter = std::optional<platform::JsonValue> (*)(const std::string&, const std::string&);
    // target() gives a pointer only when the stored callable has exactly this function pointer
    // type. A lambda, even one with the same signature, yields null and so gets no writer.
    const Converter* fn = converter.target<Converter>();
    if (!fn) return nullptr;
    if (*fn == &AnalyticsEvents::GetParameterValue) return &AnalyticsEvents::WriteParameterValue;
    if (*fn == &EventParameterMapping::GetParameterValue) return &EventParameterMapping::WriteParameterValue;
    return nullptr;
}
}  // namespace

// ---- KeptAnalyticsParams

platform::JsonValue& KeptAnalyticsParams::Slot(std::string_view key) {
    // own_ counts the members asked for in this round; those from own_ on are left from the last
    // one. A leftover with the wanted key is reused, otherwise it and all after it go and the key
    // is appended. After a, b, c, asking for a and then x reuses a, erases b and c, and appends x.
    // Earlier members are not searched, so asking twice for one key makes two members.
    auto& members = dict_.get_ref<AnalyticsParams::object_t&>();
    if (own_ == members.size() || members.begin()[static_cast<std::ptrdiff_t>(own_)].first != key) {
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(own_), members.end());
        members.emplace_back(std::string(key), nullptr);
    }
    // A reused slot still holds its last value, so the caller has to assign it. The reference may
    // dangle once a later call appends a member.
    return members.begin()[static_cast<std::ptrdiff_t>(own_++)].second;
}

// Cuts what a longer previous round left behind: with three members and own_ at 2, the third goes.
void KeptAnalyticsParams::Trim() {
    auto& members = dict_.get_ref<AnalyticsParams::object_t&>();
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(own_), members.end());
}

// ---- GameAnalyticsManager

void GameAnalyticsManager::Init() {
    if (IsInitialized) return;
    // Set before the work below, so that an OnInit handler that calls back into Init returns at
    // once instead of starting everything twice.
    IsInitialized = true;
    // Has to precede the Invoke: the listener subscribes in its constructor, and without it nobody
    // would start the providers.
    GameAnalyticsEventListener::Initialize();
    if (auto& e = GameAnalyticEvents::OnInit) e.Invoke();
}

// Initialises first, so registering a product may be the very first call made. The common
// parameters may be null, which clears those set before for that side.
void GameAnalyticsManager::InitGame(const std::string& appCode, const std::string& productName,
                                    ParamConverter paramConverter, const AnalyticsParams* _commonEvtParams) {
    EnsureInitialized();
    GameAnalyticsEventListener::AddListener(appCode, productName, _commonEvtParams,
                                            std::move(paramConverter));
}

void GameAnalyticsManager::InitGame(const std::string& appCode, ParamConverter paramConverter,
                                    const AnalyticsParams* _commonEvtParams) {
    InitGame(appCode, HVConstants::PlatformAppName, std::move(paramConverter), _commonEvtParams);
}

// The dictionary travels by reference and the router may merge configured parameters into it, so
// it can hold more keys afterwards than the caller wrote. With no subscriber the event is dropped
// silently.
void GameAnalyticsManager::LogEvent(const std::string& productName, const std::string& eventName,
                                    AnalyticsParams& eventParameters) {
    EnsureInitialized();
    if (auto& e = GameAnalyticEvents::OnLogEvent)
        e.Invoke(!IsPlatform(productName), eventName, eventParameters);
}

void GameAnalyticsManager::LogEvent(const std::string& productName, const std::string& eventName,
                                    KeptAnalyticsParams& eventParameters) {
    EnsureInitialized();
    auto& e = GameAnalyticEvents::OnLogEvent;
    // The room past the caller's members is for the router alone; anyone else hearing the event
    // gets the caller's members only.
    const bool routerOnly = e.Count() == 1 && GameAnalyticsEventListener::instance_ &&
                            GameAnalyticsEventListener::instance_->listening_;
    // A count of 1 is not enough by itself: after UnRegisterGameEventListener the one subscriber
    // may be somebody else, which is why listening_ is checked too.
    if (!routerOnly) {
        eventParameters.Trim();
        LogEvent(productName, eventName, eventParameters.dict());
        return;
    }
    // Saves the two statics before they are overwritten below and puts them back in its
    // destructor, so they are restored even when Invoke throws, and a nested event does not
    // disturb the outer one's marks.
    struct Mark {
        const AnalyticsParams* dict = GameAnalyticsEventListener::keptDict_;
        size_t own = GameAnalyticsEventListener::keptOwn_;
        ~Mark() {
            GameAnalyticsEventListener::keptDict_ = dict;
            GameAnalyticsEventListener::keptOwn_ = own;
        }
    } restore;
    // The delegate has room for the dictionary only, so the count of the caller's members goes by
    // this side route. TriggerLogEvent knows the dictionary by its address.
    GameAnalyticsEventListener::keptDict_ = &eventParameters.dict();
    GameAnalyticsEventListener::keptOwn_ = eventParameters.own();
    e.Invoke(!IsPlatform(productName), eventName, eventParameters.dict());
}

// A named local is needed because the overload binds a non-const reference. As it is empty, the
// providers receive the configured parameters directly.
void GameAnalyticsManager::LogEvent(const std::string& productName, const std::string& eventName) {
    AnalyticsParams parameters = AnalyticsParams::object();
    LogEvent(productName, eventName, parameters);
}

// The single key counts as the caller's own, so its value wins over a configured one of the same
// name.
void GameAnalyticsManager::LogEvent(const std::string& productName, const std::string& eventName,
                                    const std::string& key, platform::JsonValue value) {
    AnalyticsParams parameters = AnalyticsParams::object();
    parameters[key] = std::move(value);
    LogEvent(productName, eventName, parameters);
}

// The LogAnalyticsEvent forms log under the platform's name, so the event's record is sought in
// EventConfig, not in the game's configuration.
void GameAnalyticsManager::LogAnalyticsEvent(const std::string& eventName) {
    LogEvent(HVConstants::PlatformAppName, eventName);
}
void GameAnalyticsManager::LogAnalyticsEvent(const std::string& eventName, AnalyticsParams& eventParameters) {
    LogEvent(HVConstants::PlatformAppName, eventName, eventParameters);
}
void GameAnalyticsManager::LogAnalyticsEvent(const std::string& eventName, const std::string& key,
                                             platform::JsonValue value) {
    LogEvent(HVConstants::PlatformAppName, eventName, key, std::move(value));
}

void GameAnalyticsManager::SetUserId(const std::string& userId) {
    EnsureInitialized();
    if (auto& e = GameAnalyticEvents::OnSetUserId) e.Invoke(userId);
}

// Gives the game's events, not the platform's, and null until a game's document has been loaded.
// The dictionary belongs to the configuration, so do not hold the pointer across an InitGame for
// another product.
const AnalyticsEvent::Dictionary* GameAnalyticsManager::EVENTS() {
    EnsureInitialized();
    return GameAnalyticsEventListener::Events();
}

void GameAnalyticsManager::ResetForTests() {
    // Destroying the listener takes its own handlers off the delegates; the lines below then drop
    // everyone else's. With IsInitialized false, the next Init builds and subscribes a new
    // listener.
    GameAnalyticsEventListener::ResetForTests();
    GameAnalyticEvents::OnInit = nullptr;
    GameAnalyticEvents::OnLogEvent = nullptr;
    GameAnalyticEvents::OnSetUserId = nullptr;
    IsInitialized = false;
    AnalyticsEventManager::ResetForTests();
    AnalyticsSettingsManager::ResetForTests();
    AmplitudeProvider::ResetForTests();
}

// ---- GameAnalyticsEventListener

GameAnalyticsEventListener& GameAnalyticsEventListener::Instance() {
    if (!instance_) instance_.reset(new GameAnalyticsEventListener());
    return *instance_;
}

GameAnalyticsEventListener::GameAnalyticsEventListener() {
    listening_ = true;
    // The delegates hold this object's address, so the destructor must remove the same handlers or
    // a later event would call into a dead object.
    GameAnalyticEvents::OnLogEvent.Add(this, &GameAnalyticsEventListener::HandleLogEvent);
    GameAnalyticEvents::OnSetUserId.Add(this, &GameAnalyticsEventListener::HandleSetUserId);
    GameAnalyticEvents::OnInit.Add(this, &GameAnalyticsEventListener::HandleInit);
}

GameAnalyticsEventListener::~GameAnalyticsEventListener() {
    RemoveListeners();
}

void GameAnalyticsEventListener::Initialize() {
    Instance().Init();
}

void GameAnalyticsEventListener::RemoveListeners() {
    listening_ = false;
    GameAnalyticEvents::OnLogEvent.Remove(this, &GameAnalyticsEventListener::HandleLogEvent);
    GameAnalyticEvents::OnSetUserId.Remove(this, &GameAnalyticsEventListener::HandleSetUserId);
    GameAnalyticEvents::OnInit.Remove(this, &GameAnalyticsEventListener::HandleInit);
}

// The object and its configurations stay. Instance() keeps returning it without subscribing it
// again, so events logged later do not reach the providers through it.
void GameAnalyticsEventListener::UnRegisterGameEventListener() {
    if (instance_) instance_->RemoveListeners();
}

void GameAnalyticsEventListener::ResetForTests() {
    instance_.reset();
}

void GameAnalyticsEventListener::AddListener(const std::string& appCode, const std::string& productName,
                                             const AnalyticsParams* _commonEvtParams,
                                             ParamConverter paramConverter) {
    GameAnalyticsEventListener& me = Instance();
    const bool game = !IsPlatform(productName);
    std::shared_ptr<AnalyticsConfigModel>& slot = game ? me.GameEventConfig : me.EventConfig;
    std::optional<AnalyticsParams>& common = game ? me.CommGameParams : me.CommParams;
    // Registering the same product again keeps the loaded configuration, along with its first
    // converter and app code; the new ones are ignored. For a product "X" the document read is
    // "X/Events", and if there is none the slot stays as it was.
    if (!slot || slot->productName != productName) {
        if (auto doc = AnalyticsDocuments::Read(productName + "/Events")) {
            // Has to be worked out before the converter is moved into the model, as a moved-from
            // function can no longer be relied on to show its target.
            const ParamWriter writer = WriterOf(paramConverter);
            slot =
                std::make_shared<AnalyticsConfigModel>(std::make_shared<platform::JsonDict>(std::move(*doc)),
                                                       std::move(paramConverter), productName, appCode);
            slot->ParameterWriter = writer;
        }
    }
    // Outside the condition, so each registration replaces the common parameters, even when the
    // configuration is kept. They are copied, and the caller's dictionary may go afterwards.
    common = _commonEvtParams ? std::optional<AnalyticsParams>(*_commonEvtParams) : std::nullopt;
}

std::string GameAnalyticsEventListener::getAppCode(const std::string& productName) {
    return AppCodeOf(productName);
}

// Returns a reference, hence the static empty string for a side with no configuration. A name that
// is not the platform's gets the registered game's code without being compared with that game's
// name.
const std::string& GameAnalyticsEventListener::AppCodeOf(const std::string& productName) {
    static const std::string none;
    const GameAnalyticsEventListener& me = Instance();
    const auto& config = IsPlatform(productName) ? me.EventConfig : me.GameEventConfig;
    return config ? config->appCode : none;
}

const AnalyticsEvent::Dictionary* GameAnalyticsEventListener::Events() {
    const auto& config = Instance().GameEventConfig;
    return config ? &config->Events() : nullptr;
}

void GameAnalyticsEventListener::HandleLogEvent(bool isGame, const std::string& eventName,
                                                AnalyticsParams& parameters) {
    try {
        TriggerLogEvent(isGame, eventName, parameters);
    } catch (const std::exception& e) {
        // Analytics never reaches the game that logged the event.
        engine::Debug::LogError("[Analytics] event " + eventName + " dropped: " + e.what());
    }
}

void GameAnalyticsEventListener::HandleSetUserId(const std::string& userId) {
    TriggerSetUserId(userId);
}

void GameAnalyticsEventListener::HandleInit() {
    TriggerInitProv();
}

void GameAnalyticsEventListener::TriggerLogEvent(bool isGame, const std::string& eventName,
                                                 AnalyticsParams& parameters) {
    // A kept dictionary's members past its caller's are room for what is added now.
    size_t own = parameters.size();
    if (keptDict_ == &parameters) {
        own = keptOwn_;
        // Cleared once read, so that an event logged from within a provider is not mistaken for
        // the kept one.
        keptDict_ = nullptr;
    }
    // Removes members left from an earlier event, so they are not sent with this one. For a plain
    // dictionary own equals the size and nothing happens.
    auto trim = [&] {
        if (!parameters.is_object() || parameters.size() <= own) return;
        auto& members = parameters.get_ref<AnalyticsParams::object_t&>();
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(own), members.end());
    };
    const AnalyticsParams* userParameters = nullptr;
    std::string token;
    bool isRevenue = false;
    const AnalyticsEvent* record = nullptr;
    const AnalyticsConfigModel* config = nullptr;
    const std::optional<AnalyticsParams>* common = nullptr;

    if (isGame) {
        // warnings by design, one pair per event: routine lines, no faults
        routine_.assign("[GAMEANALYTICS] Log event: ").append(eventName);
        engine::Debug::LogRoutine(engine::LogType::Warning, routine_);
        if (GameEventConfig)
            GameEventConfig->WriteSummary(routine_);
        else
            routine_.assign("[AnalyticsConfigModel: none]");
        engine::Debug::LogRoutine(engine::LogType::Warning, routine_);
        // Without a converter the configured values cannot be resolved, so no record is looked up
        // and the event goes out as the caller built it.
        if (GameEventConfig && GameEventConfig->ParameterConverter) {
            const auto& events = GameEventConfig->Events();
            const auto it = events.find(eventName);
            if (it != events.end()) {
                config = GameEventConfig.get();
                record = it->second.get();
                common = &CommGameParams;
            }
        }
        // An event with no record still carries the common parameters, here as its whole set of
        // user parameters.
        if (!record && CommGameParams) userParameters = &*CommGameParams;
    } else if (EventConfig) {
        if (EventConfig->ParameterConverter) {
            const auto& events = EventConfig->Events();
            const auto it = events.find(eventName);
            if (it != events.end()) {
                config = EventConfig.get();
                record = it->second.get();
                common = &CommParams;
            }
        }
        if (!record && CommGameParams) userParameters = &*CommGameParams;
    }

    AnalyticsParams* eventParameters = &parameters;
    if (record) {
        // The record's own dictionaries, refilled: the same event has the same shape next time.
        AnalyticsParams& resolvedUser = record->keptUserParameters;
        config->FillEventParameters(&record->UserParameters(), resolvedUser);
        // common is set wherever record is, so the dereference holds. Append leaves an empty
        // dictionary empty: a record with no user parameters gets no common ones either.
        DictionaryExtensions::Append(&resolvedUser, *common ? &**common : nullptr);
        userParameters = &resolvedUser;
        AnalyticsParams& configured = record->keptParameters;
        config->FillEventParameters(&record->Parameters(), configured);
        // Merging happens only when both sides have something. With the caller's level = 3 and
        // configured level = 1 and mode = "x", the providers see level = 3 and mode = "x".
        if (!configured.empty() && own > 0) {
            DictionaryExtensions::Merge(parameters, own, configured);  // a value the caller set wins
        } else {
            trim();
            // The caller's empty dictionary stays empty; the providers get the configured ones.
            if (!configured.empty()) eventParameters = &configured;
        }
        token = record->Token();
        isRevenue = record->IsRevenue();
    } else {
        // No merge runs on this path, so leftovers in a kept dictionary have to be cut here.
        trim();
    }

    for (const auto& [type, provider] : AnalyticsEventManager::Providers()) {
        if (!AnalyticsSettingsManager::IsProviderActive(type) || failedToStart_.count(type)) continue;
        if (record) {
            // A record limits the event to the providers it lists, and an empty list means none.
            // An event without a record goes to each provider that passed the check above.
            const auto& names = record->Providers();
            if (std::find(names.begin(), names.end(), type) == names.end()) continue;
        }
        try {
            // Both dictionaries may be refilled at the next event, so a provider that needs them
            // after the call has to copy them.
            provider->LogEvent(eventName, isRevenue, token, eventParameters, userParameters);
        } catch (const std::exception& e) {
            // One provider's failure costs only its own delivery.
            engine::Debug::LogError("[Analytics] provider " + type + " failed on " + eventName + ": " +
                                    e.what());
        }
    }
}

// No event record is involved, so the provider lists in the configuration do not limit who
// receives the id.
void GameAnalyticsEventListener::TriggerSetUserId(const std::string& userId) {
    for (const auto& [type, provider] : AnalyticsEventManager::Providers()) {
        if (!AnalyticsSettingsManager::IsProviderActive(type) || failedToStart_.count(type)) continue;
        try {
            provider->SetUserId(userId);
        } catch (const std::exception& e) {
            engine::Debug::LogError("[Analytics] provider " + type +
                                    " failed to take the user id: " + e.what());
        }
    }
}

void GameAnalyticsEventListener::TriggerInitProv() {
    // A pointer, because a reference could not be declared before the try block and bound inside
    // it.
    const AnalyticsEventManager::Registry* providers = nullptr;
    try {
        providers = &AnalyticsEventManager::Providers();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[Analytics] no providers: ") + e.what());
        return;
    }
    for (const auto& [type, provider] : *providers) {
        if (!AnalyticsSettingsManager::IsProviderActive(type)) continue;
        try {
            provider->Init();
        } catch (const std::exception& e) {
            // A provider that cannot start is left out; the ones after it still start.
            failedToStart_.insert(type);
            engine::Debug::LogError("[Analytics] provider " + type +
                                    " did not start and gets no events: " + e.what());
        }
    }
}

// ---- DictionaryExtensions

void DictionaryExtensions::Append(AnalyticsParams* parameters, const AnalyticsParams* commonParameters) {
    // Adds to a filled dictionary only, and keeps values already there: {a: 1} with common {a: 2,
    // b: 3} becomes {a: 1, b: 3}.
    if (!parameters || !commonParameters || parameters->empty() || commonParameters->empty()) return;
    if (!parameters->is_object() || !commonParameters->is_object()) return;
    for (const auto& [key, value] : commonParameters->items())
        if (!parameters->contains(key)) (*parameters)[key] = value;
}

// Works in three stretches: the caller's members up to own, those merged in this call up to next,
// and leftovers beyond. With own = 1, {level: 3, mode: "a", old: 5} and configured {level: 1,
// mode: "b"}, level is skipped, mode is overwritten in place and old is erased, leaving {level: 3,
// mode: "b"}.
void DictionaryExtensions::Merge(AnalyticsParams& parameters, size_t own,
                                 const AnalyticsParams& commonParameters) {
    if (!parameters.is_object() || !commonParameters.is_object()) return;
    auto& members = parameters.get_ref<AnalyticsParams::object_t&>();
    auto member = [&members](size_t i) -> auto& {
        return members.begin()[static_cast<std::ptrdiff_t>(i)];
    };
    // Keeps a count larger than the dictionary from pointing past its end.
    own = std::min(own, members.size());
    size_t next = own;
    for (const auto& pair : commonParameters.get_ref<const AnalyticsParams::object_t&>()) {
        const std::string& key = pair.first;
        const platform::JsonValue& value = pair.second;
        // Taken afresh on each pass, because appending a member can move the storage and leave
        // older iterators invalid.
        const auto ownEnd = members.begin() + static_cast<std::ptrdiff_t>(own);
        // Searches the caller's members alone. A leftover with the same key must not count as set,
        // since its value is from the last event.
        if (std::any_of(members.begin(), ownEnd, [&](const auto& m) { return m.first == key; })) continue;
        if (next == members.size() || member(next).first != key) {
            // From the first key that differs, the old order no longer matches, so the rest is
            // dropped and rebuilt by appending.
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(next), members.end());
            members.emplace_back(key, nullptr);
        }
        SetKeptValue(member(next).second, value);
        ++next;
    }
    // Cuts leftovers when this event has fewer configured members than the last one.
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(next), members.end());
}
