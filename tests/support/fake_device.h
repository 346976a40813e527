// Recording, scriptable device services for tests: a fixed unique id, advertising-id answers held or
// delivered in the next frame, and a record of opened URLs and indicator changes.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace zvtest {

class FakeDevice : public platform::DeviceServices {
public:
    // scripted answers
    std::string uniqueId = "0123456789abcdef0123456789abcdef";
    std::string advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    bool trackingEnabled = true;
    std::string advertisingError;
    bool holdAdvertisingAnswers = false;  // when set, answers wait for AnswerAdvertisingRequests()
    bool reachable = true;
    std::string model = "TestModel";
    std::string name = "TestDevice";
    std::string language = "English";
    std::string platform = "Desktop";

    // record
    int advertisingRequests = 0;
    std::vector<std::string> openedURLs;  // only the accepted ones
    std::vector<std::string> indicatorLog;  // "start" / "stop"
    bool indicatorShown = false;

    // posts every held request's answer to the main-thread queue
    void AnswerAdvertisingRequests();
    size_t pendingAdvertisingRequests() const { return held_.size(); }

    // platform::DeviceServices
    std::string DeviceUniqueIdentifier() override { return uniqueId; }
    bool RequestAdvertisingIdentifierAsync(platform::AdvertisingIdCallback callback) override;
    bool IsInternetReachable() override { return reachable; }
    bool OpenURL(const std::string& url) override;
    void StartActivityIndicator() override;
    void StopActivityIndicator() override;
    std::string DeviceModel() override { return model; }
    std::string DeviceName() override { return name; }
    std::string DeviceLanguage() override { return language; }
    std::string Platform() override { return platform; }

private:
    void Post(platform::AdvertisingIdCallback callback);
    std::vector<platform::AdvertisingIdCallback> held_;
};

// Installs a new FakeDevice as platform::Device's services and returns it (owned by Device).
FakeDevice* InstallFakeDevice();

}  // namespace zvtest
