// Saves that a kill interrupts: a child process raises a counter in the profile and saves it in a
// loop until it is killed at a random moment, 200 times. After every kill the store file and its
// backup decode to whole profiles, and the counter is never below what the child had seen saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "analytics/analytics_events.h"
#include "framework/json_local_storage.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/util.h"
#include "platform/files.h"
#include "platform/json_dict.h"
#include "platform/json_node.h"
#include "profile/player_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

constexpr const char* kCounter = "kill-test-counter";

using platform::Files;

class SaveKillTest : public ProfileFixture {};

// In the child: the game restarting on what is on disk, then saving a raised counter for ever.
[[noreturn]] void SaveLoop(int reportFd) {
    LocalStorage::ResetForTests();  // read the store file as a new process would
    PlayerData::Init();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int64_t counter = PlayerData::GetSavedLongValue(kCounter);
    const char ready = 'r';
    if (::write(reportFd, &ready, 1) != 1) ::_exit(3);
    while (std::chrono::steady_clock::now() < until) {
        ++counter;
        PlayerData::UpdateSavedValue(kCounter, platform::JSONNode(platform::JsonValue(counter)));
        PlayerData::Save();
        // a save that returned is on disk: tell the parent
        if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(3);
    }
    ::_exit(0);  // never reached when the parent keeps to its part
}

TEST_F(SaveKillTest, EveryKillLeavesAWholeProfileAndTheCounterNeverGoesBack) {
    LoadShippedProfile();
    PlayerData::Save();
    const std::string file =
        Files::Join(Files::ProductPath(AnalyticsEvents::APP_NAME), JSONLocalStorage::FILENAME);
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int64_t seenSaved = 0;  // the highest counter a child reported as saved
    int64_t onDisk = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveLoop(fds[1]);
        }
        ::close(fds[1]);
        char ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, 1), 1) << "round " << round;
        // the kill falls among the saves: after the first has returned, at a random moment
        int64_t reported = 0;
        ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
            << "round " << round;
        seenSaved = std::max(seenSaved, reported);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";
        while (::read(fds[0], &reported, sizeof reported) == sizeof reported)
            seenSaved = std::max(seenSaved, reported);
        ::close(fds[0]);

        // the backup, one generation behind, decodes too and is never ahead of the file
        const std::optional<std::string> kept = Files::ReadAllText(file + JSONLocalStorage::BACKUP_SUFFIX);
        ASSERT_TRUE(kept.has_value()) << "round " << round;
        const auto backup = platform::TryParseDictionary(Kestrel::Util::ROT47Str(*kept));
        ASSERT_TRUE(backup.has_value()) << "round " << round << ": the backup does not decode";
        const int64_t backedUp =
            platform::JSONNode::Parse(backup->at(LocalStoreKey::PlayerData).get<std::string>())
                .GetObject("z")
                .GetLong(kCounter);

        // the store file decodes, and its profile is a whole one
        const std::optional<std::string> bytes = Files::ReadAllText(file);
        ASSERT_TRUE(bytes.has_value()) << "round " << round;
        const auto store = platform::TryParseDictionary(Kestrel::Util::ROT47Str(*bytes));
        ASSERT_TRUE(store.has_value()) << "round " << round << ": the store file does not decode";
        const auto profile = store->find(LocalStoreKey::PlayerData);
        ASSERT_NE(profile, store->end()) << "round " << round;
        const platform::JSONNode json = platform::JSONNode::Parse(profile->get<std::string>());
        EXPECT_EQ(PlayerData::CheckDownloadedProfile(json), std::nullopt) << "round " << round;
        ASSERT_TRUE(PlayerData::FromJSON(json)) << "round " << round;
        const int64_t counter = json.GetObject("z").GetLong(kCounter);
        EXPECT_GE(counter, onDisk) << "round " << round << ": the counter went back";
        EXPECT_GE(counter, seenSaved) << "round " << round << ": a save that returned was lost";
        EXPECT_LE(backedUp, counter) << "round " << round;
        onDisk = counter;
    }
    EXPECT_GE(onDisk, 200) << "every round saved at least once";
    // nothing but the store file and its backup is left behind once a new run opens the store
    LocalStorage::ResetForTests();
    LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
    EXPECT_EQ(Files::List(Files::ProductPath(AnalyticsEvents::APP_NAME)),
              (std::vector<std::string>{JSONLocalStorage::FILENAME, std::string(JSONLocalStorage::FILENAME) +
                                                                        JSONLocalStorage::BACKUP_SUFFIX}));
}

}  // namespace
}  // namespace zvtest
