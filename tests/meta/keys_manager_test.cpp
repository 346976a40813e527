// Key regeneration: the catch-up of keys that fell due while the game was closed, the timer a
// spend starts, the regeneration step and the refill of a level-up.
#include "meta/keys_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "framework/game_config.h"
#include "framework/utils.h"
#include "analytics/analytics_events.h"
#include "engine/log.h"
#include "platform/clock.h"
#include "profile/player_schema.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

// Checks how keys come back over time, by moving a controlled clock and comparing the key count,
// the manager's next due time, the due time in the saved profile and the economy log. The tests
// add the key manager themselves, because its start-up already acts on the wallet and the stored
// time. A due time of 0 means that no timer runs. The expected numbers rest on a period of 900
// seconds and a maximum of six keys.
constexpr const char* kDue = Vireo::MiscellaneousSchema::KeyRegenTimestamp;
constexpr int64_t kNow = 1700000000;

class Keys : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddUploadQueue();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
    }
    KeysManager* AddKeys() {
        auto* keys = engine::GameObject::Create("__KeysManager__")->AddComponent<KeysManager>();
        // The frame runs the manager's start-up and its first regeneration step, and the queue
        // then carries out the saves. A key due exactly now has therefore been granted by the time
        // this returns.
        StepFrames(1);
        RunQueue();
        return keys;
    }
    void TearDown() override {
        // The sink's lambda holds this fixture, so it is removed before the fixture is taken down.
        engine::Debug::SetSink(nullptr);
        ProfileFixture::TearDown();
    }
    // A new process with the profile and the queue, but no key manager yet.
    void Boot() {
        Restart();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddUploadQueue();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        Utils::IsLogEnabled = true;  // the economy line is the game's gated log
        engine::Debug::SetSink([this](engine::LogType, const std::string& s) {
            static const std::string kPrefix = "[AnalyticsEvents] economy ";
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test that drops other log lines.
            if (s.rfind(kPrefix, 0) != 0) return;
            std::string line = s.substr(kPrefix.size());
            while (!line.empty() && line.back() == ' ') line.pop_back();
            // kc is not in the log text. It is read while the line is being logged, so that the
            // value belongs to this event.
            economy.push_back(line + " kc=" + std::to_string(static_cast<int>(AnalyticsEvents::kc)));
        });
    }
    static int32_t KeyCount() { return Wallet().CurrentKeys(); }
    static void SetKeys(int32_t n) { Wallet().SetFreeAmount(ResourceType::keys, n); }
    // An absent entry gives nullopt while a stopped timer gives a saved 0, so a test can tell the
    // two apart.
    static std::optional<int64_t> SavedDue() {
        const platform::JsonDict profile = SavedProfile();
        const auto& saved = profile[Vireo::NewPlayerSchema::Miscellaneous];
        if (!saved.contains(kDue)) return std::nullopt;
        return saved[kDue].get<int64_t>();
    }
    std::vector<std::string> economy;
};

TEST_F(Keys, StartUpGrantsTheKeysThatFellDueWhileClosed) {
    struct Case {
        const char* name;
        int32_t keys;
        std::optional<int64_t> stored;
        int32_t keysAfter;
        int64_t next;
    };
    // From 1000 s ago, keys fell due at -1000 and -100, so two are granted and the next is due at
    // +800. From 2000 s ago they fell due at -2000, -1100 and -200, which takes three keys to six
    // and ends the timer at 0.
    const Case cases[] = {
        {"no time stored starts a period (first: no row before has saved one)", 4, std::nullopt, 4, kNow + 900},
        {"one due 100 s ago", 3, kNow - 100, 4, kNow + 800},
        {"three due fill the wallet", 3, kNow - 2000, 6, 0},
        {"two due 1000 s ago", 2, kNow - 1000, 4, kNow + 800},
        {"due now is left to the first step", 3, kNow, 4, kNow + 900},
        {"bought keys above the maximum wait", 8, kNow - 5000, 8, kNow - 5000},
        {"a due time far ahead is brought to one period", 3, kNow + 100000, 3, kNow + 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        SetKeys(c.keys);
        if (c.stored) {
            PlayerData::SaveData(kDue, *c.stored, true);
            RunQueue();
        }
        PlayerData::Save();

        Boot();  // the keys and the due time come back from the saved profile
        ASSERT_EQ(KeyCount(), c.keys);
        // Only what the key manager logs from here on is compared, not what booting logged.
        economy.clear();
        KeysManager* keys = AddKeys();

        EXPECT_EQ(KeyCount(), c.keysAfter);
        EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), c.next);
        if (c.keysAfter < GameConfig::MAX_KEYS_TO_DISPLAY) {
            EXPECT_EQ(keys->KeyRegenTimeLeft, static_cast<int32_t>(c.next - kNow));
        }
        EXPECT_EQ(SavedDue(), std::optional<int64_t>(c.next));
        // The comparison is strict because a key due exactly now comes from the regeneration step,
        // which logs no economy line. A catch-up logs one line for all its keys: going from 2 to 4
        // gives kc=2.
        const bool caughtUp = c.stored && *c.stored < kNow && c.keys < GameConfig::MAX_KEYS_TO_DISPLAY;
        EXPECT_EQ(economy, caughtUp ? std::vector<std::string>{"Source keys_refresh kc=" +
                                                                std::to_string(c.keysAfter - c.keys)}
                                    : std::vector<std::string>{});

        // nothing more is due: a restart now grants nothing again
        Boot();
        AddKeys();
        EXPECT_EQ(KeyCount(), c.keysAfter);
        EXPECT_EQ(SavedDue(), std::optional<int64_t>(c.next));
    }
}

