// The developer screens of the local store and the integer-coded broker, driven headless through
// the debug interface: each button as a developer clicks it, and the lines it logs.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/debug/debug_screen.h"
#include "framework/demo_fast_broker.h"
#include "framework/demo_local_storage.h"
#include "framework/fast_broker.h"
#include "framework/local_storage.h"
#include "support/debug_gui_driver.h"
#include "support/platform_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Drives the two developer screens through simulated clicks and typed fields, then compares what
// they logged with exact expected lists. The local store screen is read through its own logLines,
// whose time stamps are stripped first. The broker screen is read through the fixture's log,
// filtered down to its "[Demo]" lines. Both screens act on process-wide statics, so these are
// reset before the screens are registered and again once the engine is gone. A last test checks
// how four small numbers pack into one message number.
class DemoScreens : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        LocalStorage::ResetForTests();
        FastBroker::ResetForTests();
        DemoLocalStorage::RegisterContent();
        DemoFastBroker::RegisterContent();
    }
    void TearDown() override {
        engine_.reset();  // the screens go before the statics they use
        FastBroker::ResetForTests();
        LocalStorage::ResetForTests();
        PlatformFixture::TearDown();
    }
    // The messages of the log, each checked for its "[HH:mm:ss] " stamp.
    static std::vector<std::string> Messages(const std::vector<std::string>& lines) {
        // Compiled once and reused. Group 1 is the text after the stamp, so "[12:00:05] DeleteAll"
        // gives "DeleteAll".
        static const std::regex stamped(R"(^\[\d\d:\d\d:\d\d\] (.*)$)");
        std::vector<std::string> out;
        for (const auto& line : lines) {
            std::smatch m;
            EXPECT_TRUE(std::regex_match(line, m, stamped)) << line;
            // A line without a stamp leaves the match empty. It is passed on whole, so the later
            // list comparison still shows where it stood.
            out.push_back(m.size() > 1 ? m[1].str() : line);
        }
        return out;
    }
    // Keeps only Info entries that begin with "[Demo]", so whatever else the engine logs in a
    // frame cannot disturb the exact comparisons.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& l : log_->lines())
            if (l.type == LogType::Info && l.text.starts_with("[Demo]")) out.push_back(l.text);
        return out;
    }
};

TEST_F(DemoScreens, LocalStorageButtonsActOnTheGameStoreAndLogWhatTheyDid) {
    GameObject* opened = DebugScreens::Open(DemoLocalStorage::kScreenName);
    ASSERT_NE(opened, nullptr);
    auto* demo = opened->GetComponent<DemoLocalStorage>();
    ASSERT_NE(demo, nullptr);
    // The same product's store, held directly, so that the test can check the stored value itself
    // and not just what the screen says about it.
    LocalStorage& store = LocalStorage::GetLocalStorage("Zelvana");
    DebugGUIDriver ui(*engine_);

    // A typed field keeps its text until it is typed again: "best" is the key for every click up
    // to the second DeleteKey.
    ui.Type("Key", "best");
    ui.Click("GetInt");
    ui.Type("Value", "12");
    ui.Click("SetInt");
    ui.Click("GetInt");
    ui.Click("GetString");
    EXPECT_EQ(store.GetInt("best"), 12);
    ui.Type("Value", "0.75");
    ui.Click("SetFloat");
    ui.Click("GetFloat");
    ui.Click("GetInt");  // 0.75 rounds to the nearest whole number
    ui.Type("Value", "many");
    // Both number setters refuse "many" and leave 0.75 stored; only the SetString after them
    // replaces it.
    ui.Click("SetInt");
    ui.Click("SetFloat");
    ui.Click("SetString");
    ui.Click("GetFloat");  // a text that is no number
    ui.Click("GetSerializedData");
    ui.Click("DeleteKey");
    ui.Click("DeleteKey");
    ui.Type("Key", "other");
    ui.Type("Value", "x y");
    ui.Click("SetString");
    ui.Click("DeleteAll");
    ui.Click("GetString");
    EXPECT_FALSE(store.HasKey("other"));

    // One line for opening the screen, then exactly one for each of the 17 clicks in click order.
    // Typing logs nothing.
    const std::vector<std::string> expected = {
        "Ready, Using: " + store.Description(),
        "Key `best` not found",
        "SetInt `best` = 12",
        "GetInt `best` = 12",
        "GetString `best` = 12",
        "SetFloat `best` = 0.75",
        "GetFloat `best` = 0.75",
        "GetInt `best` = 1",
        "SetInt `best`: `many` is not a whole number",
        "SetFloat `best`: `many` is not a number",
        "SetString `best` = many",
        "GetFloat `best`: Input string 'many' was not in a correct format",
        R"({ "best":"many" })",
        "DeleteKey `best`",
        "Key `best` not found",
        "SetString `other` = x y",
        "DeleteAll",
        "Key `other` not found",
    };
    EXPECT_EQ(Messages(demo->logLines), expected);
    EXPECT_NE(store.Description().find("ROTSecuredLocalStorage"), std::string::npos);
    // the log is on the screen too
    ui.Step();
    const auto& shown = ui.gui().Labels();
    EXPECT_EQ(shown.front(), "LocalStorage Demo");
    EXPECT_EQ(shown.back(), demo->logLines.back());
}

