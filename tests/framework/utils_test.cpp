// Game utilities: duration and number texts, clamped mapping, weighted pick, angles, day starts on a
// fixed clock, the device identifier, colours and the gated log.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/random.h"
#include "framework/local_storage.h"
#include "framework/utils.h"
#include "platform/clock.h"
#include "platform/json_node.h"
#include "engine/game_object.h"
#include "platform/web_request.h"
#include "support/fake_web_transport.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

// The fixture for the tests that depend on the clock, the device identifier, the log or the web
// transport. Utils and LocalStorage keep static state that would outlive a test, so both are reset
// before and after each one. The tests of pure functions use plain TEST and go without it.
class GameUtils : public PlatformFixture {
protected:
    void SetUp() override {
        // The base goes up before the resets and comes down after them, so both resets run while
        // the platform pieces are in place.
        PlatformFixture::SetUp();
        Utils::ResetForTests();
        LocalStorage::ResetForTests();
    }
    void TearDown() override {
        Utils::ResetForTests();
        LocalStorage::ResetForTests();
        PlatformFixture::TearDown();
    }
};

// A larger unit starts only past its own length: 60 stays in seconds and 61 becomes "1M 1S". Parts
// that are zero are left out, so 3601 has no minutes. From one day on, only days and hours remain:
// 90061 is 86400 + 3600 + 61, and the last 61 seconds are dropped. A negative time is printed as
// plain seconds.
TEST(GameUtilsTexts, TimeStringShort) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0S"},        {60, "60S"},      {61, "1M 1S"},     {120, "2M"},      {3600, "60M"},
        {3601, "1H 1S"},  {3661, "1H 1M 1S"}, {7200, "2H"},    {86400, "24H"},   {86401, "1D"},
        {90061, "1D 1H"}, {172800, "2D"},   {-5, "-5S"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(Utils::TimeStringShort(t), text) << t;
}

TEST(GameUtilsTexts, TimeStringLong) {
    EXPECT_EQ(Utils::TimeStringLong(1, false), "1 SECOND");
    EXPECT_EQ(Utils::TimeStringLong(0, false), "0 SECONDS");
    EXPECT_EQ(Utils::TimeStringLong(3661, false), "1 HOUR 1 MINUTE 1 SECOND");
    // 7322 is 2 * 3600 + 2 * 60 + 2. With true as the second argument the same value stops after
    // its largest unit.
    EXPECT_EQ(Utils::TimeStringLong(7322, false), "2 HOURS 2 MINUTES 2 SECONDS");
    EXPECT_EQ(Utils::TimeStringLong(7322, true), "2 HOURS");
    // 180000 is 2 * 86400 + 2 * 3600, so the zero minutes and seconds are left out.
    EXPECT_EQ(Utils::TimeStringLong(180000, false), "2 DAYS 2 HOURS");
}

TEST(GameUtilsTexts, CommafyAndPaths) {
    EXPECT_EQ(Utils::CommafyNumber(0), "0");
    EXPECT_EQ(Utils::CommafyNumber(999), "999");
    EXPECT_EQ(Utils::CommafyNumber(1234567), "1,234,567");
    // This value does not fit in 32 bits. The minus sign stays outside the groups of three.
    EXPECT_EQ(Utils::CommafyNumber(int64_t{-9876543210}), "-9,876,543,210");
    EXPECT_EQ(Utils::StripExtensions("Textures/car.png"), "Textures/car");
    // Just the last extension goes, in spite of the plural in the name.
    EXPECT_EQ(Utils::StripExtensions("a.b.c"), "a.b");
    EXPECT_EQ(Utils::StripExtensions("plain"), "plain");
    EXPECT_EQ(Utils::StripExtensions(""), "");
    EXPECT_EQ(Utils::StripSpaces(" a b "), "ab");
    // The pairs are given as ints so that 9, outside the listed leagues, can be cast as well; it
    // falls back to the bronze icon. The number at the front of an icon name does not follow the
    // league's value.
    const std::vector<std::pair<int, std::string>> icons = {{0, "04_Trophy_Diamond"}, {1, "04_Trophy_Platinum"},
                                                            {2, "01_Trophy_Gold"},    {3, "03_Trophy_Silver"},
                                                            {4, "05_Trophy_Bronze"},  {9, "05_Trophy_Bronze"}};
    for (const auto& [league, icon] : icons) EXPECT_EQ(Utils::GetLeagueIcon(static_cast<LeagueType>(league)), icon);
}

