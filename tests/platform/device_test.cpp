// Device services: the stable device id, the advertising-id answer in the next frame's queue step,
// URL opening rules, the application facts and the recording fake.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <thread>

#include "engine/application.h"
#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "platform/clock.h"
#include "platform/desktop_device.h"
#include "platform/files.h"
#include "support/case_label.h"
#include "support/platform_fixture.h"
#include "zv_settings.h"

using namespace platform;

namespace zvtest {
namespace {

// Records the frame of every Update, to place the answer inside a frame.
class UpdateLog : public engine::Behaviour {
public:
    // The log is borrowed from the test, which adds its own entries to the same vector, so the
    // order of updates and answers can be read from one place.
    explicit UpdateLog(std::vector<std::string>* log) : log_(log) {}
    void Update() override { log_->push_back("update " + std::to_string(engine::Time::frameCount())); }

private:
    std::vector<std::string>* log_;
};

class DeviceTest : public PlatformFixture {
protected:
    // Device takes ownership of the service; the returned pointer is for settings and checks that
    // the Device interface does not offer, and holds only until the services are replaced.
    DesktopDevice* InstallDesktop() {
        auto d = std::make_unique<DesktopDevice>();
        DesktopDevice* raw = d.get();
        Device::SetServices(std::move(d));
        return raw;
    }
};

TEST_F(DeviceTest, DeviceIdIsStableAcrossReadsAndRestarts) {
    std::string first;
    {
        // The inner scope destroys this device, so the later one cannot take the id from its
        // members and has to find it in the file.
        DesktopDevice device;
        first = device.DeviceUniqueIdentifier();
        EXPECT_TRUE(std::regex_match(first, std::regex("^[0-9a-f]{32}$"))) << first;
        EXPECT_EQ(device.DeviceUniqueIdentifier(), first);
    }
    const std::string file = Files::Join(cacheDir(), DesktopDevice::kDeviceIdFile);
    // The file holds the id and nothing else, not even a line break.
    EXPECT_EQ(Files::ReadAllText(file), first);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask leaves only the permission bits: the owner may read and write, nobody else may do
    // either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DesktopDevice restarted;
    EXPECT_EQ(restarted.DeviceUniqueIdentifier(), first);

    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "garbage"));  // a damaged file gets a new id
    DesktopDevice repaired;
    const std::string replaced = repaired.DeviceUniqueIdentifier();
    EXPECT_NE(replaced, first);
    // The new id must be written back, or each restart after the damage would produce another one.
    EXPECT_EQ(Files::ReadAllText(file), replaced);
}

TEST_F(DeviceTest, AdvertisingIdArrivesOnTheMainThreadInTheNextFramesQueueStep) {
    InstallDesktop();
    std::vector<std::string> log;
    engine::GameObject::Create("probe")->AddComponent<UpdateLog>(&log);
    // One frame before the request puts "update 1" in the log and places the request between two
    // frames.
    StepFrames(1);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::string answer;
    bool tracking = false;
    ASSERT_TRUE(Device::RequestAdvertisingIdentifierAsync(
        [&](const std::string& id, bool trackingEnabled, const std::string& error) {
            // The check runs inside the callback, because that is the only place where the
            // delivering thread can be seen.
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_EQ(error, "");
            answer = id;
            tracking = trackingEnabled;
            log.push_back("answer " + std::to_string(engine::Time::frameCount()));
        }));
    EXPECT_EQ(answer, "");  // never inside the request
    StepFrames(1);
    // In frame 2 the answer comes before Update, so behaviours can already use the identifier in
    // that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"update 1", "answer 2", "update 2"}));
    EXPECT_TRUE(std::regex_match(answer, std::regex("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")));
    EXPECT_TRUE(tracking);

    // the same install keeps its identifier
    Device::SetServices(nullptr);
    std::string again;
    // The device that gave the first answer has been dropped by now, so an equal identifier cannot
    // come from its members.
    Device::RequestAdvertisingIdentifierAsync([&](const std::string& id, bool, const std::string&) { again = id; });
    StepFrames(1);
    EXPECT_EQ(again, answer);
    // The advertising identifier must not simply be the device id under another name.
    EXPECT_NE(answer, Device::DeviceUniqueIdentifier());
}

TEST_F(DeviceTest, FakeHoldsAnswersUntilTold) {
    // While this is set the fake collects requests instead of answering, which lets a test choose
    // the moment.
    device_->holdAdvertisingAnswers = true;
    device_->advertisingId = "AB-12 cd_EF";
    device_->trackingEnabled = false;
    int calls = 0;
    std::string got;
    Device::RequestAdvertisingIdentifierAsync([&](const std::string& id, bool tracking, const std::string&) {
        ++calls;
        got = id;
        EXPECT_FALSE(tracking);
    });
    // Three frames are more than the one a normal answer needs, so a count of 0 shows that the
    // request is really held.
    StepFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(device_->pendingAdvertisingRequests(), 1u);
    device_->AnswerAdvertisingRequests();
    // Releasing the answers only queues them; the callback still waits for the next frame, as it
    // does with the desktop device.
    EXPECT_EQ(calls, 0);
    StepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "AB-12 cd_EF");  // normalising is the caller's business
    EXPECT_EQ(device_->advertisingRequests, 1);
}

struct UrlCase {
    const char* url;
    bool openable;
    friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << "'" << c.url << "'"; }
};

class OpenableUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenableUrls, OnlyWebAndMailLinks) { EXPECT_EQ(IsOpenableURL(GetParam().url), GetParam().openable); }

// The scheme is matched without regard to case and must stand at the very start, so a leading dash
// fails. Whitespace or a line break anywhere is refused, and so is a scheme with nothing after it.
INSTANTIATE_TEST_SUITE_P(Urls, OpenableUrls,
                         ::testing::Values(UrlCase{"https://store.zelvana.invalid/store/apps/details?id=com.zelvana.play", true},
                                           UrlCase{"http://a.invalid", true}, UrlCase{"HTTPS://A.INVALID/x", true},
                                           UrlCase{"mailto:support@zelvana.invalid", true},
                                           UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"https://a.invalid/x y", false}, UrlCase{"https://a\n.invalid", false},
                                           UrlCase{"-https://a.invalid", false}, UrlCase{"https:", false},
                                           UrlCase{"https://", false}, UrlCase{"", false}, UrlCase{"mailto:", false}));

struct EscapeCase {
    std::string text, escaped;
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << testsupport::CaseLabel(c.text); }
};

class EscapeURLTable : public ::testing::TestWithParam<EscapeCase> {};

// Escaped text always passes the opener's check, whatever it held.
TEST_P(EscapeURLTable, KeepsUnreservedAndEncodesTheRestOnce) {
    // Encoding works byte by byte in a single pass: a percent sign becomes %25 and is not encoded
    // again, and the two UTF-8 bytes of an accented e become %C3%A9. A space turns into %20, never
    // a plus, while a real plus becomes %2B.
    EXPECT_EQ(EscapeURL(GetParam().text), GetParam().escaped);
    EXPECT_TRUE(IsOpenableURL("mailto:a@b.invalid?subject=" + EscapeURL(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeURLTable,
                         ::testing::Values(EscapeCase{"", ""}, EscapeCase{"Az09-._~", "Az09-._~"},
                                           EscapeCase{"Ann & Bob\n", "Ann%20%26%20Bob%0A"},
                                           EscapeCase{"a+b=c?d/e#f%", "a%2Bb%3Dc%3Fd%2Fe%23f%25"},
                                           EscapeCase{"1.2.3", "1.2.3"}, EscapeCase{"\x7f\t", "%7F%09"},
                                           EscapeCase{"Jos\xc3\xa9", "Jos%C3%A9"}));

TEST_F(DeviceTest, DesktopOpensOnlyAcceptedUrls) {
    DesktopDevice* desktop = InstallDesktop();
    desktop->SetOpener("true");  // stands in for xdg-open
    // Shell characters in the query do not make the URL unacceptable, and the program true exits
    // with 0 whatever arguments it gets.
    EXPECT_TRUE(Device::OpenURL("https://a.invalid/?q=$(id);`id`&x='a'"));
    EXPECT_FALSE(Device::OpenURL("file:///etc/passwd"));
    // A refusal is logged as well as returned, so a link that does nothing can be explained from
    // the log.
    EXPECT_TRUE(log_->Contains("Refusing to open"));
    desktop->SetOpener("/nonexistent/opener");
    // The URL is acceptable here, so false can only mean that the opener could not be started.
    EXPECT_FALSE(Device::OpenURL("https://a.invalid"));
    // Neither the accepted nor the refused calls may leave a file in the cache folder.
    EXPECT_EQ(Files::List(cacheDir()), std::vector<std::string>{});
}

TEST_F(DeviceTest, ApplicationFactsAndIndicator) {
    EXPECT_EQ(Device::AppVersion(), zv::settings::kAppVersion);
    EXPECT_STREQ(Device::AppBuildNumber, "121207");
    EXPECT_EQ(Device::Platform(), "Desktop");
    EXPECT_FALSE(Device::IsWebBuild());
    EXPECT_FALSE(engine::Application::quitRequested());
    // Quit raises a request that the application can read; it does not end the process, so the
    // test goes on.
    Device::Quit();
    EXPECT_TRUE(engine::Application::quitRequested());

    // Installed only now, because the indicator state and the reachability switch are read and set
    // on the desktop device itself.
    DesktopDevice* desktop = InstallDesktop();
    Device::StartActivityIndicator();
    EXPECT_TRUE(desktop->activityIndicatorShown());
    Device::StopActivityIndicator();
    EXPECT_FALSE(desktop->activityIndicatorShown());
    EXPECT_TRUE(log_->Contains("Activity indicator on"));
    EXPECT_TRUE(Device::IsInternetReachable());
    desktop->SetInternetReachable(false);
    EXPECT_FALSE(Device::IsInternetReachable());
    // Model and language depend on the machine running the test, so only their presence can be
    // checked.
    EXPECT_FALSE(Device::DeviceModel().empty());
    EXPECT_FALSE(Device::DeviceLanguage().empty());
}

// Other tests rely on these starting conditions, so a fault in the fixture shows up here under its
// own name.
TEST_F(DeviceTest, FixtureGivesFixedClockAndOwnCacheFolder) {
    EXPECT_EQ(Clock::UtcNowSeconds(), 1700000000);
    EXPECT_EQ(engine::Application::temporaryCachePath(), cacheDir());
    EXPECT_TRUE(Files::DirectoryExists(cacheDir()));
    // Device answers with the fake's id, which shows that the fixture has installed the fake as
    // the current service.
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), device_->uniqueId);
}

}  // namespace
}  // namespace zvtest
