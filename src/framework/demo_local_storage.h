// Developer screen of the local store: a key and a value field and one button per store operation
// on the game store, with a timestamped log of what each did. Opened only by a developer flag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/debug/debug_screen.h"

class LocalStorage;

class DemoLocalStorage : public engine::DebugScreen {
  public:
    static constexpr const char* kScreenName = "DemoLocalStorage";

    std::string key;                    // the key field
    std::string value;                  // the value field
    std::vector<std::string> logLines;  // "[HH:mm:ss] message", oldest first

    void Awake() override;
    std::string Title() const override { return "LocalStorage Demo"; }
    void OnGUI(engine::DebugGUI& gui) override;

    // the buttons
    void GetInt();
    void GetFloat();
    void GetString();
    void DeleteKey();
    void SetInt();
    void SetFloat();
    void SetString();
    void DeleteAll();
    void GetSerializedData();

    void Log(const std::string& message);  // one line, stamped with the local time of day

    static void RegisterContent();  // the developer screen "DemoLocalStorage"

  private:
    LocalStorage& Store() const;
    bool Present();  // whether the key is stored; logs it when it is not
    void Read(const char* what, const std::function<std::string()>& read);
};
