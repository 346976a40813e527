/*
 * Keeps the first component as the shared instance, turns the time left to a deadline into text
 * and stores a callback that nothing here calls; the end of a duplicate component leaves the
 * instance in place.
 */
#include "analytics/firebase_auth_manager.h"

#include <cstdio>

#include "engine/templates.h"
#include "framework/utils.h"

namespace Halvorn::Core {

void FirebaseAuthManager::Awake() {
    if (instance) return;
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void FirebaseAuthManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// With 125 seconds left, 125 / 60 = 2 and 125 % 60 = 5 give "02:05".
std::string FirebaseAuthManager::VerifyTimerString() const {
    const int64_t left = currentTime - Utils::CurrentUTCTimestamp();
    if (left <= 0) return "00:00";
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>((left / 60) % 60),
                  static_cast<long long>(left % 60));
    return text;
}

void FirebaseAuthManager::VerifyCode(const std::string&, VerifyCallbackFn callback) {
    VerifyCallback = std::move(callback);  // answered by a verification service, when one is connected
}

}  // namespace Halvorn::Core
