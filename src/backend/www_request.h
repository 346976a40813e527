// One backend HTTP exchange: target, method, bearer token, headers, body and chained callbacks,
// sent through WWWRequestExecutor.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine.h"

class WWWRequest : public std::enable_shared_from_this<WWWRequest> {
  public:
    using SuccessCallback = std::function<void(const std::string& reply)>;
    using FailureCallback = std::function<void(int32_t statusCode, const std::string& reason)>;

    // Build with std::make_shared: Execute hands the request itself to the executor.
    WWWRequest(std::string uri, const std::string& method, const std::optional<std::string>& authToken);

    // request
    void SetBody(const std::string& body);
    void SetAuthToken(const std::optional<std::string>& authToken);
    void AddHeader(const std::string& name, const std::string& val);  // the last value wins
    const std::map<std::string, std::string>& GetHeaders() const { return headers; }
    bool NeedsAuthorization() const { return AuthHeader && !AuthHeader->empty(); }
    const std::string& Uri() const { return uri_; }
    void SetUri(std::string uri) { uri_ = std::move(uri); }
    const std::string& Method() const { return method_; }
    void SetMethod(const std::string& method);
    const std::optional<std::string>& Body() const { return body_; }
    bool IsLogEnabled() const { return true; }

    // sending
    void Execute(bool forced);
    // Logs and chains like Execute, then runs the exchange inside the caller's routine.
    engine::Routine ExecuteAsRoutine();
    bool shouldRetry() const { return RETRY_REQUESTS && retryCount < 3; }

    // callbacks run in the order added; an empty list is skipped
    void InvokeSuccess(const std::string& reply) const;
    void InvokeFailure(int32_t statusCode, const std::string& reason) const;

    // The debug line for the body: the text itself, or a mark when it carries secrets.
    std::string BodyForLog() const;

    std::map<std::string, std::string> headers;  // extra headers, filled by AddHeader
    std::optional<std::string> AuthHeader;       // "Bearer " + token; never written to the log
    std::vector<SuccessCallback> OnSuccess;
    std::vector<FailureCallback> OnFailure;
    static inline bool RETRY_REQUESTS = false;  // nothing turns it on
    int32_t retryCount = 0;                     // times handed to the executor
    bool SkipUserAgent = false;
    bool ForceUnzip = false;
    bool Sensitive = false;  // body and reply carry secrets (tokens, receipts): the log shows neither
    // What the last reply said of itself, set before its callbacks run (0 and empty before any).
    long ReplyStatus = 0;
    std::string ReplyContentType;

  private:
    void LogAndChain();

    std::string uri_;
    std::string method_;
    std::optional<std::string> body_;
};
