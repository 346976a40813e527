// The platform's three lists and the phone-verification placeholder.
#include <gtest/gtest.h>

#include "analytics/firebase_auth_manager.h"
#include "analytics/platform_lists.h"
#include "analytics_fixture.h"
#include "engine/game_object.h"

namespace zvtest {
namespace {

using namespace Halvorn::Core;

// Checks three lists read from JSON documents, and a phone login component that only stores what
// it is given. One test reads the shipped documents, another writes its own into the cache and
// looks the entries up. The lists and the component keep static state, so the teardown resets them
// before the base fixture's own teardown; otherwise one test's entries or instance could answer in
// the next.
class Lists : public AnalyticsFixture {
  protected:
    void TearDown() override {
        FileDetailsManager::ResetForTests();
        GameMapManager::ResetForTests();
        PageInfoConfig::ResetForTests();
        FirebaseAuthManager::ResetForTests();
        AnalyticsFixture::TearDown();
    }
};

TEST_F(Lists, TheShippedListsLoad) {
    EXPECT_EQ(FileDetailsManager::GetFileDetails("anything"), nullptr);
    ASSERT_EQ(GameMapManager::GetSubGames("zorva").size(), 1u);
    EXPECT_EQ(GameMapManager::GetSubGames("zorva")[0]->SubGameId(), "zq");
    EXPECT_EQ(GameMapManager::GetParentGameForSub("zq")->Id(), "zorva");
    // An unknown sub game gives null, so callers must check before asking for the Id.
    EXPECT_EQ(GameMapManager::GetParentGameForSub("zz"), nullptr);
    const auto pages = PageInfoConfig::AllPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->Header(), "Drive and shoot");
    EXPECT_FALSE(pages[1]->Image().empty());
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(Lists, EntriesReadTheirKeysAndPagesSortByOrder) {
    // The bare 7 is not an entry, and it must not spoil the lookup of the good one beside it.
    WriteCachedDocument("Halvorn/jsons/filedetails", R"({"filedetails": [
        {"nm": "a.json", "typ": "json", "url": "https://cdn.test/a.json", "chksum": "abc"}, 7]})");
    WriteCachedDocument("Halvorn/jsons/onboarding", R"({"onboarding": [
        {"h": "third", "sort": 3, "c": "3DD72D"}, {"h": "first", "sort": 1}, {"h": "second", "sort": 1},
        {"h": "none", "sort": "x"}]})");
    const auto f = FileDetailsManager::GetFileDetails("a.json");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FileType(), "json");
    EXPECT_EQ(f->FileUrl(), "https://cdn.test/a.json");
    EXPECT_EQ(f->FileHash(), "abc");
    std::vector<std::string> order;
    for (const auto& p : PageInfoConfig::AllPages()) order.push_back(p->Header());
    EXPECT_EQ(order,
              (std::vector<std::string>{"none", "first", "second", "third"}));  // stable, unreadable as 0
    // The last page is "third", the one entry with a colour: 3DD72D splits into 3D, D7 and 2D, so
    // green is 215 / 255, about 0.843.
    const engine::Color c = PageInfoConfig::AllPages().back()->BGColor();
    EXPECT_NEAR(c.g, 0xD7 / 255.0f, 1e-3);
}

TEST_F(Lists, ThePhonePlaceholderKeepsWhatItIsGivenAndVerifiesNothing) {
    auto* auth = engine::GameObject::Create("Auth")->AddComponent<FirebaseAuthManager>();
    auto* other = engine::GameObject::Create("Auth2")->AddComponent<FirebaseAuthManager>();
    // The component created first stays the instance; a second one does not replace it.
    EXPECT_EQ(FirebaseAuthManager::instance, auth);
    (void)other;
    auth->VerifyPhoneNumber("+15550100");
    EXPECT_EQ(auth->currPhoneNumber, "+15550100");
    EXPECT_EQ(auth->VerifyTimerString(), "00:00");
    // The timer shows the seconds left until currentTime: 75 seconds ahead of the fixed clock
    // reads 01:15.
    auth->currentTime = static_cast<int64_t>(kFixedNow) + 75;
    EXPECT_EQ(auth->VerifyTimerString(), "01:15");
    bool answered = false;
    auth->VerifyCode("1234", [&answered](bool) { answered = true; });
    EXPECT_FALSE(answered);
    EXPECT_FALSE(auth->LogTaskCompletion());
    EXPECT_EQ(auth->phoneAuthTimeoutMs, 60000u);
}

}  // namespace
}  // namespace zvtest
