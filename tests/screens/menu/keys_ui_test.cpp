// The top bar's key widget: the count, the time to the next key while keys regenerate, the
// maximum label when the wallet is full.
#include "screens/menu/keys_ui_script.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/ui/label.h"
#include "meta/keys_manager.h"
#include "platform/clock.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

// Works on the widget the HUD itself holds, after a full boot and menu load. A failed assertion in
// SetUp keeps the test body from running, so the tests can use the widget and the keys manager
// without null checks.
class KeysWidget : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        widget = hud()->KeysButton->GetComponent<KeysUIScript>();
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(KeysManager::Instance(), nullptr);
    }
    // Visibility is read through the hierarchy, so a container that is active under a hidden
    // parent counts as not shown.
    bool TimerShown() const { return widget->CountdownTimerContainer->activeInHierarchy(); }
    bool MaxShown() const { return widget->MaxKeysLabel->activeInHierarchy(); }
    KeysUIScript* widget = nullptr;
};

TEST_F(KeysWidget, ShowsTheTimeToTheNextKeyOrTheMaximum) {
    const auto now = platform::Clock::UtcNowSeconds();
    struct Case {
        const char* name;
        int32_t keys;
        int64_t due;  // 0: the wallet's own state
        bool timer, max;
        const char* timerText;
        const char* count;
    };
    // Six keys is the full wallet. 845 s is 14 minutes and 5 seconds, hence 14:05. Eight keys are
    // above the maximum: the count still reads 8 and is not cut to 6, while the maximum label
    // replaces the timer.
    const Case cases[] = {
        {"full wallet", 6, 0, false, true, nullptr, "6"},
        {"845 s to the next key", 5, now + 845, true, false, "14:05", "5"},
        {"under a minute", 3, now + 7, true, false, "00:07", "3"},
        {"bought above the maximum", 8, 0, false, true, nullptr, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // set straight on the wallet, without an event: the widget polls
        PlayerData::ResourceHandler().SetFreeAmount(ResourceType::keys, c.keys);
        // A zero leaves the manager's due time as it is; it does not clear one set by an earlier
        // row.
        if (c.due) KeysManager::Instance()->SetNextKeyGenerationTimeStamp(c.due);
        Step();
        EXPECT_EQ(widget->KeyCountLabel->text(), c.count);
        EXPECT_EQ(widget->KeyCount, c.keys);
        EXPECT_EQ(TimerShown(), c.timer);
        EXPECT_EQ(MaxShown(), c.max);
        // Rows with the timer hidden give no text, as what a hidden label holds does not matter.
        if (c.timerText) {
            EXPECT_EQ(widget->TimerLabel->text(), c.timerText);
        }
    }

    // The wallet still holds 8 keys from the last row, which would show the maximum label. Without
    // a manager the widget must hide both displays on its next poll instead of keeping the old
    // one.
    engine::DestroyImmediate(KeysManager::Instance()->gameObject());
    Step();
    EXPECT_FALSE(TimerShown());
    EXPECT_FALSE(MaxShown());
}

// Zero and negative times both clamp to 00:00, so a late refill shows no minus sign. Minutes are
// not carried into hours: 6000 s is 100 times 60 and reads 100:00.
TEST_F(KeysWidget, ATimeAlreadyDueReadsZero) {
    EXPECT_EQ(KeysUIScript::FormatTimeLeft(0), "00:00");
    EXPECT_EQ(KeysUIScript::FormatTimeLeft(-1766000000), "00:00");
    EXPECT_EQ(KeysUIScript::FormatTimeLeft(900), "15:00");
    EXPECT_EQ(KeysUIScript::FormatTimeLeft(6000), "100:00");
}

}  // namespace
}  // namespace zvtest