TEST(GameUtilsNumbers, MapClamped) {
    struct Case {
        // The fields follow the argument order of mapClamped, where each input end is followed by
        // its output. The first row therefore maps 0 to 10 and 1 to 20.
        float in1, out1, in2, out2, v, expected;
    };
    // In the reversed row 0.25 lies (0.25 - 1) / (0 - 1) = 0.75 of the way from in1 to in2, which
    // gives 10 + 0.75 * 10 = 17.5. With a reversed range, 5 lies beyond in1 and so gives out1.
    const std::vector<Case> cases = {
        {0, 10, 1, 20, 0.5f, 15},   {1, 10, 0, 20, 0.25f, 17.5f},  // reversed input range
        {2, 10, 2, 20, 5, 10},                                      // equal inputs give out1
        {0, 10, 1, 20, -3, 10},     {0, 10, 1, 20, 7, 20},          // beyond the ends
        {1, 10, 0, 20, 5, 10},      {1, 10, 0, 20, -5, 20},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Utils::mapClamped(c.in1, c.out1, c.in2, c.out2, c.v), c.expected)
            << c.in1 << " " << c.in2 << " " << c.v;
}

TEST(GameUtilsNumbers, ClampAngles) {
    // The range is half open: -180 belongs to it and 180 does not. So 540 - 720 gives -180, -190 +
    // 360 gives 170 and 725 - 720 gives 5.
    const std::vector<std::pair<float, float>> to180 = {{180, -180}, {-180, -180}, {179, 179}, {540, -180},
                                                        {-190, 170}, {725, 5}};
    for (const auto& [a, e] : to180) EXPECT_FLOAT_EQ(Utils::ClampAngle180(a), e) << a;
    // Here 0 is included and 360 is not, so whole turns in either direction end at 0.
    const std::vector<std::pair<float, float>> to360 = {{-30, 330}, {360, 0}, {720, 0}, {359, 359}, {-720, 0}};
    for (const auto& [a, e] : to360) EXPECT_FLOAT_EQ(Utils::ClampAngle360(a), e) << a;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Utils::ClampAngle360(inf), inf);  // returns instead of looping for ever
    // Floats of this size are 256 apart, so single degrees are already lost in the input. The
    // check is therefore on the range and not on one exact angle.
    const float huge = Utils::ClampAngle180(3.0e9f);
    EXPECT_TRUE(huge >= -180 && huge < 180);
    // The points are exactly 5 apart (3, 4, 5). The comparison is strict, so a radius equal to the
    // distance does not collide.
    EXPECT_TRUE(Utils::IsCollidingRadius(0, 0, 3, 4, 5.01f));
    EXPECT_FALSE(Utils::IsCollidingRadius(0, 0, 3, 4, 5));
}

TEST(GameUtilsNumbers, WeightedPickWithASeededSource) {
    engine::Random::InitState(7);
    // An entry of weight 0 must not come up, even when it stands first.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Utils::PickWeightedRandom({"a", "b"}, {0, 5}), "b");
    // With no positive weight to share out, the first entry is the answer.
    EXPECT_EQ(Utils::PickWeightedRandom({"a", "b", "c"}, {0, 0, 0}), "a");
    EXPECT_EQ(Utils::PickWeightedRandom({"a", "b"}, {-1, 0, 3}), "a");  // weights may be longer

    std::map<std::string, int> counts;
    engine::Random::InitState(12345);
    // The weights add up to 4, so about 2000, 2000 and 4000 draws are expected. The tolerance of
    // 0.03 is 240 draws, more than five standard deviations, and the fixed seed makes the run
    // repeatable.
    for (int i = 0; i < 8000; ++i) ++counts[Utils::PickWeightedRandom({"a", "b", "c"}, {1, 1, 2})];
    EXPECT_NEAR(counts["a"] / 8000.0, 0.25, 0.03);
    EXPECT_NEAR(counts["b"] / 8000.0, 0.25, 0.03);
    EXPECT_NEAR(counts["c"] / 8000.0, 0.50, 0.03);

    engine::Random::InitState(99);
    const std::string first = Utils::PickWeightedRandom({"a", "b", "c"}, {1, 1, 2});
    engine::Random::InitState(99);
    EXPECT_EQ(Utils::PickWeightedRandom({"a", "b", "c"}, {1, 1, 2}), first);  // the same seed, the same pick

    // Having nothing to pick from, or fewer weights than entries, is an error and not a fallback
    // to the first entry.
    EXPECT_THROW(Utils::PickWeightedRandom({}, {}), std::out_of_range);
    EXPECT_THROW(Utils::PickWeightedRandom({"a", "b"}, {1}), std::out_of_range);
}

