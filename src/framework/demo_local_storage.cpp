/*
 * Each button handler acts on the key and value fields as they stand when it is pressed and
 * reports through Log, whose lines OnGUI draws below the buttons. The typed reads and the deletion
 * of one key first ask Present, so a missing key gives a log line instead of a made-up value.
 * Number writes parse the value field before they reach the store, so text that does not parse
 * changes nothing there.
 */
#include "framework/demo_local_storage.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "analytics/analytics_events.h"
#include "engine/debug/debug_gui.h"
#include "engine/game_object.h"
#include "framework/local_storage.h"
#include "platform/clock.h"
#include "platform/numbers.h"

namespace {

// The time of day on the local clock, "HH:mm:ss".
std::string LocalTimeOfDay() {
    // The offset in hours may have a fraction: 5.5 becomes 19800 seconds. Rounding keeps an
    // inexact product from costing a second.
    const platform::DateTime local =
        platform::Clock::UtcNow().AddSeconds(std::round(platform::Clock::LocalUtcOffsetHours() * 3600));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.Hour(), local.Minute(), local.Second());
    return text;
}

}  // namespace

LocalStorage& DemoLocalStorage::Store() const {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}

void DemoLocalStorage::Awake() {
    Log("Ready, Using: " + Store().Description());
}

void DemoLocalStorage::Log(const std::string& message) {
    logLines.push_back("[" + LocalTimeOfDay() + "] " + message);
}

// The fields come before the buttons, so a handler run in this pass works with the key and value
// as the fields left them.
void DemoLocalStorage::OnGUI(engine::DebugGUI& gui) {
    gui.Label("LocalStorage Demo");
    gui.TextField("Key", key);
    gui.TextField("Value", value);
    // reads and deletion on one line, writes on the next, the whole store on the last
    if (gui.Button("GetInt")) GetInt();
    gui.SameLine();
    if (gui.Button("GetFloat")) GetFloat();
    gui.SameLine();
    if (gui.Button("GetString")) GetString();
    gui.SameLine();
    if (gui.Button("DeleteKey")) DeleteKey();
    if (gui.Button("SetInt")) SetInt();
    gui.SameLine();
    if (gui.Button("SetFloat")) SetFloat();
    gui.SameLine();
    if (gui.Button("SetString")) SetString();
    if (gui.Button("DeleteAll")) DeleteAll();
    gui.SameLine();
    if (gui.Button("GetSerializedData")) GetSerializedData();
    gui.BeginScrollView("Log", 0);
    // Drawn after the buttons, so a line logged by a press shows in the same pass.
    for (const std::string& line : logLines) gui.Label(line);
    gui.EndScrollView();
}

bool DemoLocalStorage::Present() {
    if (Store().HasKey(key)) return true;
    Log("Key `" + key + "` not found");
    return false;
}

// Takes the store access as a function so that it runs inside the try block, after the key check.
// With key "coins" holding 5, GetInt logs "GetInt `coins` = 5".
void DemoLocalStorage::Read(const char* what, const std::function<std::string()>& read) {
    if (!Present()) return;
    // A stored value of another kind may not convert; the screen says so rather than fail.
    try {
        Log(std::string(what) + " `" + key + "` = " + read());
    } catch (const std::exception& e) {
        Log(std::string(what) + " `" + key + "`: " + e.what());
    }
}

void DemoLocalStorage::GetInt() {
    Read("GetInt", [this] { return std::to_string(Store().GetInt(key)); });
}

void DemoLocalStorage::GetFloat() {
    Read("GetFloat", [this] { return platform::FormatFloat(Store().GetFloat(key)); });
}

void DemoLocalStorage::GetString() {
    Read("GetString", [this] { return Store().GetString(key).value_or(""); });
}

void DemoLocalStorage::DeleteKey() {
    // Present has already logged the missing key, so no DeleteKey line follows.
    if (!Present()) return;
    Store().DeleteKey(key);
    Log("DeleteKey `" + key + "`");
}

void DemoLocalStorage::SetInt() {
    int32_t number = 0;
    // Only the parsing is guarded: an exception from the store must not be logged as a badly typed
    // number.
    try {
        number = platform::ParseInt32(value);
    } catch (const std::exception&) {
        Log("SetInt `" + key + "`: `" + value + "` is not a whole number");
        return;
    }
    Store().SetInt(key, number);
    Log("SetInt `" + key + "` = " + std::to_string(number));
}

void DemoLocalStorage::SetFloat() {
    float number = 0;
    try {
        number = platform::ParseFloat(value);
    } catch (const std::exception&) {
        Log("SetFloat `" + key + "`: `" + value + "` is not a number");
        return;
    }
    Store().SetFloat(key, number);
    // Logs the parsed number, not the typed text, so rounding to float shows here.
    Log("SetFloat `" + key + "` = " + platform::FormatFloat(number));
}

void DemoLocalStorage::SetString() {
    Store().SetString(key, value);
    Log("SetString `" + key + "` = " + value);
}

void DemoLocalStorage::DeleteAll() {
    // This is the store GameManager uses too, so its chest and daily reward timers go with the
    // rest, whatever the key field holds.
    Store().DeleteAll();
    Log("DeleteAll");
}

void DemoLocalStorage::GetSerializedData() {
    Log(Store().GetSerializedDataJSON());
}

void DemoLocalStorage::RegisterContent() {
    engine::DebugScreens::Register(kScreenName,
                                   [](engine::GameObject& root) { root.AddComponent<DemoLocalStorage>(); });
}
