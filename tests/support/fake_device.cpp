/*
 * Scripted device services whose advertising-id callbacks are either posted at once or parked in
 * held_ until the test releases them. Both routes end in Post, which hands the answer to the
 * main-thread queue, while URL and indicator calls just update the public record fields.
 */
#include "support/fake_device.h"

#include "engine/main_thread_queue.h"

namespace zvtest {

bool FakeDevice::RequestAdvertisingIdentifierAsync(platform::AdvertisingIdCallback callback) {
    ++advertisingRequests;
    // The request is already counted here, so a null callback still raises advertisingRequests.
    if (!callback) return false;
    if (holdAdvertisingAnswers)
        held_.push_back(std::move(callback));
    else
        Post(std::move(callback));
    return true;
}

void FakeDevice::AnswerAdvertisingRequests() {
    std::vector<platform::AdvertisingIdCallback> held;
    held.swap(held_);
    for (auto& cb : held) Post(std::move(cb));
}

// Copies the scripted fields now, so a held request answers with the values at release, not at
// request time.
void FakeDevice::Post(platform::AdvertisingIdCallback callback) {
    engine::MainThreadQueue::Post([callback = std::move(callback), id = advertisingId, tracking = trackingEnabled,
                                   error = advertisingError]() { callback(id, tracking, error); });
}

bool FakeDevice::OpenURL(const std::string& url) {
    if (!platform::IsOpenableURL(url)) return false;
    openedURLs.push_back(url);
    return true;
}

void FakeDevice::StartActivityIndicator() {
    indicatorShown = true;
    indicatorLog.push_back("start");
}

void FakeDevice::StopActivityIndicator() {
    indicatorShown = false;
    indicatorLog.push_back("stop");
}

FakeDevice* InstallFakeDevice() {
    auto fake = std::make_unique<FakeDevice>();
    FakeDevice* raw = fake.get();
    platform::Device::SetServices(std::move(fake));
    return raw;
}

}  // namespace zvtest
