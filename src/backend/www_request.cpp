/*
 * Holds what one backend exchange needs and hands itself to the executor. Callers set the parts
 * first, then call Execute or ExecuteAsRoutine; both log the request and add a logging handler
 * behind those already in each callback list. The executor reports back through InvokeSuccess or
 * InvokeFailure.
 */
#include "backend/www_request.h"

#include <cctype>

#include "backend/www_request_executor.h"
#include "framework/utils.h"

namespace {
std::string Upper(std::string text) {
    // toupper is undefined for a negative char, hence the step through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

WWWRequest::WWWRequest(std::string uri, const std::string& method,
                       const std::optional<std::string>& authToken)
    : uri_(std::move(uri)), method_(Upper(method)) {
    SetAuthToken(authToken);
}

void WWWRequest::SetMethod(const std::string& method) {
    method_ = Upper(method);
}

void WWWRequest::SetBody(const std::string& body) {
    // The text is logged at once, so Sensitive must be set before this call if the body carries
    // secrets.
    body_ = body;
    Utils::Log("WWWRequest SetBody: " + BodyForLog());
}

void WWWRequest::SetAuthToken(const std::optional<std::string>& authToken) {
    if (authToken && !authToken->empty())
        AuthHeader = "Bearer " + *authToken;
    else
        AuthHeader.reset();
}

void WWWRequest::AddHeader(const std::string& name, const std::string& val) {
    // emplace leaves an existing key untouched, so the old value has to go first.
    headers.erase(name);
    headers.emplace(name, val);
}

std::string WWWRequest::BodyForLog() const {
    if (!body_) return "body is null";
    return Sensitive ? "<redacted>" : *body_;
}

void WWWRequest::InvokeSuccess(const std::string& reply) const {
    const std::vector<SuccessCallback> handlers = OnSuccess;  // a handler may add more
    for (const auto& fn : handlers)
        if (fn) fn(reply);
}

void WWWRequest::InvokeFailure(int32_t statusCode, const std::string& reason) const {
    const std::vector<FailureCallback> handlers = OnFailure;
    for (const auto& fn : handlers)
        if (fn) fn(statusCode, reason);
}

void WWWRequest::LogAndChain() {
    Utils::Log("WWWRequest - Execute - " + method_ + " URL: " + uri_);
    Utils::Log(std::string("Authorization header attached: ") + (NeedsAuthorization() ? "True" : "False"));
    Utils::Log("Body: " + BodyForLog());
    // The handlers capture copies, not the request: a shared pointer to it inside its own lists
    // would keep it alive for good.
    const std::string method = method_;
    const std::string uri = uri_;
    OnSuccess.push_back(
        [method, uri](const std::string&) { Utils::Log("WWWRequest success: " + method + " " + uri); });
    OnFailure.push_back([method, uri](int32_t code, const std::string& reason) {
        Utils::Log("WWWRequest failure: " + method + " " + uri + " StatusCode: " + std::to_string(code) +
                   " Reason: " + reason);
    });
}

void WWWRequest::Execute(bool forced) {
    LogAndChain();
    // With RETRY_REQUESTS off, an unforced call sends only while retryCount is 0; with it on,
    // counts 0, 1 and 2 may send and 3 may not. A forced call skips the limit.
    if (forced || retryCount == 0 || shouldRetry()) {
        ++retryCount;
        WWWRequestExecutor::Execute(shared_from_this());
    }
}

engine::Routine WWWRequest::ExecuteAsRoutine() {
    std::shared_ptr<WWWRequest> self = shared_from_this();  // alive until the exchange ends
    self->LogAndChain();
    co_await WWWRequestExecutor::Instance()->ExecuteRequest(self);
}
