// The desktop's device services: identifiers kept in files of the cache folder, a settable
// reachability flag, xdg-open for URLs, a logged activity indicator.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/application.h"
#include "platform/device.h"

namespace platform {

class DesktopDevice : public DeviceServices {
public:
    DesktopDevice();
    ~DesktopDevice() override;

    // identifiers
    std::string DeviceUniqueIdentifier() override;  // 32 hex digits, "<cache>/device_id"
    // A pseudonymous install identifier (a GUID in "<cache>/advertising_id"), answered in the next
    // frame's queue step; tracking is reported as enabled.
    bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) override;

    // system
    bool IsInternetReachable() override { return reachable_; }
    void SetInternetReachable(bool reachable) { reachable_ = reachable; }
    bool OpenURL(const std::string& url) override;
    void SetOpener(std::string program) { opener_ = std::move(program); }  // "xdg-open" by default
    void StartActivityIndicator() override;
    void StopActivityIndicator() override;
    bool activityIndicatorShown() const { return indicator_; }

    // periphery
    std::string DeviceModel() override;
    std::string DeviceName() override;
    std::string DeviceLanguage() override;
    std::string Platform() override { return engine::Application::platform(); }

    static constexpr const char* kDeviceIdFile = "device_id";
    static constexpr const char* kAdvertisingIdFile = "advertising_id";

private:
    std::string LoadOrCreate(const char* fileName, bool guid, std::string& cached);
    void ReapChildren();

    std::mutex mutex_;
    std::string deviceId_;
    std::string advertisingId_;
    std::string opener_ = "xdg-open";
    std::vector<int> children_;  // opener processes not yet reaped
    bool reachable_ = true;
    bool indicator_ = false;
};

}  // namespace platform
