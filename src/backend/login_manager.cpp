/*
 * Keeps the player's backend session fresh. A loop checks the token's expiry at intervals and
 * other code can ask through the static Login; both end in the member login, whose guards let one
 * request run at a time and hold off after a failure. Success passes to PlayerLoggedIn, which
 * pushes the profile and clears that state.
 */
#include "backend/login_manager.h"

#include "analytics/analytics_events.h"
#include "backend/kestrel_api.h"
#include "engine/handle.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "profile/player_data.h"

namespace {
LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}

void Decline(const LoginManager::Failure& failure, const std::string& reason) {
    if (failure) failure(KestrelAPI::LocalCodes::LoginDeclined, reason);
}
}  // namespace

bool LoginManager::IsLoggedIn() {
    return _instance && _instance->isLoggedIn();
}

void LoginManager::Login(LoginSuccess successCallback, Failure failureCallback) {
    if (!_instance) {
        Decline(failureCallback, "Login declined: no login manager");
        return;
    }
    _instance->login(std::move(successCallback), std::move(failureCallback));
}

void LoginManager::Awake() {
    _instance = this;
    // Reloading both times keeps a wait that began before a restart in force.
    lastLoginTime = Store().GetLongOrDefault(LocalStoreKey::LastLoginTime);
    lastLoginAttempt = Store().GetLongOrDefault(LocalStoreKey::LastLoginAttempt);
}

void LoginManager::OnEnable() {
    // The handler serves this event as well as login's own success callback, so it must also work
    // when no request was started here.
    ZVActionManager::PlayerDataEvents::PlayerLoggedIn.Add(this, &LoginManager::PlayerLoggedIn);
}

void LoginManager::OnDisable() {
    ZVActionManager::PlayerDataEvents::PlayerLoggedIn.Remove(this, &LoginManager::PlayerLoggedIn);
}

void LoginManager::Start() {
    StartRoutine("UpdateLoop", UpdateLoop());
}

void LoginManager::OnDestroy() {
    // A newer manager may already have taken the slot in Awake, and must keep it.
    if (_instance == this) _instance = nullptr;
}

int64_t LoginManager::LoginExpiryTimeStamp() const {
    return KestrelAPI::AuthorizationToken().ExpiryTime();
}

// The session counts as over kExpiryMargin early: were the margin 60, a token expiring at 1000
// would count up to 939.
bool LoginManager::isLoggedIn() const {
    return Utils::CurrentUTCTimestamp() < LoginExpiryTimeStamp() - kExpiryMargin;
}

void LoginManager::login(LoginSuccess successCallback, Failure failureCallback) {
    if (!PlayerData::IsRegistered()) return Decline(failureCallback, "Login declined: not registered");
    // The bound is inclusive: with a wait of 30, a failure at 1000 still declines at 1030 and
    // passes at 1031.
    if (Utils::CurrentUTCTimestamp() - lastLoginAttempt <= RETRY_WAIT_DURATION)
        return Decline(failureCallback, "Login declined: waiting after a failed attempt");
    if (alreadyLoggingIn) return Decline(failureCallback, "Login declined: a login is in flight");
    KestrelAPI* api = KestrelAPI::Instance();
    if (!api) return Decline(failureCallback, "Login declined: no backend client");

    // Raised after the last guard, so no decline leaves it set, and before the call, so a callback
    // that ran at once could still clear it.
    alreadyLoggingIn = true;
    // The reply may come after the manager is gone; the handle then yields null and only the
    // caller's callback runs.
    engine::Handle<LoginManager> self(this);
    api->PlayerLogin(
        [self, successCallback](const std::string& token, const std::string& nickname) {
            if (LoginManager* me = self.get()) me->PlayerLoggedIn();
            if (successCallback) successCallback(token, nickname);
        },
        [self, failureCallback](int32_t code, const std::string& reason) {
            if (LoginManager* me = self.get()) {
                me->alreadyLoggingIn = false;
                // The wait runs from the failed reply, not from the request.
                me->lastLoginAttempt = Utils::CurrentUTCTimestamp();
                Store().SetLong(LocalStoreKey::LastLoginAttempt, me->lastLoginAttempt);
            }
            if (failureCallback) failureCallback(code, reason);
        });
}

void LoginManager::PlayerLoggedIn() {
    // A profile that does not parse is not sent: an empty one would overwrite the server's copy.
    if (KestrelAPI* api = KestrelAPI::Instance())
        if (const auto profile = PlayerData::ToDictionary()) api->PlayerSet(*profile, nullptr, nullptr);
    alreadyLoggingIn = false;
    // Zero lifts the retry wait, here and in the store.
    lastLoginAttempt = 0;
    lastLoginTime = Utils::CurrentUTCTimestamp();
    Store().SetLong(LocalStoreKey::LastLoginTime, lastLoginTime);
    Store().SetLong(LocalStoreKey::LastLoginAttempt, 0);
}

engine::Routine LoginManager::UpdateLoop() {
    co_await engine::Seconds(kCheckInterval);
    for (;;) {
        // Declines go unreported here; the next check simply tries again.
        if (!isLoggedIn()) login(nullptr, nullptr);
        co_await engine::Seconds(kCheckInterval);
    }
}