TEST_F(GameUtils, DayStartsAndNextDayOnAFixedClock) {
    // now: 2023-11-14 22:13:20 UTC
    const int64_t midnight = 1699920000;  // 2023-11-14 00:00:00
    // The fixture's clock stands at this second, which is 80000 seconds (22:13:20) after midnight.
    EXPECT_EQ(Utils::CurrentUTCTimestamp(), 1700000000);
    EXPECT_EQ(Utils::CurrentUTCDayStartTimeStamp(), midnight);
    // One second before midnight belongs to the day before, while midnight itself starts its own
    // day.
    EXPECT_EQ(Utils::UTCDayStartTimeStamp(midnight - 1), midnight - 86400);
    EXPECT_EQ(Utils::UTCDayStartTimeStamp(midnight), midnight);
    // The value is above 2147483647, so it would not survive a 32-bit timestamp.
    EXPECT_EQ(Utils::UTCDayStartTimeStamp(4102444800 + 5), 4102444800);  // 2100-01-01, past 2038

    // The argument is the earlier moment, and the question is whether the clock has since reached
    // a later UTC day. Any later day counts, not just the one directly after.
    EXPECT_FALSE(Utils::IsThisNextDay(midnight + 60));         // earlier today
    EXPECT_TRUE(Utils::IsThisNextDay(midnight - 60));          // yesterday 23:59
    // Day 31 is greater than today's 14, so comparing the day of the month alone would give the
    // wrong answer here.
    EXPECT_TRUE(Utils::IsThisNextDay(1698796799));             // 2023-10-31 23:59:59, the previous month
    EXPECT_TRUE(Utils::IsThisNextDay(1672531199));             // 2022-12-31, the previous year

    platform::Clock::SetFixed(4102444800 + 3600);  // 2100-01-01 01:00
    EXPECT_EQ(Utils::CurrentUTCDayStartTimeStamp(), 4102444800);
    EXPECT_TRUE(Utils::IsThisNextDay(4102444800 - 1));
}

TEST_F(GameUtils, AdvertisingIdentifierIsNormalisedAndBecomesTheDeviceId) {
    // Letters become lower case, and the hyphen, the space and the underscore are dropped.
    Utils::SetDeviceUniqueIdentifier("AB-12 cd_EF");
    EXPECT_EQ(Utils::DeviceUniqueIdentifier(), "ab12cdef");
    Utils::ResetForTests();

    // Unknown at first: empty, and the store holds an empty value.
    EXPECT_EQ(Utils::DeviceId(), "");
    EXPECT_EQ(LocalStorage::GetLocalStorage("Zelvana").GetString("dd"), "");
    // Asking for the id was enough to send one request to the platform.
    EXPECT_EQ(device_->advertisingRequests, 1);

    // The dash is a marker that tells a callback that has not run from one that brought an empty
    // id.
    std::string answered = "-";
    Utils::FetchAdvertisingIdentifier([&](const std::string& id) { answered = id; });
    // The platform's answer arrives with a frame, not inside the call.
    StepFrames(1);
    EXPECT_EQ(answered, "384000008cf011bdb23e10b96e40000d");
    EXPECT_EQ(Utils::DeviceId(), "384000008cf011bdb23e10b96e40000d");  // the empty saved value is not kept
    EXPECT_EQ(LocalStorage::GetLocalStorage("Zelvana").GetString("dd"), "384000008cf011bdb23e10b96e40000d");
    EXPECT_FALSE(Utils::DidDeviceIdChange());

    // Once answered, a request is answered inside the call, without the platform.
    const int asked = device_->advertisingRequests;
    answered = "-";
    Utils::FetchAdvertisingIdentifier([&](const std::string& id) { answered = id; });
    // No frame is stepped in between, so the callback must have run before the call returned.
    EXPECT_EQ(answered, "384000008cf011bdb23e10b96e40000d");
    EXPECT_EQ(device_->advertisingRequests, asked);

    // A saved id wins over a later advertising identifier.
    Utils::ResetForTests();
    // Only Utils was reset, so the id saved in LocalStorage is still there. It differs from this
    // identifier, which is what DidDeviceIdChange reports.
    Utils::SetDeviceUniqueIdentifier("other");
    EXPECT_EQ(Utils::DeviceId(), "384000008cf011bdb23e10b96e40000d");
    EXPECT_TRUE(Utils::DidDeviceIdChange());
}

TEST_F(GameUtils, LoggingIsSilentUntilEnabled) {
    Utils::Log("[Utils] hidden");
    Utils::LogError("[Utils] hidden error");
    EXPECT_FALSE(log_->Contains("hidden"));
    // The one flag gates both ordinary and error messages.
    Utils::IsLogEnabled = true;
    Utils::Log("[Utils] shown");
    Utils::LogError("[Utils] shown error");
    EXPECT_TRUE(log_->Contains("[Utils] shown"));
    EXPECT_TRUE(log_->ContainsError("[Utils] shown error"));
}

