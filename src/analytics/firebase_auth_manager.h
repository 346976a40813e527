// A placeholder for phone-number verification: it keeps the number and the callback it is given
// and never verifies a code by itself. No verification service is connected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/behaviour.h"

namespace Halvorn::Core {

class FirebaseAuthManager : public engine::Behaviour {
  public:
    using VerifyCallbackFn = std::function<void(bool verified)>;

    static inline FirebaseAuthManager* instance = nullptr;

    uint32_t phoneAuthTimeoutMs = 60000;
    bool UIEnabled = true;
    std::string currPhoneNumber;
    int64_t currentTime = 0;  // UTC seconds the verification timer runs to
    VerifyCallbackFn VerifyCallback;
    bool fetchingToken = false, signInAndFetchProfile = false, isVerifyingPhone = false;  // nothing sets them
    std::string phoneAuthVerificationId;

    void Awake() override;  // the first becomes the instance and is kept
    void OnDestroy() override;

    void VerifyPhoneNumber(const std::string& number) { currPhoneNumber = number; }
    std::string VerifyTimerString() const;  // "00:00" once the time is past, else "mm:ss"
    void EnableUI() { UIEnabled = true; }
    void InitializeFirebase() {}
    bool LogTaskCompletion() const { return false; }
    void VerifyCode(const std::string& code, VerifyCallbackFn callback);

    static void ResetForTests() { instance = nullptr; }
};

}  // namespace Halvorn::Core
