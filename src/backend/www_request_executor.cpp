#include "backend/www_request_executor.h"

#include "backend/www_request.h"
#include "engine/random.h"
#include "framework/utils.h"
#include "platform/json_dict.h"
#include "platform/web_request.h"

namespace {
constexpr const char* kNotJson = "Invalid server response received - only JSON object allowed.";
constexpr const char* kTopLevelArray =
    "Invalid server response received - only top-level JSON object allowed.";
}  // namespace

void WWWRequestExecutor::Execute(std::shared_ptr<WWWRequest> req) {
    Instance()->InitExecute(std::move(req));
}

void WWWRequestExecutor::InitExecute(std::shared_ptr<WWWRequest> req) {
    StartRoutine(ExecuteRequest(std::move(req)));
}

// The desktop build never compresses: the gzip switches stay off, so a compressed reply is read as it came.
std::string WWWRequestExecutor::GetBody(const platform::WebRequest& reply) {
    return reply.data();
}

engine::Routine WWWRequestExecutor::ExecuteRequest(std::shared_ptr<WWWRequest> req) {
    Utils::Log("[WWWRequestExecutor] ExecuteRequest URI " + req->Uri());
    if (!req->SkipUserAgent) req->AddHeader("User-Agent", USER_AGENT);
    req->AddHeader("Accept", "application/json");
    req->AddHeader("Content-Type", "application/json");
    if (req->NeedsAuthorization()) req->AddHeader("Authorization", *req->AuthHeader);
    Utils::Log(std::string("needs auth = ") + (req->NeedsAuthorization() ? "True" : "False"));
    // EnableGZipResponse / EnableGZipRequest would add the encodings here; both are off for good.

    auto web = platform::WebRequest::Create(req->Uri(), req->Method());
    web->SetTimeout(timeoutSeconds);
    if (req->Body()) web->SetBody(*req->Body());
    for (const auto& [name, value] : req->GetHeaders()) web->SetRequestHeader(name, value);
    Utils::Log("[WWWRequestExecutor] web request created");
    co_await web->SendWebRequest();

    const long status = web->responseCode();
    req->ReplyStatus = status;
    req->ReplyContentType = web->GetResponseHeader("Content-Type").value_or("");
    Utils::Log("[WWWRequestExecutor] status " + std::to_string(status));
    if (web->isNetworkError() || web->isHttpError()) {
        Utils::Log("Request error. Url = " + req->Uri() + " error = " + web->error());
        if (status == 504 && req->shouldRetry()) {
            const float wait = static_cast<float>(engine::Random::Range(10, 51)) / 100.0f;
            co_await engine::RealSeconds(wait);
            req->Execute(false);
            co_return;
        }
        req->InvokeFailure(static_cast<int32_t>(status), web->error());
        co_return;
    }

    Utils::Log("Request Successful. Url = " + req->Uri() + " ");
    const std::string& bytes = web->data();
    if (bytes.empty()) {
        req->InvokeSuccess("");
        co_return;
    }
    const std::string text = GetBody(*web);
    platform::JsonValue value;
    bool parsed = true;
    try {
        value = platform::ParseJson(text);
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed || value.is_null())
        req->InvokeFailure(415, kNotJson);
    else if (value.is_array())
        req->InvokeFailure(501, kTopLevelArray);
    else
        req->InvokeSuccess(text);
}
