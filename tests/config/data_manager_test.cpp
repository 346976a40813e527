// The configuration manager's start-up load: step order, missing and broken texts, the completion
// event, the lazy cache, and the data the build ships.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "config/data_manager.h"
#include "config/game_element.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "meta/drone_manager.h"
#include "profile/player_data.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

// Runs loads of the configuration manager against texts each test puts in place, then reads what
// the load left behind: the last completed step, the log, the tables and the profile. The load has
// already run when CreateDataManager returns, so texts, and a drone manager where one is wanted,
// must come before that call. A test that needs one step alone calls RunLoadStep on a loaded
// manager. The lazy cache is tested without any manager, with readers that count their own calls.
class DataManagerTest : public ConfigFixture {
protected:
    // Completion events since SetUp, or since a test set it back to 0.
    int completions = 0;

    void SetUp() override {
        ConfigFixture::SetUp();
        // Subscribed before any manager exists: the event fires inside the load, so a later
        // subscription would miss it.
        ZVActionManager::GameInit::OnDataManagetInitComplete.Add(this, "test", [this] { ++completions; });
    }
    static DroneManager* CreateDroneManager() {  // before the configuration manager, as in the boot
        return engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    }
};

TEST_F(DataManagerTest, StepsRunOneToFortyOneInOrder) {
    const auto& steps = DataManager::LoadSteps();
    ASSERT_EQ(steps.size(), 41u);
    // The number is the index plus one, so the names checked below belong to steps 1, 19, 21 and
    // 39.
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].number, static_cast<int32_t>(i + 1));
    EXPECT_EQ(steps[0].text, "GameElements");
    EXPECT_EQ(steps[18].text, "STORE_DATA");
    EXPECT_EQ(steps[20].text, "PICKUP_DATA");
    EXPECT_EQ(steps[38].text, "GUEST_INFO");
}

TEST_F(DataManagerTest, AMissingTextLeavesItsTableEmptyAndTheLoadGoesOn) {
    DataManager* data = CreateDataManager();
    EXPECT_EQ(DataManager::Instance(), data);
    EXPECT_TRUE(data->gameObject()->kept());
    EXPECT_TRUE(GameElementManager::GameElements.empty());
    // A lower bound: where a load with so few texts ends is not fixed here.
    EXPECT_GE(data->lastCompletedStep(), 4);  // past the missing "GameElements" and the spawn matrix
    // Holds although this test writes no text for the matrix.
    EXPECT_EQ(data->spawnMatrix.size(), 6u);
    // The space after the 1 keeps steps 10 to 19 from matching.
    EXPECT_FALSE(log_->ContainsError("load step 1 "));
}

// Step 36 with a drone manager needs the drone texts: the shipped-data load below covers it.
TEST_F(DataManagerTest, LastStepsInitialiseTheProfileThenAnnounce) {
    UseShippedResources();
    DataManager* data = CreateDataManager();  // the profile is built from the loaded tables
    // The load above runs these steps too. Without the reset, the profile check after step 40
    // could pass on what that load left.
    PlayerData::ResetForTests();
    completions = 0;
    RunLoadStep(*data, 40);
    EXPECT_TRUE(PlayerData::initialised());
    // Step 40 builds the profile silently and step 41 announces, so a subscriber finds the profile
    // ready.
    EXPECT_EQ(completions, 0);
    RunLoadStep(*data, 41);
    EXPECT_EQ(completions, 1);
}

TEST_F(DataManagerTest, LastStepsGoOnWithoutADroneManagerOrASubscriber) {
    UseShippedResources();
    DataManager* data = CreateDataManager();
    PlayerData::ResetForTests();
    // Drops the subscriber added in SetUp, so step 41 has no one to call.
    ZVActionManager::GameInit::OnDataManagetInitComplete = nullptr;
    for (int step : {36, 40, 41}) EXPECT_NO_THROW(RunLoadStep(*data, step)) << step;
    EXPECT_TRUE(PlayerData::initialised());
}

TEST_F(DataManagerTest, ABrokenTextEndsTheLoadAtItsStep) {
    // All four are well-formed JSON: the load fails on turning an element into a record, not on
    // parsing. A missing text, by contrast, only leaves its table empty.
    const char* broken[] = {
        R"({"GameElements":[{"i":"V1","t":"Car","c":{"t":"coins"}}]})",        // unknown enumeration name
        R"({"GameElements":[{"i":"V1","c":{"t":"coins"}}]})",                  // missing "t"
        R"({"GameElements":[{"i":"V1","t":"Vehicle"}]})",                      // missing "c"
        R"({"GameElements":[{"i":"V1","t":"Vehicle","c":{"t":"coins","c":"x"}}]})",  // wrong kind
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        WriteConfigText("GameElements", text);
        // Each round logs the same line, so an uncleared log would break the count of 1 from the
        // second round on.
        log_->Clear();
        DroneManager* drones = CreateDroneManager();
        DataManager* data = CreateDataManager();
        // The first step is the one that fails, so no step counts as completed.
        EXPECT_EQ(data->lastCompletedStep(), 0);
        EXPECT_TRUE(log_->ContainsError("DataManager: load step 1 (GameElements) failed"));
        EXPECT_EQ(log_->ErrorCount(), 1);
        // later steps did not run
        EXPECT_TRUE(data->spawnMatrix.empty());
        // The drone manager was there to be found, so this shows that the load never came to step
        // 36.
        EXPECT_FALSE(drones->initialised());
        EXPECT_FALSE(PlayerData::initialised());
        EXPECT_EQ(completions, 0);
        EXPECT_NE(data->gameObject(), nullptr);  // the component stays in place
        // The next round needs an empty place: a manager created while another lives does not
        // load.
        engine::DestroyImmediate(data->gameObject());
        engine::DestroyImmediate(drones->gameObject());
    }
}

