// Event hub: slot rules (order, duplicates, removal, snapshots, errors, clearing) and the gesture arrays.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/action_manager.h"
#include "race/tck_touch_data.h"
#include "screens/shell/notification_data.h"

namespace zvtest {
namespace {

// Checks the event slots of ZVActionManager, which are static and so shared by all tests in the
// process. The fixture resets them before and after each test, so no handler holding a reference
// to a finished test's locals stays subscribed. Tests subscribe with Add, raise with Invoke and
// compare what the handlers wrote to a local log or variable. A handler is identified by an owner
// pointer plus a method or a text tag, and Remove needs that same pair.
class Hub : public ::testing::Test {
protected:
    void SetUp() override { ZVActionManager::ResetForTests(); }
    void TearDown() override { ZVActionManager::ResetForTests(); }
};

// A subscriber that records what it heard.
struct Listener {
    std::string name;
    // Not owned. Several listeners point at one vector, so their calls land in a single sequence
    // and the order between them can be compared.
    std::vector<std::string>* log;
    void OnGameOver() { log->push_back(name); }
    void OnScore(int64_t score) { log->push_back(name + ":" + std::to_string(score)); }
};

TEST_F(Hub, EverySlotStartsNullAndANullRaiseDoesNothing) {
    EXPECT_FALSE(ZVActionManager::Game::GameOver);
    EXPECT_FALSE(ZVActionManager::PlayerDataEvents::KeysPurchased);
    for (const auto& e : ZVActionManager::Controls::OnTap) EXPECT_FALSE(e);
    ZVActionManager::Game::GameOver.Invoke();  // no handler: nothing happens
}

TEST_F(Hub, HandlersRunInOrderAndADuplicateRunsTwice) {
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    // A reference, because a copy would take the subscriptions and leave the shared slot empty.
    auto& slot = ZVActionManager::Game::GameOver;
    slot.Add(&a, &Listener::OnGameOver);
    slot.Add(&b, &Listener::OnGameOver);
    slot.Add(&a, &Listener::OnGameOver);
    slot.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(Hub, RemoveTakesOutTheLastEqualHandlerAndEmptyIsNull) {
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    auto& slot = ZVActionManager::Game::GameOver;
    slot.Add(&a, &Listener::OnGameOver);
    slot.Add(&b, &Listener::OnGameOver);
    slot.Add(&a, &Listener::OnGameOver);
    // The search runs from the end: a, b, a becomes a, b. Taking the first match would leave b, a
    // and fail the log check below.
    slot.Remove(&a, &Listener::OnGameOver);  // the third, not the first
    slot.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    slot.Remove(&b, &Listener::OnGameOver);
    slot.Remove(&b, &Listener::OnGameOver);  // already gone: no change
    EXPECT_EQ(slot.Count(), 1u);
    // Once the last handler is gone the slot tests false again, just like one that was never
    // filled.
    slot.Remove(&a, &Listener::OnGameOver);
    EXPECT_FALSE(slot);
}

// Removal must match both halves of the identity. A mismatch in either the owner or the method or
// tag leaves the list as it was.
TEST_F(Hub, IdentityIsOwnerAndMethod) {
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    auto& slot = ZVActionManager::Game::AvatarScore;
    slot.Add(&a, &Listener::OnScore);
    slot.Remove(&b, &Listener::OnScore);            // other owner
    // Lambdas cannot be compared with each other, so this form of Add takes a tag that stands in
    // for the method when removing.
    slot.Add(&b, "tagged", [&](int64_t s) { log.push_back("t" + std::to_string(s)); });
    slot.Remove(&b, "other");                      // other tag
    slot.Invoke(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "t7"}));
    slot.Remove(&b, "tagged");
    slot.Remove(&a, &Listener::OnScore);
    EXPECT_FALSE(slot);

