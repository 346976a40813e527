// Reason codes: spot values, the member count, the group ranges and the names reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "profile/resource_change_reason.h"

namespace zvtest {
namespace {

// GrantResourceTransaction writes its reason to JSON as this number, so a member that shifts gives
// JSON already written another meaning.
TEST(ResourceChangeReason, SpotValues) {
    EXPECT_EQ(static_cast<int32_t>(ResourceChangeReason::GemsSourceLeague), 11014);
    EXPECT_EQ(static_cast<int32_t>(ResourceChangeReason::CoinsSinkMissionSkip), 22026);
    EXPECT_EQ(static_cast<int32_t>(ResourceChangeReason::KeysSinkGameStart), 32000);
    EXPECT_EQ(static_cast<int32_t>(ResourceChangeReason::GemsSinkKeys), 12003);
    EXPECT_EQ(static_cast<int32_t>(ResourceChangeReason::CoinsSinkKeys), 22003);
    EXPECT_EQ(static_cast<int32_t>(ResourceChangeReason::CoinsSourceRaceEnd), 21030);
    EXPECT_EQ(static_cast<int32_t>(ResourceChangeReason::KeysSourceEnd), 31051);
    // Two names share one value here, so code that switches over the reasons cannot have a case
    // for both.
    EXPECT_EQ(ResourceChangeReason::GemsSinkStart, ResourceChangeReason::GemsSinkGameStart);
}

TEST(ResourceChangeReason, MembersAndGroups) {
    const auto& names = ResourceChangeReasonNames();
    ASSERT_EQ(names.size(), 242u);
    int keysCause = 0;
    int previous = 0;
    for (const auto& [value, name] : names) {
        const int code = static_cast<int32_t>(value);
        // Integer division splits a code into group and cause: 22026 gives group 22 and cause 26.
        // The first digit is the resource (gems, coins, keys), the second is source or sink.
        const int group = code / 1000;
        EXPECT_TRUE(group == 11 || group == 12 || group == 21 || group == 22 || group == 31 || group == 32) << name;
        EXPECT_LE(code % 1000, 51) << name;
        // Not a strict comparison, so two entries with an equal code pass.
        EXPECT_GE(code, previous) << name;  // declared in code order
        previous = code;
        // The name check and the count work together: the first rejects a stranger with cause 3,
        // the second notices when one of the two is missing.
        if (code % 1000 == 3) {
            ++keysCause;
            EXPECT_TRUE(name == "GemsSinkKeys" || name == "CoinsSinkKeys") << name;
        }
    }
    EXPECT_EQ(keysCause, 2);
}

TEST(ResourceChangeReason, ReportedNames) {
    EXPECT_EQ(ResourceChangeReasonName(ResourceChangeReason::GemsSourceLeague), "GemsSourceLeague");
    EXPECT_EQ(ResourceChangeReasonName(ResourceChangeReason::KeysSinkStart), "KeysSinkGameStart");
    EXPECT_EQ(ResourceChangeReasonName(ResourceChangeReason::CoinsSinkEnd), "CoinsSinkEnd");
    // A number outside the enum gives an empty name, not an exception.
    EXPECT_EQ(ResourceChangeReasonName(static_cast<ResourceChangeReason>(99999)), "");
}

}  // namespace
}  // namespace zvtest
