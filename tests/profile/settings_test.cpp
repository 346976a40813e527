// Settings: defaults only without a stored text, partial objects read false/0, music before sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "profile/settings_manager.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

using Managers::SettingsManager;

// Checks what Init makes of the stored settings text, when Save may write it, and which events
// Save raises. The settings are static fields, and they, the store and the event listeners are all
// shared between tests, so each is reset before and after. Init has to run before Save will touch
// the store; the events are raised either way.
class SettingsTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        LocalStorage::ResetForTests();
        ZVActionManager::ResetForTests();
        SettingsManager::ResetForTests();
    }
    void TearDown() override {
        SettingsManager::ResetForTests();
        ZVActionManager::ResetForTests();
        LocalStorage::ResetForTests();
        PlatformFixture::TearDown();
    }
    LocalStorage& store() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }
    void Stored(const std::string& text) { store().SetString(LocalStoreKey::Settings, text); }
};

// A missing or empty text gives the defaults, but once an object is stored, no default fills its
// gaps: {"sound":false} also turns music off and sets the sensitivity to 0.
TEST_F(SettingsTest, StoredTextDecidesBetweenDefaultsAndFields) {
    struct Case {
        const char* stored;  // null: nothing stored
        bool sound, music;
        float sensitivity;
    };
    const Case cases[] = {
        {nullptr, true, true, 0.33f},
        {"", true, true, 0.33f},
        {R"({"sound":false})", false, false, 0.0f},
        {R"({"music":true,"sensitivity":0.75})", false, true, 0.75f},
        {R"({"sound":true,"music":false,"sensitivity":0.5})", true, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Both switches start as the opposite of what is expected, so a field that Init leaves
        // alone fails the check.
        SettingsManager::Sound = !c.sound;
        SettingsManager::Music = !c.music;
        // The store keeps its text from row to row, so a row with nothing stored has to delete the
        // key.
        if (c.stored) Stored(c.stored); else store().DeleteKey(LocalStoreKey::Settings);
        SettingsManager::Init();
        EXPECT_EQ(SettingsManager::Sound, c.sound);
        EXPECT_EQ(SettingsManager::Music, c.music);
        EXPECT_FLOAT_EQ(SettingsManager::Sensitivity, c.sensitivity);
    }
}

// Init puts the defaults in memory only; the key first appears with Save.
TEST_F(SettingsTest, FirstLaunchStoresNothingUntilSaved) {
    SettingsManager::Init();
    EXPECT_FALSE(store().HasKey(LocalStoreKey::Settings));
    SettingsManager::Save();
    EXPECT_EQ(store().GetStringOrDefault(LocalStoreKey::Settings), R"({"sound":true,"music":true,"sensitivity":0.33})");
}

TEST_F(SettingsTest, BeforeTheStoredSettingsWereReadASaveOnlyRaisesTheEvents) {
    Stored(R"({"sound":false,"music":true,"sensitivity":0.8})");
    bool heard = false;
    // The listener refers to a local variable, so the event must not be raised after the test body
    // has ended.
    ZVActionManager::Audio::MusicSettingChange.Add(this, "t", [&heard](bool) { heard = true; });
    // This differs from the stored true, so a Save that wrote too early would show in the text
    // compared below.
    SettingsManager::Music = false;
    SettingsManager::Save();  // a start whose load ended before the settings were read
    EXPECT_TRUE(heard);
    EXPECT_EQ(store().GetStringOrDefault(LocalStoreKey::Settings),
              R"({"sound":false,"music":true,"sensitivity":0.8})");
}

TEST_F(SettingsTest, SaveRaisesMusicThenSound) {
    SettingsManager::Init();
    std::vector<std::string> heard;
    // The sound listener is added first although music is expected first, so the order heard comes
    // from Save and not from the order of adding. Only sound is changed below, yet "music on" is
    // heard too: Save raises both events without looking for a change.
    ZVActionManager::Audio::SoundSettingChange.Add(this, "t", [&heard](bool on) { heard.push_back(on ? "sound on" : "sound off"); });
    ZVActionManager::Audio::MusicSettingChange.Add(this, "t", [&heard](bool on) { heard.push_back(on ? "music on" : "music off"); });
    SettingsManager::Sound = false;
    SettingsManager::Save();
    EXPECT_EQ(heard, (std::vector<std::string>{"music on", "sound off"}));

    SettingsManager::Init();  // what was saved comes back
    EXPECT_FALSE(SettingsManager::Sound);
    EXPECT_TRUE(SettingsManager::Music);
}

}  // namespace
}  // namespace zvtest