    // OnScore is inherited here, so the owner pointer is a Derived while the method belongs to
    // Listener. Add and Remove must treat that mix alike, or the handler could never be taken off.
    struct Derived : Listener {};
    Derived d;
    d.name = "d";
    d.log = &log;
    slot.Add(&d, &Listener::OnScore);  // a base class's handler
    slot.Invoke(1);
    slot.Remove(&d, &Listener::OnScore);
    EXPECT_FALSE(slot);
    EXPECT_EQ(log.back(), "d:1");
}

// A raise works on the list as it stood at the start. The first one runs first and second, though
// by its end the slot holds first and late.
TEST_F(Hub, ChangesDuringARaiseApplyFromTheNextRaise) {
    std::vector<std::string> log;
    auto& slot = ZVActionManager::Game::GameStarted;
    int owner = 0;
    slot.Add(&owner, "first", [&] {
        log.push_back("first");
        slot.Remove(&owner, "second");  // still runs in this raise
        slot.Add(&owner, "late", [&] { log.push_back("late"); });
    });
    slot.Add(&owner, "second", [&] { log.push_back("second"); });
    slot.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // Without this, the next raise would run "first" again, which would log an extra entry and
    // subscribe a further "late".
    slot.Remove(&owner, "first");
    slot.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

// Handlers run one after another without a catch between them, so the throw from b means c is
// never reached and the log holds only a.
TEST_F(Hub, AnExceptionStopsTheRaiseAndReachesTheRaiser) {
    std::vector<std::string> log;
    auto& slot = ZVActionManager::Game::AvatarDamaged;
    int owner = 0;
    slot.Add(&owner, "a", [&] { log.push_back("a"); });
    slot.Add(&owner, "b", [] { throw std::runtime_error("boom"); });
    slot.Add(&owner, "c", [&] { log.push_back("c"); });
    EXPECT_THROW(slot.Invoke(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(slot.Count(), 3u);  // the slot is untouched
}

TEST_F(Hub, AssigningNullClearsTheSlot) {
    auto& slot = ZVActionManager::Onboarding::GotoNextStep;
    int owner = 0, heard = 0;
    slot.Add(&owner, "tutorial", [&] { ++heard; });
    slot.Add(&owner, "overlay", [&] { ++heard; });
    slot.Invoke();
    // The count stays at 2, one for each of the two handlers in the first raise, because the
    // second raise finds no one.
    slot = nullptr;  // the next-step trigger drops every listener
    EXPECT_FALSE(slot);
    slot.Invoke();
    EXPECT_EQ(heard, 2);
}

TEST_F(Hub, GesturesAreRaisedOnTheElementOfTheirFingerCount) {
    std::vector<int> heard;
    int owner = 0;
    auto& tap = ZVActionManager::Controls::OnTap;
    ASSERT_EQ(tap.size(), 5u);
    // The offsets of 100 and 200 show which element ran, and the added count shows that the
    // payload arrived: 202 is the second element with two fingers.
    tap[0].Add(&owner, "one", [&](const Zelvana::TCKTouchData& t) { heard.push_back(100 + t.count); });
    tap[1].Add(&owner, "two", [&](const Zelvana::TCKTouchData& t) { heard.push_back(200 + t.count); });

    Zelvana::TCKTouchData twoFingers;
    twoFingers.count = 2;
    // Two fingers map to index 1, so countIndex is one less than the count here. Binding by
    // reference tests and raises the stored slot itself.
    if (auto& e = tap[twoFingers.countIndex()]) e.Invoke(twoFingers);
    EXPECT_EQ(heard, (std::vector<int>{202}));
    EXPECT_FALSE(ZVActionManager::Controls::OnTap[2]);
}

TEST_F(Hub, PayloadsReachHandlersAndResetClearsEverything) {
    std::string title;
    int owner = 0;
    ZVActionManager::Game::ShowNotification.Add(&owner, "banner",
                                                [&](const Utils::NotificationData& n) { title = n.title; });
    ZVActionManager::Game::ShowNotification.Invoke(Utils::NotificationData("Mission Complete", "m", "i.png"));
    EXPECT_EQ(title, "Mission Complete");

    Vector2Int placement;
    ZVActionManager::PlayerDataEvents::UpdatePlayerLeague.Add(&owner, "league", [&](Vector2Int p) { placement = p; });
    ZVActionManager::PlayerDataEvents::UpdatePlayerLeague.Invoke({2, 1});
    EXPECT_EQ(placement, (Vector2Int{2, 1}));

    ZVActionManager::Controls::OnKeepDrag[4].Add(&owner, "five", [](const Zelvana::TCKTouchData&) {});
    ZVActionManager::Controls::OnBackButton.Add(&owner, "back", [] {});
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Add(&owner, "profile", [] {});
    // Handlers now sit in the Game, PlayerDataEvents and Controls groups, one of them on an array
    // element, so a reset that skips a group or an array fails below.
    ZVActionManager::ResetForTests();
    EXPECT_FALSE(ZVActionManager::Game::ShowNotification);
    EXPECT_FALSE(ZVActionManager::PlayerDataEvents::UpdatePlayerLeague);
    EXPECT_FALSE(ZVActionManager::PlayerDataEvents::ProfileReplaced);
    EXPECT_FALSE(ZVActionManager::Controls::OnKeepDrag[4]);
    EXPECT_FALSE(ZVActionManager::Controls::OnBackButton);
}

}  // namespace
}  // namespace zvtest
