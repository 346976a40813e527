/*
 * Carries a request through one HTTP exchange and reports the result to the request's own
 * callbacks. Execute passes it to the shared instance, which starts ExecuteRequest as a routine;
 * WWWRequest::ExecuteAsRoutine awaits that same routine directly. The routine sets the headers,
 * may pack the body, waits for the reply, then either sends again after a 504 or calls the success
 * or failure handlers. Packing and unpacking both move their bytes through CopyTo.
 */
#include "backend/www_request_executor.h"

#include <cctype>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "backend/gzip_stream.h"
#include "backend/www_request.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/utils.h"
#include "platform/json_dict.h"
#include "platform/web_request.h"

namespace {
constexpr const char* kNotJson = "Invalid server response received - only JSON object allowed.";
constexpr const char* kTopLevelArray =
    "Invalid server response received - only top-level JSON object allowed.";

// The loop ends with the shorter text, so the last test asks whether both have ended: "GZIP"
// matches "gzip", "gzi" does not.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// The body gzipped through CopyTo; none (logged) when the compressor fails.
std::optional<std::string> GZipped(const std::string& body) {
    std::string packed;
    GZipWriteBuffer gz(packed);
    std::istringstream source(body);
    std::ostream sink(&gz);
    WWWRequestExecutor::CopyTo(source, sink);
    // The packed bytes count only if the compressor finished and the sink took everything;
    // otherwise the caller sends the plain body.
    if (!gz.Finish() || !sink) {
        engine::Debug::LogError("[WWWRequestExecutor] could not gzip a body: " + gz.error() +
                                "; sent as it is");
        return std::nullopt;
    }
    return packed;
}
}  // namespace

void WWWRequestExecutor::CopyTo(std::istream& src, std::ostream& dest) {
    char buffer[kCopyBufferSize];
    while (src && dest) {
        src.read(buffer, sizeof buffer);
        // The last read fails at the end of the input yet still delivers bytes: 5000 bytes go as
        // 4096 and then 904. So the count decides here, not the stream's state.
        const std::streamsize n = src.gcount();
        if (n <= 0) break;
        dest.write(buffer, n);
    }
}

void WWWRequestExecutor::Execute(std::shared_ptr<WWWRequest> req) {
    Instance()->InitExecute(std::move(req));
}

void WWWRequestExecutor::InitExecute(std::shared_ptr<WWWRequest> req) {
    // The routine takes the shared pointer by value, so the request outlives the caller's own
    // reference.
    StartRoutine(ExecuteRequest(std::move(req)));
}

std::string WWWRequestExecutor::GetBody(const platform::WebRequest& reply) {
    const std::string& bytes = reply.data();
    const std::optional<std::string> encoding = reply.GetResponseHeader("CONTENT-ENCODING");
    // The header alone is not enough: the first two bytes must also be the gzip signature, so
    // plain bytes under a gzip label are returned unchanged. The size test guards the two index
    // reads.
    const bool gzip = EnableGZipResponse && encoding && EqualsIgnoringCase(*encoding, "gzip") &&
                      bytes.size() > 1 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
                      static_cast<unsigned char>(bytes[1]) == 0x8B;
    if (!gzip) return bytes;
    GZipReadBuffer gz(bytes, kMaxUnzippedReply);
    std::istream source(&gz);
    std::ostringstream text;
    CopyTo(source, text);
    // A stream cut short may raise no error, so complete() is asked as well; without it half a
    // text could be returned.
    if (!gz.error().empty() || !gz.complete()) {
        engine::Debug::LogWarning(
            "[WWWRequestExecutor] the gzip reply of " + reply.url() + " does not unpack: " +
            (gz.error().empty() ? std::string("it ends early") : gz.error()) + "; read as it came");
        return bytes;
    }
    return std::move(text).str();
}

engine::Routine WWWRequestExecutor::ExecuteRequest(std::shared_ptr<WWWRequest> req) {
    Utils::Log("[WWWRequestExecutor] ExecuteRequest URI " + req->Uri());
    if (!req->SkipUserAgent) req->AddHeader("User-Agent", USER_AGENT);
    req->AddHeader("Accept", "application/json");
    req->AddHeader("Content-Type", "application/json");
    if (req->NeedsAuthorization()) req->AddHeader("Authorization", *req->AuthHeader);
    Utils::Log(std::string("needs auth = ") + (req->NeedsAuthorization() ? "True" : "False"));
    if (EnableGZipResponse && !req->ForceUnzip) req->AddHeader("Accept-Encoding", "gzip");
    // The request keeps its plain body, so a send again (after a 504) packs it once, not twice.
    std::optional<std::string> body = req->Body();
    // A body of 300 bytes goes plain, one of 301 is packed. The encoding header is added only once
    // packing has worked, so a failure adds no gzip label.
    if (EnableGZipRequest && body && !req->ForceUnzip && body->size() > kGZipRequestMin)
        if (std::optional<std::string> packed = GZipped(*body)) {
            req->AddHeader("Content-Encoding", "gzip");
            body = std::move(packed);
        }

    auto web = platform::WebRequest::Create(req->Uri(), req->Method());
    web->SetTimeout(timeoutSeconds);
    if (body) web->SetBody(std::move(*body));
    for (const auto& [name, value] : req->GetHeaders()) web->SetRequestHeader(name, value);
    Utils::Log("[WWWRequestExecutor] web request created");
    co_await web->SendWebRequest();

    const long status = web->responseCode();
    req->ReplyStatus = status;
    req->ReplyContentType = web->GetResponseHeader("Content-Type").value_or("");
    Utils::Log("[WWWRequestExecutor] status " + std::to_string(status));
    if (web->isNetworkError() || web->isHttpError()) {
        Utils::Log("Request error. Url = " + req->Uri() + " error = " + web->error());
        // No handler runs for this attempt: the resend goes through Execute, which counts it, and
        // the new exchange reports the outcome. A draw of 25 waits 0.25 s.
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
    // An empty reply is a success and never reaches the JSON parser.
    if (bytes.empty()) {
        req->InvokeSuccess("");
        co_return;
    }
    const std::string text = GetBody(*web);
    // Parsing serves only as a check, since handlers get the text. The 415 and 501 below are set
    // here, while ReplyStatus keeps the server's own status.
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
