/*
 * Talks to the game's backend: signs the player in, moves the profile both ways, and sends upload
 * records and purchase receipts. Status, profile, upload and purchase calls go through
 * CreateRequest, which attaches the token, logs, and starts a new login after an unauthorized
 * reply. Sign-in and device id replacement build their own requests, because they must work while
 * the token or the id is not yet right. SignedIn stores the token that later requests carry, and
 * PlayerSet sends the sync time that the last set or get stored. Callbacks may run before the call
 * that took them returns.
 */
#include "backend/kestrel_api.h"

#include "backend/api_replies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "analytics/analytics_events.h"
#include "backend/i_sync_data.h"
#include "backend/login_manager.h"
#include "backend/www_request.h"
#include "config/data_manager.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/message_broker.h"
#include "framework/utils.h"
#include "platform/numbers.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

using ApiReplies::AppVersionAtMost;
using ApiReplies::LastUpdated;
using ApiReplies::TextOf;

namespace {

LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}

constexpr const char* kNotAnObject = "Invalid server response received - only JSON object allowed.";
constexpr const char* kInvalidProfile = "Invalid profile received.";
constexpr const char* kNoDeviceId = "No Device Id";

// Callers may pass an empty callback, so failures are reported through here instead of calling it
// directly.
void Fail(const KestrelAPI::Failure& failure, int32_t code, const std::string& reason) {
    if (failure) failure(code, reason);
}

