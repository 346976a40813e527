// The backend client: status check, register and login, device-id replacement, profile set and
// get, record uploads and purchase verification, each answering through exactly one callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/access_token.h"
#include "engine/behaviour.h"
#include "platform/json_dict.h"
#include "zv_settings.h"

class ISyncData;

class KestrelAPI : public engine::Behaviour {
  public:
    // callbacks
    using StatusCallback = std::function<void()>;
    using LoginSuccess = std::function<void(const std::string& token, const std::string& nickname)>;
    using Failure = std::function<void(int32_t code, const std::string& reason)>;
    using Success = std::function<void()>;
    using SetSuccess = std::function<void(int64_t lastUpdated)>;
    using RequestSuccess =
        std::function<void(const std::optional<platform::JsonDict>& reply, const std::string& text)>;

    static constexpr const char* DEVICE_TYPE = "a";

    // Codes of failures that got no reply to report; none is an HTTP status, so no status reaction
    // picks them up.
    struct LocalCodes {
        static constexpr int32_t DeviceIdReplacement = 1;  // diverted into a device-id replacement
        static constexpr int32_t ProfileSetInFlight = 2;
        static constexpr int32_t LoginDeclined = 3;  // not registered, blocked or in flight
    };

    class APIRequest {
      public:
        static constexpr const char* AccessToken = "a";
        static constexpr const char* PlayerNickname = "n";
        static constexpr const char* DeviceId = "i";
        static constexpr const char* OldDeviceId = "o";
        static constexpr const char* DeviceType = "t";
        static constexpr const char* LastUpdatedTime = "u";
        static constexpr const char* ClientVersion = "v";
        static constexpr const char* CreateTime = "c";
    };

    class APIResponse {
      public:
        static constexpr const char* AccessToken = "a";
        static constexpr const char* PlayerNickname = "n";
        static constexpr const char* LastUpdatedTime = "u";
    };

    class EndPoints {
      public:
        static inline std::string BASE_URL = zv::settings::kBackendBaseUrl;  // tests point it at the fake

        static std::string StatusCheck() { return BASE_URL + "/status/check/a"; }
        static std::string RegisterPlayer() { return BASE_URL + "/account/register"; }
        static std::string LoginPlayer() { return BASE_URL + "/account/login"; }
        static std::string PlayerSync() { return BASE_URL + "/player/value"; }
        static std::string PlayerLink() { return BASE_URL + "/account/replace"; }
        static std::string PurchaseVerify() { return BASE_URL + "/purchase/verify"; }

        // one upload endpoint; built on first read and kept
        class AnalyticsURL {
          public:
            std::string URLCode;
            std::string URLString;

            static constexpr const char* ResourceAnalyticsCode = "01";
            static constexpr const char* LevelAnalyticsCode = "02";
            static constexpr const char* MissionAnalyticsCode = "03";
            static constexpr const char* AchievementAnalyticsCode = "04";
            static constexpr const char* VehicleAnalyticsCode = "05";
            static constexpr const char* DroneAnalyticsCode = "06";
            static constexpr const char* RaceAnalyticsCode = "07";
            static constexpr const char* ReviveAnalyticsCode = "08";
            static constexpr const char* AdAnalyticsCode = "09";
            static constexpr const char* DailyRewardAnalyticsCode = "10";
            static constexpr const char* DailyChallengeAnalyticsCode = "11";
            static constexpr const char* GachaAnalyticsCode = "12";
            static constexpr const char* ActivityAnalyticsCode = "13";
            static constexpr const char* VehiclePartAnalyticsCode = "14";

            static const AnalyticsURL& ResourcesURL();
            static const AnalyticsURL& LevelUpUrl();
            static const AnalyticsURL& MissionsURL();
            static const AnalyticsURL& AchievementsURL();
            static const AnalyticsURL& VehicleURL();
            static const AnalyticsURL& DroneURL();
            static const AnalyticsURL& RaceURL();
            static const AnalyticsURL& ReviveURL();
            static const AnalyticsURL& AdUrl();
            static const AnalyticsURL& DailyRewardsURL();
            static const AnalyticsURL& DailyChallengeURL();
            static const AnalyticsURL& GachaURL();
            static const AnalyticsURL& ActivityURL();
            static const AnalyticsURL& VehiclePartURL();

            static const AnalyticsURL* UrlWithCode(const std::string& code);  // none outside "01".."14"
            static void ResetForTests();  // forget the built pairs (after BASE_URL changes)
        };
    };