TEST_F(Keys, ASpendFromAFullWalletStartsTheTimerWhichGivesTheKeyBack) {
    SetKeys(6);
    KeysManager* keys = AddKeys();
    EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), 0);

    Wallet().Spend(ResourceType::keys, 1);
    ZVActionManager::PlayerDataEvents::KeyConsumed.Invoke();
    RunQueue();
    EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), kNow + 900);
    EXPECT_EQ(SavedDue(), kNow + 900);
    EXPECT_EQ(QueuedItemRecords(), (std::vector<std::string>{"32000 1"}));

    platform::Clock::Advance(300);
    Wallet().Spend(ResourceType::keys, 1);  // a second spend while the timer runs changes nothing
    ZVActionManager::PlayerDataEvents::KeyConsumed.Invoke();
    EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), kNow + 900);
    EXPECT_EQ(QueuedItemRecords().size(), 1u);
    StepFrames(1);
    EXPECT_EQ(keys->KeyRegenTimeLeft, 600);

    // 300 + 600 seconds reaches the due second itself, which is enough for the grant. The wallet
    // goes from four to five, still below six, so another 900 seconds begin.
    platform::Clock::Advance(600);
    StepFrames(1);
    RunQueue();
    EXPECT_EQ(KeyCount(), 5);
    EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), kNow + 1800);
    EXPECT_EQ(keys->KeyRegenTimeLeft, 900);

    // The sixth key fills the wallet, so the due time becomes 0 instead of moving on a period, and
    // the three further frames grant nothing.
    platform::Clock::Advance(900);
    StepFrames(1);
    RunQueue();
    EXPECT_EQ(KeyCount(), 6);
    EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), 0);
    EXPECT_EQ(SavedDue(), 0);
    StepFrames(3);
    EXPECT_EQ(KeyCount(), 6);
}

TEST_F(Keys, LevelUpRefillsAndPurchasesStopTheTimerWhenFull) {
    struct Case {
        int32_t keys;
        int32_t after;
    };
    for (const Case c : {Case{2, 6}, Case{8, 8}}) {
        SCOPED_TRACE(c.keys);
        SetKeys(c.keys);
        KeysManager* keys = AddKeys();
        // Set after start-up, so that a timer is running even with eight keys and the level-up has
        // something to stop.
        keys->SetNextKeyGenerationTimeStamp(kNow + 500);
        ZVActionManager::PlayerDataEvents::PlayerLevelledUp.Invoke(5);
        EXPECT_EQ(KeyCount(), c.after);
        EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), 0);
        // The manager must be gone before the next row, or it would answer that row's level-up as
        // well.
        engine::DestroyImmediate(keys->gameObject());
    }

    SetKeys(4);
    // The loop left the due time at 0. With four keys, start-up takes that as no timer and begins
    // a period, not as a time long past.
    KeysManager* keys = AddKeys();
    ZVActionManager::PlayerDataEvents::KeysPurchased.Invoke();  // not full: the timer goes on
    EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), kNow + 900);
    SetKeys(10);
    ZVActionManager::PlayerDataEvents::KeysPurchased.Invoke();
    EXPECT_EQ(keys->NextKeyGenerationTimeStamp(), 0);
}

TEST_F(Keys, ANewManagerReplacesTheEarlierOne) {
    KeysManager* first = AddKeys();
    engine::Handle<KeysManager> old(first);
    KeysManager* second = AddKeys();
    EXPECT_EQ(KeysManager::Instance(), second);
    EXPECT_FALSE(old);
    // Five keys is what a spend from a full wallet leaves, the case that starts the timer and
    // queues one record. A second listener would show up as a second record.
    SetKeys(5);
    ZVActionManager::PlayerDataEvents::KeyConsumed.Invoke();  // only the new one listens
    EXPECT_EQ(QueuedItemRecords().size(), 1u);
}

}  // namespace
}  // namespace zvtest