TEST_F(DemoScreens, FastBrokerButtonsPublishAndTheHandlersLogWhatArrives) {
    GameObject* opened = DebugScreens::Open(DemoFastBroker::kScreenName);
    ASSERT_NE(opened, nullptr);
    DebugGUIDriver ui(*engine_);
    ui.Step();  // started: subscribed
    ui.Click("Publish Root 0x00000001");
    ui.Click("Publish Message1 0x00000101");
    ui.Click("Publish Message1_2 0x00020101");
    ui.Click("Publish Message_2 0x00000201");
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "[Demo] Start",
                               "[Demo] Publish ROOT",
                               "[Demo] HandleMessage : 1 Params: False",
                               "[Demo] Publish MESSAGE_1",
                               "[Demo] HandleMessage : 257 Params: False",
                               "[Demo] Publish MESSAGE_1_2",
                               "[Demo] HandleMessage : 131329 Params: False",
                               "[Demo] HandleMessageSpecific : 131329 Params: False",
                               "[Demo] Publish MESSAGE_2",
                               "[Demo] HandleMessage2 : 2 Params: False",
                           }));

    // gone with its object: nothing of it is left subscribed
    Destroy(opened);
    // Let the frame finish before the log is cleared, so that lines logged while the object goes
    // are not taken for a late handler.
    StepFrames(1);
    log_->Clear();
    FastBroker::Publish(DemoFastBroker::MESSAGE_1_2);
    EXPECT_TRUE(InfoLines().empty());
}

TEST(DemoFastBrokerPacking, FragmentsPackFromTheLowestByte) {
    EXPECT_EQ(DemoFastBroker::PACK(1, 0, 0, 0), DemoFastBroker::ROOT);
    // The second argument counts 256 times: 1 + 1 * 256 = 257, the number HandleMessage logs for
    // this message.
    EXPECT_EQ(DemoFastBroker::PACK(1, 1, 0, 0), DemoFastBroker::MESSAGE_1);
    EXPECT_EQ(DemoFastBroker::PACK(1, 2, 0, 0), DemoFastBroker::MESSAGE_2);
    // A top byte of 0x80 or more sets the sign bit, so the packed number is negative, here
    // -2147483393. The bits are what counts.
    EXPECT_EQ(DemoFastBroker::PACK(0xFF, 0, 0, 0x80), static_cast<int32_t>(0x800000FFu));
    // Each half carries two fragments, the low half first: 0x0201 holds 1 and 2, 0x0403 holds 3
    // and 4, together 0x04030201.
    EXPECT_EQ(DemoFastBroker::PACK2(0x0201, 0x0403), DemoFastBroker::PACK(1, 2, 3, 4));
}

}  // namespace
}  // namespace zvtest