    enum class ResponseCodes {
        CONTINUE = 100,
        SWITCHING_PROTOCOLS = 101,
        PROCESSING = 102,
        OK = 200,
        CREATED = 201,
        ACCEPTED = 202,
        NON_AUTHORITATIVE_INFORMATION = 203,
        NO_CONTENT = 204,
        RESET_CONTENT = 205,
        PARTIAL_CONTENT = 206,
        MULTI_STATUS = 207,
        ALREADY_REPORTED = 208,
        IM_USED = 226,
        MULTIPLE_CHOICES = 300,
        MOVED_PERMANENTLY = 301,
        FOUND = 302,
        SEE_OTHER = 303,
        NOT_MODIFIED = 304,
        USE_PROXY = 305,
        TEMPORARY_REDIRECT = 307,
        PERMANENT_REDIRECT = 308,
        BAD_REQUEST = 400,
        UNAUTHORIZED = 401,
        PAYMENT_REQUIRED = 402,
        FORBIDDEN = 403,
        NOT_FOUND = 404,
        METHOD_NOT_ALLOWED = 405,
        NOT_ACCEPTABLE = 406,
        PROXY_AUTHENTICATION_REQUIRED = 407,
        REQUEST_TIMEOUT = 408,
        CONFLICT = 409,
        GONE = 410,
        LENGTH_REQUIRED = 411,
        PRECONDITION_FAILED = 412,
        PAYLOAD_TOO_LARGE = 413,
        URI_TOO_LONG = 414,
        UNSUPPORTED_MEDIA_TYPE = 415,
        RANGE_NOT_SATISFIABLE = 416,
        EXPECTATION_FAILED = 417,
        IM_A_TEAPOT = 418,
        MISDIRECTED_REQUEST = 421,
        UNPROCESSABLE_ENTITY = 422,
        LOCKED = 423,
        FAILED_DEPENDENCY = 424,
        TOO_EARLY = 425,
        UPGRADE_REQUIRED = 426,
        PRECONDITION_REQUIRED = 428,
        TOO_MANY_REQUESTS = 429,
        REQUEST_HEADER_FIELDS_TOO_LARGE = 431,
        UNAVAILABLE_FOR_LEGAL_REASONS = 451,
        INTERNAL_SERVER_ERROR = 500,
        NOT_IMPLEMENTED = 501,
        BAD_GATEWAY = 502,
        SERVICE_UNAVAILABLE = 503,
        GATEWAY_TIMEOUT = 504,
        HTTP_VERSION_NOT_SUPPORTED = 505,
        VARIANT_ALSO_NEGOTIATES = 506,
        INSUFFICIENT_STORAGE = 507,
        LOOP_DETECTED = 508,
        NOT_EXTENDED = 510,
        NETWORK_AUTHENTICATION_REQUIRED = 511,
    };

    static KestrelAPI* Instance() { return _instance; }

    // lifecycle
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // operations
    void StatusCheck(StatusCallback callback);
    void PlayerRegister(LoginSuccess successCallback, Failure failureCallback);
    void PlayerLogin(LoginSuccess successCallback, Failure failureCallback);
    void ReplaceDeviceId();
    void PlayerSet(const platform::JsonDict& playerData, SetSuccess successCallback, Failure failureCallback);
    void PlayerGet(Success successCallback, Failure failureCallback);
    // Posts upload records. recordIds, one per record in body order, go in the "X-Record-Ids"
    // header (comma-separated) so the backend can drop a record it already stored; the body stays
    // the bare records. Success means the backend took them: a 3xx or an HTML reply (a captive
    // portal, a proxy's page) is a failure, logged, so the records stay queued.
    void SyncTaskList(const std::string& url, const std::vector<const ISyncData*>& list,
                      Success successCallback, Failure failureCallback,
                      const std::vector<std::string>& recordIds = {});
    static constexpr const char* kRecordIdsHeader = "X-Record-Ids";
    void PurchaseVerify(int32_t playerLevel, const std::string& itemId, const std::string& receipt,
                        Success successCallback, Failure failureCallback);

    // the common request builder; sensitive keeps the payload and the reply out of the log
    void CreateRequest(const std::string& url, const std::string& method, const std::string& data,
                       RequestSuccess successCallback, Failure failureCallback, bool needsAuthorization,
                       bool sensitive = false);
    // What an upload sends beside its body, and whether its reply must be the backend's own.
    struct UploadExtras {
        std::vector<std::pair<std::string, std::string>> headers;
        bool backendReplyOnly = false;  // a 3xx or an HTML reply fails
    };
    void CreateRequest(const std::string& url, const std::string& method, const std::string& data,
                       RequestSuccess successCallback, Failure failureCallback, bool needsAuthorization,
                       bool sensitive, const UploadExtras& extras);
    // always authorised, whatever needsAuthorization says
    void CreateRequest(const std::string& url, const std::string& method,
                       const std::optional<platform::JsonDict>& data, RequestSuccess successCallback,
                       Failure failureCallback, bool needsAuthorization, bool sensitive = false);

    // token
    static AccessToken& AuthorizationToken();  // from the local store on first read
    static void SetAuthorizationToken(AccessToken token);

    // A replacement is due only when the advertising id is known, not empty and differs from the
    // id held; an unknown id counts as no change.
    static bool DeviceIdChanged();

    bool isSyncingGet = false;  // a profile set is in flight
    bool replacingDeviceId_ = false;  // a device-id replacement is in flight

    static void ResetForTests();

  private:
    void Register(LoginSuccess success, Failure failure, bool mayFallBack);
    void Login(LoginSuccess success, Failure failure, bool mayFallBack);
    static bool SignedIn(const std::string& what, const std::string& reply, const LoginSuccess& success,
                         const Failure& failure);

    static inline KestrelAPI* _instance = nullptr;
    static inline std::optional<AccessToken> _authorizationToken;
};