TEST_F(DataManagerTest, ASecondManagerLeavesTheFirstInPlaceAndDoesNotLoadAgain) {
    DataManager* first = CreateDataManager();
    const int32_t firstSteps = first->lastCompletedStep();
    // The first load may log errors of its own, so the count is compared with this one and not
    // with 0.
    const int errors = log_->ErrorCount();
    DataManager* second = CreateDataManager();
    EXPECT_EQ(DataManager::Instance(), first);
    EXPECT_EQ(second->lastCompletedStep(), 0);
    EXPECT_EQ(first->lastCompletedStep(), firstSteps);
    EXPECT_EQ(log_->ErrorCount(), errors);
    StepFrames(1);
    // After a frame, both the name and the instance still lead to the first manager.
    EXPECT_EQ(engine_->Find("DataManager"), first->gameObject());
    EXPECT_EQ(DataManager::Instance(), first);
}

TEST(ConfigCacheTest, ReadsOnceAndCachesNothingOnError) {
    ConfigCache<std::string> cache;
    int reads = 0;
    const auto read = [&reads] {
        ++reads;
        return std::string("record");
    };
    const auto a = cache.Get("A", read);
    const auto again = cache.Get("A", read);
    EXPECT_EQ(a, again);  // the same shared record
    EXPECT_EQ(reads, 1);
    *again = "edited";
    // The cache hands out its own record, not a copy: a write through one pointer is seen by
    // whoever asks for "A" next.
    EXPECT_EQ(*cache.Get("A", read), "edited");

    const auto fails = [] () -> std::string { throw std::runtime_error("broken template"); };
    EXPECT_THROW(cache.Get("B", fails), std::runtime_error);
    // The exception passes through to the caller and leaves no entry behind, so size() still
    // counts only "A".
    EXPECT_FALSE(cache.Contains("B"));
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(DataManagerTest, CacheReadsATemplateTextOnFirstUse) {
    WriteConfigText("Vehicles/TEMPLATE_ENEMY_BUS_A", R"({"hp":40})");
    ConfigCache<int> hp;
    int converts = 0;
    const auto convert = [&converts](const platform::JSONObject& doc) {
        ++converts;
        return doc.GetInt("hp");
    };
    EXPECT_EQ(*hp.GetFromText("TEMPLATE_ENEMY_BUS_A", "Vehicles/TEMPLATE_ENEMY_BUS_A", convert), 40);
    EXPECT_EQ(*hp.GetFromText("TEMPLATE_ENEMY_BUS_A", "Vehicles/TEMPLATE_ENEMY_BUS_A", convert), 40);
    EXPECT_EQ(*hp.GetFromText("MISSING", "Vehicles/MISSING", convert), 0);  // all-default, cached too
    // One run for the bus, none for its second request, one for the missing text: 2.
    EXPECT_EQ(converts, 2);
    EXPECT_TRUE(hp.Contains("MISSING"));
}

// The data the build ships: scrambled with the configured key, and a full load without errors.
class ShippedDataTest : public DataManagerTest {
protected:
    void SetUp() override {
        DataManagerTest::SetUp();
        UseShippedResources();
    }
};

TEST_F(ShippedDataTest, GameElementsDescrambleToTheAuthoredJson) {
    // Binary, because the comparison below is byte for byte, line endings and spacing included.
    std::ifstream in(std::string(ZV_DATA_CONFIGS_DIR) + "/GameElements.json", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string authored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(DataManager::ReadTextFromResource("GameElements"), authored);
}

TEST_F(ShippedDataTest, LoadsEveryStepWithoutAnError) {
    // Must exist before the load, or step 36 would have no drone manager to initialise.
    DroneManager* drones = CreateDroneManager();
    DataManager* data = CreateDataManager();
    EXPECT_EQ(log_->ErrorCount(), 0);
    EXPECT_EQ(data->lastCompletedStep(), 41);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(drones->initialised());
    EXPECT_TRUE(PlayerData::initialised());
    EXPECT_FALSE(GameElementManager::GameElements.empty());
    EXPECT_NE(GameElementManager::GetGameElementWithId("V1"), nullptr);
}

TEST_F(DataManagerTest, MissingStoreDataLeavesNoProductsAndTheLoadGoesOn) {
    // A copy, so that the two removals leave the shipped texts alone.
    CopyShippedResources();
    RemoveConfigText("STORE_DATA");
    RemoveConfigText("GameElements");
    CreateDroneManager();
    DataManager* data = CreateDataManager();
    // each missing text is named, and the load goes on
    EXPECT_TRUE(log_->ContainsError("Configuration text \"STORE_DATA\" is missing"));
    EXPECT_TRUE(log_->ContainsError("Configuration text \"GameElements\" is missing"));
    EXPECT_EQ(data->lastCompletedStep(), 41);
    // Listed in step order, 1 before 19, not in the order of removal. A missing text is recorded
    // here and the last step is still 41.
    EXPECT_EQ(data->loadFailures(), (std::vector<std::string>{"GameElements", "STORE_DATA"}));
    EXPECT_TRUE(data->IAPProducts.empty());
    EXPECT_TRUE(GameElementManager::GameElements.empty());
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace zvtest
