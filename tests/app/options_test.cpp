// The shell's flags: the start time of --now, the backend address and the probe's.
#include <gtest/gtest.h>

#include <optional>

#include "app/options.h"
#include "platform/clock.h"

namespace {

// Checks how the shell turns command-line flags into options, first through the time parser alone
// and then through the whole flag parser. Accepted input is compared by value, with times as
// ticks. Refused input must give an empty result, and for most bad values also an error text
// naming the flag at fault.
TEST(ShellOptions, NowTakesAUtcTimeToTheSecond) {
    struct Case {
        const char* text;
        std::optional<platform::DateTime> expected;
    };
    // The zero entry fixes the epoch: tick 0 is 1970-01-01T00:00:00Z, so the second before it is
    // refused rather than returned as a negative count.
    const Case cases[] = {
        {"2026-12-21T08:00:00Z", platform::DateTime::FromParts(2026, 12, 21, 8)},
        {"2028-02-29T23:59:59Z", platform::DateTime::FromParts(2028, 2, 29, 23, 59, 59)},
        {"1970-01-01T00:00:00Z", platform::DateTime{0}},
        {"2027-02-29T00:00:00Z", std::nullopt},  // not a leap year
        {"2026-04-31T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-12-21T24:00:00Z", std::nullopt},
        {"2026-12-21T08:00:00", std::nullopt},  // the zone is not left to the machine
        {"2026-12-21 08:00:00Z", std::nullopt},
        {"2026-12-21T08:00:00+01:00", std::nullopt},
        {"1969-12-31T23:59:59Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto ticks = zvapp::ParseUtcTime(c.text);
        // Both sides must agree on having a value before the next lines dereference them; a
        // mismatch ends the test here.
        ASSERT_EQ(ticks.has_value(), c.expected.has_value()) << c.text;
        if (ticks) {
            EXPECT_EQ(*ticks, c.expected->ticks) << c.text;
        }
    }
}

TEST(ShellOptions, ReadsNowAndBackend) {
    std::string error;
    auto o = zvapp::ParseOptions({"--headless", "--now", "2026-12-21T08:00:00Z", "--backend",
                                  "http://127.0.0.1:8080/v1"},
                                 error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->nowTicks, platform::DateTime::FromParts(2026, 12, 21, 8).ticks);
    EXPECT_EQ(o->backend, "http://127.0.0.1:8080/v1");

    EXPECT_FALSE(zvapp::ParseOptions({"--now", "tomorrow"}, error));
    // Only the flag's name is looked for, so the rest of the message can be reworded freely.
    EXPECT_NE(error.find("--now"), std::string::npos);
    EXPECT_FALSE(zvapp::ParseOptions({"--backend", "ftp://host/v1"}, error));
    EXPECT_NE(error.find("--backend"), std::string::npos);
    EXPECT_FALSE(zvapp::ParseOptions({"--now"}, error));
}

TEST(ShellOptions, ReadsTheProbeAddress) {
    std::string error;
    auto o = zvapp::ParseOptions({"--headless", "--probe", "http://127.0.0.1:8081/"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->probe, "http://127.0.0.1:8081/");
    // Leaving the flag out is no error: parsing succeeds and probe tests false.
    EXPECT_FALSE(zvapp::ParseOptions({"--headless"}, error)->probe);

    EXPECT_FALSE(zvapp::ParseOptions({"--probe", "127.0.0.1:8081"}, error));
    EXPECT_NE(error.find("--probe"), std::string::npos);
    EXPECT_FALSE(zvapp::ParseOptions({"--probe"}, error));
}

}  // namespace