TEST_F(GameUtils, PostRoutineSendsTheTokenButNeverLogsIt) {
    auto web = std::make_shared<FakeWebTransport>();
    web->Reply("POST", "https://example.invalid/v1/x", platform::WebResponse::Reply(200, "{}"));
    web->Reply("GET", "https://example.invalid/v1/y", platform::WebResponse::Reply(204, ""));
    platform::WebRequest::SetTransport(web);
    Utils::IsLogEnabled = true;

    auto* host = engine::GameObject::Create("host")->AddComponent<engine::Behaviour>();
    // The callbacks write to these locals by reference, so the routines have to finish before the
    // test returns.
    long posted = 0, got = 0;
    host->StartRoutine(Utils::ExecutePostCommand("s3cr3t-token", "https://example.invalid/v1/x", R"({"a":1})",
                                                 [&](std::shared_ptr<platform::WebRequest> r) { posted = r->responseCode(); }));
    host->StartRoutine(Utils::ExecuteGetCommand("https://example.invalid/v1/y",
                                                [&](std::shared_ptr<platform::WebRequest> r) { got = r->responseCode(); }));
    StepFrames(2);
    EXPECT_EQ(posted, 200);
    EXPECT_EQ(got, 204);
    const auto sent = web->Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(platform::FindHeader(sent[0].headers, "Authorization"), "Bearer s3cr3t-token");
    EXPECT_EQ(platform::FindHeader(sent[0].headers, "Content-Type"), "application/json");
    EXPECT_TRUE(log_->Contains("[HTTP POST] Request 1 https://example.invalid/v1/x {\"a\":1}"));
    // Searching for just the start of the token also catches a log line that holds part of it.
    EXPECT_FALSE(log_->Contains("s3cr3t"));

    Utils::SetIsInternetReachable(false);
    bool calledWithNone = false;
    host->StartRoutine(Utils::ExecuteGetCommand("https://example.invalid/v1/y",
                                                [&](std::shared_ptr<platform::WebRequest> r) { calledWithNone = !r; }));
    // The callback gets a null request when there is no connection, so a callback has to check the
    // pointer before reading a response.
    EXPECT_TRUE(calledWithNone);  // at once, without a request
    EXPECT_EQ(web->RequestCount(), 2u);
    // The transport is set globally, so it is taken out again before the next test.
    platform::WebRequest::SetTransport(nullptr);
}

TEST(GameUtilsJson, ListsOfArraysAndDictionaries) {
    const auto js = platform::JSONNode::Parse(R"({"pos":[[1,2.5],[],[3]],"n":4})");
    // An empty inner array stays as an empty list, so the positions of the others do not shift.
    EXPECT_EQ(Utils::GetListOfArrayFromJSON(js, "pos"),
              (std::vector<std::vector<float>>{{1, 2.5f}, {}, {3}}));
    EXPECT_THROW(Utils::GetListOfArrayFromJSON(js, "missing"), platform::JsonError);
    EXPECT_THROW(Utils::GetListOfArrayFromJSON(js, "n"), platform::JsonError);

    // Text that holds no object gives nullopt instead of an exception, unlike the list reader
    // above.
    EXPECT_EQ(Utils::GetDictionaryFromJSONString("[1]"), std::nullopt);
    EXPECT_EQ(Utils::GetDictionaryFromJSONString(""), std::nullopt);
    const auto dict = Utils::GetDictionaryFromJSONString(R"({"a":1,"b":{"c":"x"}})");
    ASSERT_TRUE(dict);
    EXPECT_EQ(Utils::GetStringFromDictionary(*dict), R"({"a":1,"b":{"c":"x"}})");
    // This form is for reading and is not JSON: each entry ends with a comma and a line break, the
    // last one too.
    EXPECT_EQ(Utils::DictionaryToString(*dict), "{\n\"a\":1,\n\"b\":{\n\"c\":\"x\",\n\n},\n\n}");
}

TEST(GameUtilsColours, ColourTexts) {
    const engine::Color c = ColorUtils::FromRGB("F0BE2A");
    // The pairs are hexadecimal: F0 is 240, BE is 190 and 2A is 42. Without a fourth pair alpha is
    // 1.
    EXPECT_FLOAT_EQ(c.r, 240 / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 190 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 42 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 1);
    // A fourth pair is the alpha, 80 being 128. The leading # is optional.
    EXPECT_EQ(ColorUtils::FromRGB("#00000080").a, 128 / 255.0f);
    // Text that cannot be read gives black with alpha 0, which is not equal to Transparent, white
    // with alpha 0.
    EXPECT_EQ(ColorUtils::FromRGB("nonsense"), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(ColorUtils::GetTierFrameColor(3), ColorUtils::FromRGB("#F0BE2A"));
    EXPECT_EQ(ColorUtils::GetTierHeaderColor(1), ColorUtils::FromRGB("#714ECF"));
    EXPECT_EQ(ColorUtils::Transparent, engine::Color(1, 1, 1, 0));
}

}  // namespace
}  // namespace zvtest
