/*
 * Answers web requests from a scripted table. Send logs the request, then either parks it with its
 * callback while holding is on or answers at once through Scripted, which tries the exact method
 * and URL, then the default, then gives a no-reply. The mutex guards all state but is released
 * before callbacks and handlers run, because they may call back into the transport and the mutex
 * is not recursive.
 */
#include "support/fake_web_transport.h"

#include <stdexcept>

namespace zvtest {

using platform::WebRequestData;
using platform::WebResponse;

void FakeWebTransport::Reply(const std::string& method, const std::string& url, WebResponse response) {
    Reply(method, url, Handler([response](const WebRequestData&) { return response; }));
}

void FakeWebTransport::Reply(const std::string& method, const std::string& url, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[{method, url}] = std::move(handler);
}

void FakeWebTransport::SetDefault(WebResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(response);
}

void FakeWebTransport::Hold(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Turning this off does not release sends already held; they still wait for Answer or
    // AnswerAll.
    hold_ = hold;
}

size_t FakeWebTransport::held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

void FakeWebTransport::Answer(size_t index, WebResponse response) {
    Done done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index >= held_.size()) throw std::out_of_range("no held request at that index");
        done = std::move(held_[index].second);
        // Later entries move down: after Answer(0), the request that was at 1 is at 0.
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    done(std::move(response));
}

void FakeWebTransport::AnswerAll() {
    std::vector<std::pair<WebRequestData, Done>> held;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the list out means a send made by one of these callbacks lands in the fresh
        // held_ and is not answered in this pass.
        held.swap(held_);
    }
    for (auto& [request, done] : held) done(Scripted(request));
}

std::vector<WebRequestData> FakeWebTransport::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

size_t FakeWebTransport::RequestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.size();
}

void FakeWebTransport::Send(const WebRequestData& request, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(request);
        if (hold_) {
            held_.emplace_back(request, std::move(done));
            return;
        }
    }
    done(Scripted(request));
}

WebResponse FakeWebTransport::Scripted(const WebRequestData& request) const {
    Handler handler;
    std::optional<WebResponse> fallback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = routes_.find({request.method, request.url});
        if (it != routes_.end()) handler = it->second;
        fallback = default_;
    }
    if (handler) return handler(request);
    if (fallback) return *fallback;
    return WebResponse::NoReply("no route for " + request.method + " " + request.url);
}

}  // namespace zvtest
