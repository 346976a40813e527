// Device and application services: identifiers, the advertising identifier, reachability, version,
// opening a URL, quitting and the activity indicator, behind one replaceable interface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// (advertisingId, trackingEnabled, error); always called on the main thread, in a frame's queue step
using AdvertisingIdCallback =
    std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    // identifiers
    virtual std::string DeviceUniqueIdentifier() = 0;  // stable across runs
    // Answers later through engine::MainThreadQueue; false when the request could not be started.
    virtual bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) = 0;

    // system
    virtual bool IsInternetReachable() = 0;
    virtual bool OpenURL(const std::string& url) = 0;  // http, https and mailto only
    virtual void StartActivityIndicator() = 0;
    virtual void StopActivityIndicator() = 0;

    // periphery
    virtual std::string DeviceModel() = 0;
    virtual std::string DeviceName() = 0;
    virtual std::string DeviceLanguage() = 0;  // "English", "French", ... "Unknown"
    virtual std::string Platform() = 0;        // "Desktop"; an Apple device says "iOS" or "macOS"
};

// The process-wide entry point; the desktop implementation until a test installs its own.
class Device {
public:
    static DeviceServices& Services();
    static void SetServices(std::unique_ptr<DeviceServices> services);  // null restores the desktop one

    // identifiers
    static std::string DeviceUniqueIdentifier() { return Services().DeviceUniqueIdentifier(); }
    static bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
        return Services().RequestAdvertisingIdentifierAsync(std::move(callback));
    }

    // application
    static std::string AppVersion();               // the kAppVersion setting
    static constexpr const char* AppBuildNumber = "121207";
    static std::string Platform() { return Services().Platform(); }
    static bool IsWebBuild() { return false; }
    static void Quit();                            // engine::Application::Quit

    // system
    static bool IsInternetReachable() { return Services().IsInternetReachable(); }
    static bool OpenURL(const std::string& url) { return Services().OpenURL(url); }
    static void StartActivityIndicator() { Services().StartActivityIndicator(); }
    static void StopActivityIndicator() { Services().StopActivityIndicator(); }
    static std::string DeviceModel() { return Services().DeviceModel(); }
    static std::string DeviceName() { return Services().DeviceName(); }
    static std::string DeviceLanguage() { return Services().DeviceLanguage(); }

    static void ResetForTests();  // back to a fresh desktop implementation
};

// Whether a URL may be handed to the system opener: http, https or mailto, no control characters.
bool IsOpenableURL(const std::string& url);

// Percent-encodes text for one URL component: the unreserved characters (letters, digits, "-", ".",
// "_", "~") stay, every other byte becomes "%XX"; blanks too, since mail clients read "+" literally.
std::string EscapeURL(std::string_view text);

}  // namespace platform
