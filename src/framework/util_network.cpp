// Util's request routines, reachability check, device queries, widget sizing and texture helpers.
#include <cmath>

#include "analytics/facebook_picture_downloader.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/routine_host.h"
#include "framework/util.h"
#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/numbers.h"
#include "platform/web_request.h"
#include "zv_settings.h"

namespace Kestrel {

namespace {

constexpr float kPingStep = 0.1f;
constexpr float kReachabilityTimeOut = 5.0f;
constexpr float kReachableWait = 20.0f;
constexpr float kUnreachableWait = 5.0f;

// Each character outside ASCII becomes "?", as an ASCII encoder writes it.
std::string AsciiBytes(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        // The cast matters because a plain char may be signed, and bytes from 0x80 up would then
        // pass as ASCII. In UTF-8 "é" is C3 A9: C3 gives one "?", A9 nothing.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c >= 0xC0)
            out += '?';  // a lead byte; continuation bytes add nothing
    }
    return out;
}

// There is no unprivileged ICMP here: the ping is a HEAD request, answered by any HTTP reply.
std::shared_ptr<platform::WebRequest> StartPing(const std::string& address, float timeOut) {
    auto request = platform::WebRequest::Create("http://" + address + "/", "HEAD");
    // The request's own limit lies beyond the caller's wait, 6 seconds for a timeOut of 5, so the
    // polling loop gives up first.
    request->SetTimeout(static_cast<int>(std::ceil(timeOut)) + 1);
    request->SendWebRequest();
    return request;
}

// A request that ended in a network error does not count as answered, so ExecutePingCommand goes
// on waiting until its time is up.
bool PingAnswered(const platform::WebRequest& ping) {
    return ping.isDone() && !ping.isNetworkError();
}

// Pixel size, then one side set to the size with the pixel size's aspect ratio kept: the width
// when asked and the sprite is wider than high, else the height.
void SizeKeepingAspect(engine::Sprite& sprite, int32_t size, bool widthWhenWider) {
    // MakePixelPerfect comes first because the aspect ratio is taken from the size it leaves. With
    // size 50, a 200 by 100 sprite becomes 50 by 25 if widthWhenWider is set, else 100 by 50.
    sprite.MakePixelPerfect();
    const int w = sprite.width(), h = sprite.height();
    const float aspect = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    if (widthWhenWider && w > h)
        sprite.SetDimensions(size, platform::RoundToInt32(static_cast<float>(size) / aspect));
    else
        sprite.SetDimensions(platform::RoundToInt32(static_cast<float>(size) * aspect), size);
}

void Show(engine::UITexture* widget, std::shared_ptr<engine::Texture> texture) {
    if (!widget) return;
    widget->SetTexture(std::move(texture));
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// ---- requests

engine::Routine Util::ExecuteGetCommand(std::string url, RequestCallback callback) {
    // When offline, the callback gets nullptr and must test for it. Otherwise it gets the finished
    // request, whether that succeeded or not.
    if (!IsInternetReachable()) {
        if (callback) callback(nullptr);
        co_return;
    }
    auto request = platform::WebRequest::Create(url, "GET");
    request->SendWebRequest();
    co_await request;
    if (callback) callback(request);
}

// Sends without asking IsInternetReachable. The parameters are taken by value so that the routine
// still owns them after its wait.
engine::Routine Util::ExecutePostCommand(std::string url, std::string data, RequestCallback callback) {
    auto request = platform::WebRequest::Create(url, "POST");
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetBody(data);
    request->SendWebRequest();
    co_await request;
    if (callback) callback(request);
}

// Works as ExecutePostCommand does, with one header more: username and password joined by a colon,
// reduced to ASCII by AsciiBytes and then Base64 encoded.
engine::Routine Util::ExecutePostCommandWithBasicAuth(std::string url, std::string username,
                                                      std::string password, std::string data,
                                                      RequestCallback callback) {
    auto request = platform::WebRequest::Create(url, "POST");
    request->SetRequestHeader("Content-Type", "application/json");
    // The credential goes only into the header, never into the log.
    request->SetRequestHeader("Authorization",
                              "Basic " + platform::Base64Encode(AsciiBytes(username + ":" + password)));
    request->SetBody(data);
    request->SendWebRequest();
    co_await request;
    if (callback) callback(request);
}

// Reports the steps waited, not clock time: 0 if the first look finds an answer, timeOut or more
// when it gives up. Callers tell the two apart by comparing with timeOut.
engine::Routine Util::ExecutePingCommand(std::string address, float timeOut, PingCallback callback) {
    const auto ping = StartPing(address, timeOut);
    float elapsed = 0;  // a float sum of steps, so 50 steps of 0.1 stay just under 5
    while (!PingAnswered(*ping)) {
        co_await engine::Seconds(kPingStep);
        elapsed += kPingStep;
        // This test comes before the next look at the ping, so an answer that arrives during the
        // last step still counts as a timeout.
        if (elapsed >= timeOut) break;
    }
    if (callback) callback(elapsed);
}

void Util::StartInternetReachabilityCheck() {
    // Engine routines cannot be paused: a check that exists and runs is left alone.
    if (_IsCheckingForInternet.IsRunning()) return;
    RoutineHost& host = RoutineHost::Get();
    host.StopRoutine(_IsCheckingForInternet);
    _IsCheckingForInternet = host.StartRoutine("TestInternetConnection", TestInternetConnection());
}

engine::Routine Util::TestInternetConnection() {
    for (;;) {
        float elapsed = 0;
        // The callback writes to a local by reference. That holds because the ping is awaited in
        // the same pass, before elapsed goes out of scope.
        PingCallback answered = [&elapsed](float e) { elapsed = e; };
        engine::Routine ping = ExecutePingCommand(zv::settings::kPingAddress, kReachabilityTimeOut, answered);
        co_await ping;
        // A timeout reports at least 5 seconds, so anything less means an answer. While offline,
        // pings start about 10 seconds apart: 5 of waiting and 5 of pause.
        _IsInternetReachable = elapsed < kReachabilityTimeOut;
        co_await engine::Seconds(_IsInternetReachable ? kReachableWait : kUnreachableWait);
    }
}

// ---- device

std::string Util::DeviceId() {
    return platform::Device::DeviceUniqueIdentifier();
}

std::string Util::DeviceModel() {
    return platform::Device::DeviceModel();
}

std::string Util::DeviceName() {
    return platform::Device::DeviceName();
}

std::string Util::DeviceLanguage() {
    return platform::Device::DeviceLanguage();
}

bool Util::IsAppInstalled(const std::string& /*bundleID*/) {
    engine::Debug::Log(" ********LaunchOtherApp ");
    return false;  // no package manager to ask for another application's launch intent
}

// ---- screen and widgets

float Util::uiScreenWidth() {
    // The screen's width in units that make its height 720: 1920 by 1080 pixels give 1920 * 720 /
    // 1080 = 1280.
    return static_cast<float>(engine::Screen::width()) * 720.0f /
           static_cast<float>(engine::Screen::height());
}

int32_t Util::GetActualPanelWidth(float width) {
    return platform::TruncateToInt32(uiScreenWidth() - width);
}

// On a 1920 by 1080 screen a panelWidth of 300 leaves 1280 - 300 = 980, and 980 * 0.00305 gives
// about 2.99 for both axes.
engine::Vector2 Util::GetScale(float panelWidth) {
    const float p = static_cast<float>(GetActualPanelWidth(panelWidth));
    return {p * 0.00305f, p * 0.00305f};
}

void Util::SetSpriteWithScale(engine::Sprite* sprite, const std::string& iconName, float scale) {
    if (!sprite || iconName.empty()) return;
    sprite->spriteName = iconName;
    sprite->MakePixelPerfect();
    if (scale == 0) return;
    engine::Vector3& s = sprite->transform().localScale;
    s = {scale, scale, s.z};
}

void Util::SetSpriteWithHeight(engine::Sprite* sprite, const std::string& iconName, float height) {
    if (!sprite || iconName.empty()) return;
    sprite->spriteName = iconName;
    sprite->MakePixelPerfect();
    if (height == 0) return;
    // The height is read after MakePixelPerfect, so it belongs to the new image: asking 50 of a
    // sprite 100 high gives a ratio of 0.5.
    float ratio = height / static_cast<float>(sprite->height());
    if (ratio == 0) ratio = 1;
    sprite->transform().localScale = {ratio, ratio, ratio};
}

// The longer side becomes size and the other follows. A null object, or one without a Sprite, is
// left alone.
void Util::SetObjectBySize(int32_t size, engine::GameObject* object) {
    engine::Sprite* sprite = object ? object->GetComponent<engine::Sprite>() : nullptr;
    if (sprite) SizeKeepingAspect(*sprite, size, true);
}

// Here the height becomes size whatever the shape, so a wide sprite ends up wider than size.
void Util::SetObjectBySizeHeight(int32_t size, engine::GameObject* object) {
    engine::Sprite* sprite = object ? object->GetComponent<engine::Sprite>() : nullptr;
    if (sprite) SizeKeepingAspect(*sprite, size, false);
}

// ---- textures

std::shared_ptr<engine::Texture> Util::GetTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    return engine::Resources::LoadTexture(path);
}

// A local resource, looked up by the url without its extension, wins over a download, and the
// callback then runs inside this call. Otherwise the widget is emptied and the icon shown while
// the picture loads.
void Util::SetOrDownloadTexture(const std::string& url, engine::UITexture* contentTexture,
                                engine::GameObject* loadingIcon, TextureCallback callback) {
    if (auto texture = GetTexture(StripExtensions(url))) {
        Show(contentTexture, std::move(texture));
        if (callback) callback(true);
        return;
    }
    SetShown(loadingIcon, true);
    Show(contentTexture, nullptr);
    // The widgets may be gone when the picture arrives.
    engine::Handle<engine::UITexture> widget(contentTexture);
    engine::Handle<engine::GameObject> icon(loadingIcon);
    FacebookPictureDownloader::DownloadPictureFromURL(
        url, [widget, icon, callback](std::shared_ptr<engine::Texture> t) {
            if (t) {
                Show(widget.get(), t);
                SetShown(icon.get(), false);
            }
            if (callback) callback(t != nullptr);
        });
}

// Unlike SetOrDownloadTexture, this hides the icon at once and leaves the old texture in place
// until a new one arrives. The returned handle is empty when a local resource was found, since no
// download was started.
engine::RoutineHandle Util::DownloadTexture(const std::string& url, engine::UITexture* contentTexture,
                                            engine::GameObject* loadingIcon, TextureCallback callback) {
    SetShown(loadingIcon, false);
    if (auto texture = GetTexture(StripExtensions(url))) {
        Show(contentTexture, std::move(texture));
        if (callback) callback(true);
        return {};
    }
    engine::Handle<engine::UITexture> widget(contentTexture);
    engine::Handle<engine::GameObject> icon(loadingIcon);
    return FacebookPictureDownloader::DownloadPictureFromURL(
        url, [widget, icon, callback](std::shared_ptr<engine::Texture> t) {
            if (t) Show(widget.get(), t);
            SetShown(icon.get(), false);
            if (callback) callback(t != nullptr);
        });
}

}  // namespace Kestrel
