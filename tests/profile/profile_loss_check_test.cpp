// What a save would lose of the stored profile: value changes and dropped entries count, defaults
// filled in and fields this build never writes do not.
#include "profile/profile_loss_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/json_dict.h"

namespace zvtest {
namespace {

TEST(ProfileLossCheck, NamesTheFirstValueTheWrittenProfileNoLongerHolds) {
    const struct {
        const char* stored;
        const char* written;
        std::optional<std::string> lost;  // the place named first; none: nothing lost
    } cases[] = {
        {R"({"l":5,"c":{"f":100}})", R"({"l":5,"c":{"f":100},"x":0})", std::nullopt},
        {R"({"v":{"a":[{"i":"V2","a":{"c":0,"q":5}}]}})", R"({"v":{"a":[{"i":"V2","a":{"c":0,"q":0}}]}})",
         "v.a[0]"},
        {R"({"v":{"a":[{"i":"V1"},{"i":"V2","m":{"q":4}}]}})",
         R"({"v":{"a":[{"i":"V2","m":{"q":4}},{"i":"V1"}]}})", std::nullopt},  // entries in another order
        {R"({"m":{"i":0,"g":[{"p":0}]}})", R"({"m":{"i":101,"g":[{"p":0}]}})", std::nullopt},  // nothing held
        {R"({"m":{"i":104,"g":[{"p":7}]}})", R"({"m":{"i":101,"g":[{"p":0}]}})", "m.i"},
        {R"({"p":{"Boost":{"q":3},"OLD":{"l":1}}})", R"({"p":{"Boost":{"q":3}}})", "p.OLD"},  // an entry gone
        {R"({"d":{"a":[{"i":"D2","q":7,"future":1}]}})", R"({"d":{"a":[{"i":"D2","q":7}]}})", std::nullopt},
        {R"({"u":1700000000,"l":2})", R"({"l":2})", std::nullopt},  // a key the profile never writes
        {R"({"x":2.0,"z":{"s":1500}})", R"({"x":2,"z":{"s":1500}})", std::nullopt},
        {R"({"z":{"s":1500}})", R"({"z":{"s":20}})", "z.s"},
        {R"({"o":{"skin":1}})", R"({"o":[]})", "o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto lost =
            ProfileLossCheck::FirstLostValue(platform::ParseJson(c.stored), platform::ParseJson(c.written));
        ASSERT_EQ(lost.has_value(), c.lost.has_value()) << lost.value_or("");
        if (lost) {
            EXPECT_EQ(lost->substr(0, lost->find(' ')), *c.lost) << *lost;
        }
    }
}

}  // namespace
}  // namespace zvtest
