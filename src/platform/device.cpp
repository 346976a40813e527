/*
 * Holds the process's one DeviceServices object and the URL helpers. Services creates a
 * DesktopDevice at the first request after start, a reset or a null SetServices, and the static
 * methods of Device forward to whatever is installed. EscapeURL prepares a piece of a URL, while
 * IsOpenableURL judges a whole one before DesktopDevice::OpenURL starts a process.
 */
#include "platform/device.h"

#include <cctype>

#include "engine/application.h"
#include "platform/desktop_device.h"
#include "zv_settings.h"

namespace platform {
namespace {

std::unique_ptr<DeviceServices>& Current() {
    static std::unique_ptr<DeviceServices> services;
    return services;
}

}  // namespace

DeviceServices& Device::Services() {
    auto& s = Current();
    if (!s) s = std::make_unique<DesktopDevice>();
    return *s;
}

// Destroys the previous object, so a reference obtained from Services() earlier must not be used
// afterwards.
void Device::SetServices(std::unique_ptr<DeviceServices> services) { Current() = std::move(services); }

std::string Device::AppVersion() { return zv::settings::kAppVersion; }
void Device::Quit() { engine::Application::Quit(); }

void Device::ResetForTests() { Current().reset(); }

std::string EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xE9 gives 14 and 9, hence "%E9".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

bool IsOpenableURL(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // blanks and control characters belong encoded
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "mailto") return url.size() > colon + 1;
    if (scheme != "http" && scheme != "https") return false;
    return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

}  // namespace platform
