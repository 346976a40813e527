// Keeps the player signed in: logged in until 10 s before the token expires, a check once a
// minute, 300 s of rest after a failed attempt, and the whole profile sent after every login.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

class LoginManager : public engine::Behaviour {
  public:
    using LoginSuccess = std::function<void(const std::string& token, const std::string& nickname)>;
    using Failure = std::function<void(int32_t code, const std::string& reason)>;

    static constexpr int32_t RETRY_WAIT_DURATION = 300;
    static constexpr float kCheckInterval = 60.0f;
    static constexpr int64_t kExpiryMargin = 10;

    static LoginManager* Instance() { return _instance; }

    // entry points of the rest of the game
    static bool IsLoggedIn();
    static void Login(LoginSuccess successCallback, Failure failureCallback);

    // lifecycle
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool isLoggedIn() const;
    // Declined calls (not registered, blocked, already logging in) answer at once with
    // KestrelAPI::LocalCodes::LoginDeclined, so no caller waits for an answer that never comes.
    void login(LoginSuccess successCallback, Failure failureCallback);
    void PlayerLoggedIn();
    int64_t LoginExpiryTimeStamp() const;

    int64_t lastLoginTime = 0;  // UTC seconds of the last successful login
    bool alreadyLoggingIn = false;
    int64_t lastLoginAttempt = 0;  // UTC seconds of the last failed login, 0 after a success

    static void ResetForTests() { _instance = nullptr; }

  private:
    engine::Routine UpdateLoop();

    static inline LoginManager* _instance = nullptr;
};
