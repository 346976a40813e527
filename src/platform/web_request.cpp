#include "platform/web_request.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "platform/http/curl_web_transport.h"

namespace platform {
namespace {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// A send between its dispatch and its delivery on the main thread. Transports are handed only the
// send's number, so nothing is built on the heap per send once the list has room.
struct InFlight {
    uint64_t send = 0;
    std::shared_ptr<WebRequest> request;
    std::weak_ptr<WebTransport> transport;
    engine::MainThreadQueue::Ticket owed;
    bool answered = false;
    WebResponse response;  // once answered
};

// Built on first use, so it is torn down (joining the libcurl worker) before the engine's
// statics that the worker posts into. The sends in flight go last: the worker answers into them.
struct Transports {
    Transports() {}
    std::mutex flightMutex;
    std::vector<InFlight> inFlight;
    uint64_t lastSend = 0;
    std::mutex mutex;
    std::shared_ptr<WebTransport> installed;  // set by tests; null means libcurl
    std::shared_ptr<CurlWebTransport> curl;   // created on first send
};

Transports& Shared() {
    static Transports transports;
    return transports;
}

}  // namespace

WebResponse WebResponse::Reply(long status, std::string body, std::vector<WebHeader> headers) {
    WebResponse r;
    r.responseCode = status;
    r.data = std::move(body);
    r.headers = std::move(headers);
    if (status >= 400) r.error = "HTTP " + std::to_string(status);
    return r;
}

WebResponse WebResponse::NoReply(std::string error) {
    WebResponse r;
    r.networkError = true;
    r.error = std::move(error);
    return r;
}

std::optional<std::string> FindHeader(const std::vector<WebHeader>& headers, const std::string& name) {
    std::optional<std::string> found;
    for (const auto& h : headers) {
        if (!SameName(h.name, name)) continue;
        if (found)
            *found += ", " + h.value;
        else
            found = h.value;
    }
    return found;
}

// WebRequest

WebRequest::WebRequest(std::string url, std::string method) {
    request_.url = std::move(url);
    request_.method = std::move(method);
    request_.timeout = kDefaultTimeout;
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(method)));
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    for (auto& h : request_.headers) {
        if (SameName(h.name, name)) {
            h = WebHeader{name, value};
            return;
        }
    }
    request_.headers.push_back(WebHeader{name, value});
}

std::optional<std::string> WebRequest::GetRequestHeader(const std::string& name) const {
    return FindHeader(request_.headers, name);
}

void WebRequest::SetBody(std::string bytes) {
    request_.body = std::move(bytes);
}

void WebRequest::SetTimeout(int seconds) {
    request_.timeout = seconds >= 1 ? seconds : kDefaultTimeout;
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    return FindHeader(response_.headers, name);
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
    auto self = shared_from_this();
    if (sent_) {
        engine::Debug::LogWarning("[WebRequest] already sent: " + request_.method + " " + request_.url);
        return self;
    }
    sent_ = true;
    Dispatch();
    return self;
}

std::shared_ptr<WebRequest> WebRequest::SendAgain() {
    auto self = shared_from_this();
    if (sent_ && !isDone()) {
        engine::Debug::LogWarning("[WebRequest] still in flight: " + request_.method + " " + request_.url);
        return self;
    }
    if (isDone()) {
        Restart();
        // cleared in place: the strings keep their room
        response_.responseCode = 0;
        response_.headers.clear();
        response_.data.clear();
        response_.error.clear();
        response_.networkError = false;
    }
    sent_ = true;
    Dispatch();
    return self;
}

void WebRequest::Dispatch() {
    auto& shared = Shared();
    // A headless run fixes the frame the reply reaches the game on; a late one is waited for up to
    // the transport's own time-out.
    engine::MainThreadQueue::Expect(owed_, request_.timeout + kLateReplyMargin);
    std::shared_ptr<WebTransport> transport;
    std::string failure;
    for (const auto& h : request_.headers) {
        // A line break in a header would let the text write headers of its own.
        if (h.name.empty() || h.name.find_first_of("\r\n:") != std::string::npos ||
            h.value.find_first_of("\r\n") != std::string::npos) {
            failure = "invalid header \"" + h.name + "\"";
            break;
        }
    }
    if (failure.empty()) {
        try {
            transport = Transport();
        } catch (const std::exception& e) {
            failure = std::string("send failed: ") + e.what();
        }
    }
    uint64_t send = 0;
    {
        std::lock_guard<std::mutex> lock(shared.flightMutex);
        send = ++shared.lastSend;
        // a transport that is gone never answers what it still held
        std::erase_if(shared.inFlight, [](const InFlight& f) { return !f.answered && f.transport.expired(); });
        shared.inFlight.push_back(InFlight{send, shared_from_this(), transport, owed_, false, {}});
    }
    if (!failure.empty()) {
        Arrive(send, WebResponse::NoReply(std::move(failure)));
        return;
    }
    try {
        // the closure is the send's number alone: small enough to be kept without a heap block
        transport->Send(request_, [send](WebResponse response) { Arrive(send, std::move(response)); });
    } catch (const std::exception& e) {
        // The request still completes, as a failure, so nobody waits forever.
        Arrive(send, WebResponse::NoReply(std::string("send failed: ") + e.what()));
    }
}

void WebRequest::Arrive(uint64_t send, WebResponse response) {
    auto& shared = Shared();
    engine::MainThreadQueue::Ticket owed;
    {
        std::lock_guard<std::mutex> lock(shared.flightMutex);
        auto it = std::find_if(shared.inFlight.begin(), shared.inFlight.end(),
                               [send](const InFlight& f) { return f.send == send; });
        // A transport that answered twice must not complete the request twice.
        if (it == shared.inFlight.end() || it->answered) return;
        it->answered = true;
        it->response = std::move(response);
        owed = it->owed;
    }
    engine::MainThreadQueue::Answer(owed, [send] { Hand(send); });
}

void WebRequest::Hand(uint64_t send) {
    auto& shared = Shared();
    std::shared_ptr<WebRequest> request;
    WebResponse response;
    {
        std::lock_guard<std::mutex> lock(shared.flightMutex);
        auto it = std::find_if(shared.inFlight.begin(), shared.inFlight.end(),
                               [send](const InFlight& f) { return f.send == send; });
        if (it == shared.inFlight.end()) return;
        request = std::move(it->request);
        response = std::move(it->response);
        shared.inFlight.erase(it);
    }
    request->Deliver(std::move(response));
}

void WebRequest::Deliver(WebResponse response) {
    response_ = std::move(response);
    if (response_.networkError) response_.responseCode = 0;
    Complete();
}

void WebRequest::SetTransport(std::shared_ptr<WebTransport> transport) {
    auto& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.installed = std::move(transport);
}

std::shared_ptr<WebTransport> WebRequest::Transport() {
    auto& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.installed) return shared.installed;
    if (!shared.curl) shared.curl = std::make_shared<CurlWebTransport>();
    return shared.curl;
}

void WebRequest::Shutdown() {
    auto& shared = Shared();
    std::shared_ptr<CurlWebTransport> curl;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        curl = std::move(shared.curl);
    }
    curl.reset();  // joins the worker outside the lock
}

}  // namespace platform