std::string YesNo(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// ---- end points

namespace {
// One row per upload endpoint. The accessors below pick rows by position, so the order of the
// table is fixed: code "07" stands at index 6, and RaceURL asks for Pair(6). A new row goes at the
// end, with the array sizes raised to match.
struct UploadPath {
    const char* code;
    const char* path;
};
constexpr std::array<UploadPath, 14> kUploadPaths{{
    {"01", "/resources"},
    {"02", "/levels"},
    {"03", "/missions"},
    {"04", "/achievements"},
    {"05", "/vehicle/unlocks"},
    {"06", "/drones"},
    {"07", "/races"},
    {"08", "/revives"},
    {"09", "/ads"},
    {"10", "/rewards"},
    {"11", "/challenges"},
    {"12", "/gacha/spins"},
    {"13", "/activities"},
    {"14", "/vehicle/part/upgrades"},
}};
// Holds pointers, not values, so an empty slot marks a URL that has not been built yet. The static
// lives inside the function and is therefore ready on first use, even from another file's static
// initialiser.
std::array<std::unique_ptr<KestrelAPI::EndPoints::AnalyticsURL>, 14>& BuiltUrls() {
    static std::array<std::unique_ptr<KestrelAPI::EndPoints::AnalyticsURL>, 14> built;
    return built;
}
// Builds the entry on first use and returns the same object from then on, so callers may keep the
// reference until ResetForTests. The index must be below 14; it is not checked.
const KestrelAPI::EndPoints::AnalyticsURL& Pair(size_t index) {
    auto& slot = BuiltUrls()[index];
    if (!slot)
        slot = std::make_unique<KestrelAPI::EndPoints::AnalyticsURL>(KestrelAPI::EndPoints::AnalyticsURL{
            kUploadPaths[index].code, KestrelAPI::EndPoints::BASE_URL + kUploadPaths[index].path});
    return *slot;
}
}  // namespace

using AnalyticsURL = KestrelAPI::EndPoints::AnalyticsURL;
const AnalyticsURL& AnalyticsURL::ResourcesURL() {
    return Pair(0);
}
const AnalyticsURL& AnalyticsURL::LevelUpUrl() {
    return Pair(1);
}
const AnalyticsURL& AnalyticsURL::MissionsURL() {
    return Pair(2);
}
const AnalyticsURL& AnalyticsURL::AchievementsURL() {
    return Pair(3);
}
const AnalyticsURL& AnalyticsURL::VehicleURL() {
    return Pair(4);
}
const AnalyticsURL& AnalyticsURL::DroneURL() {
    return Pair(5);
}
const AnalyticsURL& AnalyticsURL::RaceURL() {
    return Pair(6);
}
const AnalyticsURL& AnalyticsURL::ReviveURL() {
    return Pair(7);
}
const AnalyticsURL& AnalyticsURL::AdUrl() {
    return Pair(8);
}
const AnalyticsURL& AnalyticsURL::DailyRewardsURL() {
    return Pair(9);
}
const AnalyticsURL& AnalyticsURL::DailyChallengeURL() {
    return Pair(10);
}
const AnalyticsURL& AnalyticsURL::GachaURL() {
    return Pair(11);
}
const AnalyticsURL& AnalyticsURL::ActivityURL() {
    return Pair(12);
}
const AnalyticsURL& AnalyticsURL::VehiclePartURL() {
    return Pair(13);
}

// Compares the code as text, so "7" does not find "07". An unknown code gives null, which the
// caller must check; a match builds that one entry if needed.
const AnalyticsURL* AnalyticsURL::UrlWithCode(const std::string& code) {
    for (size_t i = 0; i < kUploadPaths.size(); ++i)
        if (code == kUploadPaths[i].code) return &Pair(i);
    return nullptr;
}

// Destroys the built entries, so references and pointers taken earlier must not be used
// afterwards. The next access builds a fresh one.
void AnalyticsURL::ResetForTests() {
    for (auto& slot : BuiltUrls()) slot.reset();
}

// ---- lifecycle and token

void KestrelAPI::Awake() {
    _instance = this;
}

void KestrelAPI::Start() {
    if (!LoginManager::IsLoggedIn()) LoginManager::Login(nullptr, nullptr);
}

void KestrelAPI::OnDestroy() {
    // Clears the pointer only while it still names this object. If a second instance woke up later
    // and took over, destroying the first one must not unset it.
    if (_instance == this) _instance = nullptr;
}

// Creates a default token on first use, so there is something to return before any sign-in. It is
// a reference to the shared token: a later SetAuthorizationToken changes what its holder sees.
AccessToken& KestrelAPI::AuthorizationToken() {
    if (!_authorizationToken) _authorizationToken.emplace();
    return *_authorizationToken;
}

void KestrelAPI::SetAuthorizationToken(AccessToken token) {
    _authorizationToken = std::move(token);
}

// An unknown platform id counts as unchanged. Otherwise a device that cannot report its id would
// have every authorized request diverted, while ReplaceDeviceId refuses to act on such an id.
bool KestrelAPI::DeviceIdChanged() {
    const auto unique = Utils::DeviceUniqueIdentifier();
    if (!unique || unique->empty()) return false;
    return Utils::DeviceId() != *unique;
}

void KestrelAPI::ResetForTests() {
    _instance = nullptr;
    _authorizationToken.reset();
    EndPoints::AnalyticsURL::ResetForTests();
}

// ---- common request

void KestrelAPI::CreateRequest(const std::string& url, const std::string& method, const std::string& data,
                               RequestSuccess successCallback, Failure failureCallback,
                               bool needsAuthorization, bool sensitive) {
    CreateRequest(url, method, data, std::move(successCallback), std::move(failureCallback), needsAuthorization,
                  sensitive, UploadExtras{});
}

namespace {
// Why a 2xx-or-3xx reply is not the backend's answer to an upload, or none when it is.
std::optional<std::string> NotTheBackend(const long status, const std::string& contentType) {
    // Redirects are judged by status alone, before the content type: 302 gives "status 302, a
    // redirect" whatever the body is.
    if (status >= 300 && status < 400) return "status " + std::to_string(status) + ", a redirect";
    std::string type = contentType;
    // Header values may come in any letter case and with parameters, so "Text/HTML; charset=utf-8"
    // has to match as well. The unsigned char matters because tolower is undefined for negative
    // values.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type.find("text/html") != std::string::npos) return "an HTML reply (status " + std::to_string(status) + ")";
    return std::nullopt;
}
}  // namespace

void KestrelAPI::CreateRequest(const std::string& url, const std::string& method, const std::string& data,
                               RequestSuccess successCallback, Failure failureCallback,
                               bool needsAuthorization, bool sensitive, const UploadExtras& extras) {
    auto req = std::make_shared<WWWRequest>(url, method, std::nullopt);
    req->Sensitive = sensitive;
    Utils::LogError("[KestrelAPI] CreateRequest " + req->Method() + " Request - " + url + " needs auth:" +
                    YesNo(needsAuthorization) + " payload: " + (sensitive ? "<redacted>" : data));
    // Checked before anything is sent, as the backend should not get an authorized request under
    // an outdated id. The failure callback runs inside this call, so callers must have their state
    // ready before they call. Requests without authorization, such as the status check, are not
    // held up.
    if (needsAuthorization && DeviceIdChanged()) {
        ReplaceDeviceId();
        // The request waits for nobody: its caller learns it was not sent.
        Fail(failureCallback, LocalCodes::DeviceIdReplacement, "Not sent: the device id is being replaced");
        return;
    }
    // The token is read when the request is built; a login that finishes later does not change a
    // request already under way.
    if (needsAuthorization) req->SetAuthToken(AuthorizationToken().ToString());
    req->SkipUserAgent = true;
    req->ForceUnzip = true;
    if (!data.empty()) req->SetBody(data);
    for (const auto& [name, value] : extras.headers) req->AddHeader(name, value);

    // the request runs its own callbacks, so it outlives every call of this one
    WWWRequest* const self = req.get();
    // Captures a raw pointer because the lambda is stored in the request itself: a shared pointer
    // here would make the request own itself and never be freed.
    req->OnSuccess.push_back([url, sensitive, successCallback, failureCallback, self,
                              backendOnly = extras.backendReplyOnly](const std::string& reply) {
        if (backendOnly) {
            if (const std::optional<std::string> why = NotTheBackend(self->ReplyStatus, self->ReplyContentType)) {
                engine::Debug::LogWarning("KestrelApi: Url:" + url + " answered with " + *why +
                                ", not the backend's answer: the upload is kept for the next try");
                // Reported as a failure although the transfer succeeded, with the HTTP status as
                // its code. A caller can therefore see 200 here, when an HTML page came back with
                // that status.
                Fail(failureCallback, static_cast<int32_t>(self->ReplyStatus), "not the backend's answer: " + *why);
                return;
            }
        }
        Utils::Log("KestrelApi: Url:" + url + " Response: " + (sensitive ? "<redacted>" : reply));
        // A reply that is no JSON object gives an empty optional, yet still counts as success
        // here. Callers that need the content must test for it, as PlayerGet does; the raw text is
        // passed along as well.
        const auto dict = Utils::GetDictionaryFromJSONString(reply);
        if (successCallback) successCallback(dict, reply);
    });
    req->OnFailure.push_back(
        [url, needsAuthorization, failureCallback](int32_t code, const std::string& reason) {
            Utils::Log("KestrelApi: Url:" + url + " Failure. code: " + std::to_string(code) +
                       " reason: " + reason);
            // Starts a new login but does not repeat the request. The caller still gets the
            // failure and has to send again once the new token is in place.
            if (code == static_cast<int32_t>(ResponseCodes::UNAUTHORIZED) && needsAuthorization)
                LoginManager::Login(nullptr, nullptr);
            Fail(failureCallback, code, reason);
        });
    req->Execute(false);
}

void KestrelAPI::CreateRequest(const std::string& url, const std::string& method,
                               const std::optional<platform::JsonDict>& data, RequestSuccess successCallback,
                               Failure failureCallback, bool /*needsAuthorization*/, bool sensitive) {
    // No dictionary becomes an empty text, and the main overload then sets no body. Requests made
    // through this overload go out with authorization whatever the caller passes.
    const std::string text = data ? Utils::GetStringFromDictionary(*data) : std::string();
    CreateRequest(url, method, text, std::move(successCallback), std::move(failureCallback), true, sensitive);
}

// ---- status

void KestrelAPI::StatusCheck(StatusCallback callback) {
    CreateRequest(
        EndPoints::StatusCheck(), "GET", std::string(),
        [callback](const std::optional<platform::JsonDict>& reply, const std::string&) {
            // The two keys are tested separately, so one reply can raise both flags. A reply that
            // is no object changes neither.
            if (reply) {
                // flags are only ever set here, never cleared
                if (AppVersionAtMost(*reply, "m")) GameManager::IsForceUpdateAvailable = true;
                if (AppVersionAtMost(*reply, "c")) GameManager::IsSoftUpdateAvailable = true;
            }
            if (callback) callback();
        },
        [callback](int32_t, const std::string&) {
            // A failed check calls back just like a good one, so whatever waits for it goes on;
            // the outcome is to be read from the flags.
            if (callback) callback();
        },
        false);
}

// ---- sign-in

bool KestrelAPI::SignedIn(const std::string& what, const std::string& reply, const LoginSuccess& success,
                          const Failure& failure) {
    // Shared by both sign-in paths. On an unreadable reply it fails before touching anything, so
    // the old token and nickname stay.
    const auto dict = Utils::GetDictionaryFromJSONString(reply);
    if (!dict) {
        Fail(failure, static_cast<int32_t>(ResponseCodes::UNSUPPORTED_MEDIA_TYPE), kNotAnObject);
        return false;
    }
    const std::string token = TextOf(*dict, APIResponse::AccessToken);
    const std::string nickname = TextOf(*dict, APIResponse::PlayerNickname);
    // Token and nickname are stored and saved before the event and the success callback run, so
    // code they trigger can send authorized requests straight away.
    SetAuthorizationToken(AccessToken(token));
    PlayerData::SetNickname(nickname);
    PlayerData::Save();
    if (auto& e = ZVActionManager::PlayerDataEvents::PlayerLoggedIn) e.Invoke();
    Utils::Log("KestrelApi: " + what + " SUCCESS. nickname; " + nickname);
    if (success) success(token, nickname);
    return true;
}

namespace {
// Body shared by registration and login; only registration adds the creation time.
platform::JsonDict SignInBody(bool withCreateTime) {
    platform::JsonDict body = platform::JsonDict::object();
    body[KestrelAPI::APIRequest::DeviceId] = Utils::DeviceId();
    body[KestrelAPI::APIRequest::DeviceType] = KestrelAPI::DEVICE_TYPE;
    body[KestrelAPI::APIRequest::ClientVersion] = Utils::AppVersion();
    if (withCreateTime) body[KestrelAPI::APIRequest::CreateTime] = Utils::CurrentUTCTimestamp();
    body["l"] = PlayerData::CurrentPlayerLevel();
    return body;
}
}  // namespace

// The true here permits one switch to the other sign-in call. The private methods pass false when
// they switch, which ends the chain.
void KestrelAPI::PlayerRegister(LoginSuccess successCallback, Failure failureCallback) {
    Register(std::move(successCallback), std::move(failureCallback), true);
}

void KestrelAPI::PlayerLogin(LoginSuccess successCallback, Failure failureCallback) {
    Login(std::move(successCallback), std::move(failureCallback), true);
}

// Registers this device, or reports success at once with the token in hand if the profile is
// already registered. On a conflict it hands both callbacks to Login. For example, CONFLICT here
// followed by NOT_FOUND from Login ends in one failure for the caller, because Login was started
// with mayFallBack false.
void KestrelAPI::Register(LoginSuccess success, Failure failure, bool mayFallBack) {
    if (PlayerData::IsRegistered()) {
        Utils::Log("KestrelApi: PlayerRegister. Player already registered with nickname: " +
                   PlayerData::Nickname());
        if (success) success(AuthorizationToken().ToString(), PlayerData::Nickname());
        return;
    }
    if (Utils::DeviceId().empty()) {
        // This 404 is made up locally and goes straight to the caller. It does not pass through
        // OnFailure, so it cannot set off the fallback.
        Fail(failure, 404, kNoDeviceId);
        return;
    }
    Utils::Log("KestrelApi: PlayerRegister");
    const std::string body = Utils::GetStringFromDictionary(SignInBody(true));
    Utils::Log("KestrelApi: PlayerRegister Payload = " + body);
    auto req = std::make_shared<WWWRequest>(EndPoints::RegisterPlayer(), "POST", std::nullopt);
    req->SkipUserAgent = true;
    req->ForceUnzip = true;
    req->SetBody(body);
    req->OnSuccess.push_back([success, failure](const std::string& reply) {
        Utils::Log("KestrelApi: PlayerRegister SUCCESS.");  // not the reply: it carries the token
        SignedIn("PlayerRegister", reply, success, failure);
    });
    // The reply may arrive after this object is destroyed. The handle then gives null, and the
    // failure goes to the caller instead of to a fallback.
    engine::Handle<KestrelAPI> self(this);
    req->OnFailure.push_back([self, success, failure, mayFallBack](int32_t code, const std::string& reason) {
        Utils::Log("KestrelApi: PlayerRegister Failure. code: " + std::to_string(code) +
                   " reason: " + reason);
        KestrelAPI* me = self.get();
        // One fallback per call: a server answering 409 and 404 alternately must not loop us.
        if (code == static_cast<int32_t>(ResponseCodes::CONFLICT) && mayFallBack && me)
            me->Login(success, failure, false);
        else
            Fail(failure, code, reason);
    });
    req->Execute(false);
}

// Mirror image of Register: a reply that the player is unknown leads to one registration attempt.
// Unlike Register it has no shortcut for a known player, so each call with a device id sends a
// request.
void KestrelAPI::Login(LoginSuccess success, Failure failure, bool mayFallBack) {
    Utils::Log("KestrelApi: PlayerLogin");
    if (Utils::DeviceId().empty()) {
        Fail(failure, 404, kNoDeviceId);
        return;
    }
    const std::string body = Utils::GetStringFromDictionary(SignInBody(false));
    Utils::Log("KestrelApi: PlayerLogin URI = " + EndPoints::LoginPlayer());
    auto req = std::make_shared<WWWRequest>(EndPoints::LoginPlayer(), "POST", std::nullopt);
    req->SkipUserAgent = true;
    req->ForceUnzip = true;
    req->SetBody(body);
    req->OnSuccess.push_back([success, failure](const std::string& reply) {
        Utils::Log("KestrelApi: PlayerLogin SUCCESS.");
        SignedIn("PlayerLogin", reply, success, failure);
    });
    engine::Handle<KestrelAPI> self(this);
    req->OnFailure.push_back([self, success, failure, mayFallBack](int32_t code, const std::string& reason) {
        Utils::Log("KestrelApi: PlayerLogin Failure. code: " + std::to_string(code) + " reason: " + reason);
        KestrelAPI* me = self.get();
        if (code == static_cast<int32_t>(ResponseCodes::FORBIDDEN)) {
            // Needs nothing from this object, so the message goes out even if the object is gone
            // by now.
            MessageBroker::Publish("//player/banned");
            Fail(failure, code, reason);  // the caller is told too, so nobody waits for ever
        } else if (code == static_cast<int32_t>(ResponseCodes::NOT_FOUND) && mayFallBack && me) {
            me->Register(success, failure, false);
        } else {
            Fail(failure, code, reason);
        }
    });
    req->Execute(false);
}

// ---- device id

void KestrelAPI::ReplaceDeviceId() {
    const auto unique = Utils::DeviceUniqueIdentifier();
    if (!unique || unique->empty()) return;  // never replace with an unknown id
    const std::string stored = Utils::DeviceId();
    // Tested again here although CreateRequest has just done so, so that the method can be called
    // on its own without sending a needless request.
    if (stored == *unique) return;
    // Every diverted request lands here; one replacement at a time is enough.
    if (replacingDeviceId_) return;
    platform::JsonDict body = platform::JsonDict::object();
    body[APIRequest::DeviceId] = *unique;
    body[APIRequest::OldDeviceId] = stored;
    const std::string text = Utils::GetStringFromDictionary(body);
    Utils::Log("KestrelApi: PlayerLink Payload = " + text);
    // Built by hand and not through CreateRequest: the ids still differ at this point, so an
    // authorized request would be diverted straight back here.
    auto req = std::make_shared<WWWRequest>(EndPoints::PlayerLink(), "POST", AuthorizationToken().ToString());
    req->SkipUserAgent = true;
    req->ForceUnzip = true;
    req->SetBody(text);
    const std::string newId = *unique;
    engine::Handle<KestrelAPI> self(this);
    req->OnSuccess.push_back([self, newId](const std::string& reply) {
        if (KestrelAPI* me = self.get()) me->replacingDeviceId_ = false;
        Utils::Log("KestrelApi: PlayerLink SUCCESS. response: " + reply);
        // Stored and held ids change only after the backend has accepted the link. Both are
        // written even if this object is gone, since the backend already knows the new id.
        Store().SetString(LocalStoreKey::DeviceId, newId);
        Utils::__deviceId = newId;  // the id held in memory follows, so requests stop diverting
    });
    // The old id stays in place, so the next authorized request finds the difference again and
    // starts another attempt.
    req->OnFailure.push_back([self](int32_t, const std::string&) {
        if (KestrelAPI* me = self.get()) me->replacingDeviceId_ = false;
    });
    // Set before Execute, so that a callback running inside it clears the flag last. The other way
    // round, the flag would stay set and block later replacements.
    replacingDeviceId_ = true;
    req->Execute(false);
}

// ---- profile

void KestrelAPI::PlayerSet(const platform::JsonDict& playerData, SetSuccess successCallback,
                           Failure failureCallback) {
    // One set at a time: a second call is refused, not queued, and its caller must try again
    // later. The flag guards sets only; PlayerGet does not look at it.
    if (isSyncingGet) {
        Fail(failureCallback, LocalCodes::ProfileSetInFlight, "A profile set is already in flight");
        return;
    }
    Utils::Log("KestrelApi: PlayerSet");
    const int64_t lastSync = Store().GetLongOrDefault(LocalStoreKey::LastPlayerDataSyncTimestamp);
    // Works on a copy, so the removals below do not reach the caller's data. Anything but an
    // object is sent as an empty object plus the sync time.
    platform::JsonDict copy = playerData.is_object() ? playerData : platform::JsonDict::object();
    copy.erase("ni");
    copy.erase(Vireo::NewPlayerSchema::PendingGrants);  // this device's own bookkeeping
    copy[APIRequest::LastUpdatedTime] = lastSync;
    Utils::Log("Payload: " + Utils::DictionaryToString(copy));
    // Set before sending: a request diverted at once answers inside CreateRequest.
    isSyncingGet = true;
    engine::Handle<KestrelAPI> self(this);
    CreateRequest(
        EndPoints::PlayerSync(), "POST", std::optional<platform::JsonDict>(copy),
        [self, lastSync, successCallback](const std::optional<platform::JsonDict>& reply,
                                          const std::string&) {
            // Cleared before the callback runs, so that the callback may start the next set
            // itself.
            if (KestrelAPI* me = self.get()) me->isSyncingGet = false;
            // A reply without a time keeps the one that was sent. With 500 stored and no time in
            // the reply, 500 is written back and passed to the callback.
            int64_t time = lastSync;
            if (reply)
                if (const auto u = LastUpdated(*reply)) time = *u;
            Store().SetLong(LocalStoreKey::LastPlayerDataSyncTimestamp, time);
            if (successCallback) successCallback(time);
        },
        [self, failureCallback](int32_t code, const std::string& reason) {
            KestrelAPI* me = self.get();
            if (me) me->isSyncingGet = false;
            // The backend no longer accepts this state, so the profile is downloaded and the
            // message follows only once that has worked. The caller of the set still gets its
            // failure below, usually before the download is done.
            if (code == static_cast<int32_t>(ResponseCodes::GONE) && me) {
                me->PlayerGet(
                    [] {
                        Utils::Log("PlayerGet DONE!!!! Publishing out of date message.");
                        MessageBroker::Publish("//player/out_of_date");
                    },
                    nullptr);
            }
            Fail(failureCallback, code, reason);
        },
        true);
}

// Downloads the profile and puts it in place of the running one. An unreadable or rejected profile
// ends in the failure callback before anything is saved or the sync time moves.
void KestrelAPI::PlayerGet(Success successCallback, Failure failureCallback) {
    CreateRequest(
        EndPoints::PlayerSync(), "GET", std::string(),
        [successCallback, failureCallback](const std::optional<platform::JsonDict>& reply,
                                           const std::string&) {
            // The running profile is replaced only by one that passes the profile's own checks.
            if (!reply) {
                Fail(failureCallback, static_cast<int32_t>(ResponseCodes::UNSUPPORTED_MEDIA_TYPE),
                     kInvalidProfile);
                return;
            }
            // Read before the download is applied, because that may overwrite it. A nickname known
            // on this device wins over the downloaded one; an empty one lets the download's stand.
            const std::string nickname = PlayerData::Nickname();
            if (!PlayerData::FromDownloadedJSON(platform::JSONNode(*reply))) {
                Fail(failureCallback, static_cast<int32_t>(ResponseCodes::UNSUPPORTED_MEDIA_TYPE),
                     kInvalidProfile);
                return;
            }
            if (!nickname.empty()) PlayerData::SetNickname(nickname);
            // over missing texts, only a profile that loses nothing by it is saved
            if (DataManager* dm = DataManager::Instance()) dm->JudgeProfileSaves(platform::SerializeJSON(*reply));
            PlayerData::Save();
            // Falls back to the stored time when the reply has none, so the next PlayerSet does
            // not send a zero in place of a known time.
            const int64_t stored = Store().GetLongOrDefault(LocalStoreKey::LastPlayerDataSyncTimestamp);
            Store().SetLong(LocalStoreKey::LastPlayerDataSyncTimestamp, LastUpdated(*reply).value_or(stored));
            if (successCallback) successCallback();
        },
        failureCallback, true);
}

// ---- uploads and purchases

void KestrelAPI::SyncTaskList(const std::string& url, const std::vector<const ISyncData*>& list,
                              Success successCallback, Failure failureCallback,
                              const std::vector<std::string>& recordIds) {
    // Sends the whole list as one JSON array, so it succeeds or fails as a unit. Null entries are
    // left out, and an empty list still goes out as an empty array.
    platform::JsonValue array = platform::JsonValue::array();
    for (const ISyncData* record : list)
        if (record) array.push_back(record->ToDictionary());
    const std::string text = platform::SerializeJSON(array);
    Utils::LogError("URL: " + url + " payload = " + text);
    UploadExtras extras;
    // Makes a redirect or an HTML page count as a failure. Without it the success callback would
    // run for records the backend never answered for.
    extras.backendReplyOnly = true;
    if (!recordIds.empty()) {
        std::string ids;
        // Joined by commas without spaces: ids a, b and c give "a,b,c". With no ids the header is
        // left out altogether.
        for (const std::string& id : recordIds) ids += (ids.empty() ? "" : ",") + id;
        extras.headers.emplace_back(kRecordIdsHeader, ids);
    }
    CreateRequest(
        url, "POST", text,
        [successCallback](const std::optional<platform::JsonDict>&, const std::string&) {
            if (successCallback) successCallback();
        },
        failureCallback, true, false, extras);
}

void KestrelAPI::PurchaseVerify(int32_t playerLevel, const std::string& itemId, const std::string& receipt,
                                Success successCallback, Failure failureCallback) {
    platform::JsonDict body = platform::JsonDict::object();
    body["l"] = playerLevel;
    body["i"] = itemId;
    body["r"] = receipt;
    // The last argument marks the request as sensitive, so CreateRequest keeps the receipt and the
    // reply text out of its log lines. Uploads pass false there and are logged in full.
    CreateRequest(
        EndPoints::PurchaseVerify(), "POST", std::optional<platform::JsonDict>(body),
        [successCallback](const std::optional<platform::JsonDict>&, const std::string&) {
            if (successCallback) successCallback();
        },
        failureCallback, true, true);
}
