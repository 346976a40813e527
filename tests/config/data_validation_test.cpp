// The whole shipped data set loads without an error line and keeps every rule its readers rely
// on. The broken copies are the data checker's table (data_checker_test.cpp, data_breaks/).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <nlohmann/json.hpp>

#include "config/config_validation.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "meta/drone_manager.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

using Json = nlohmann::ordered_json;

class DataValidationTest : public ConfigFixture {
protected:
    // A full load as the boot does it: the drone manager first, then the configuration manager.
    DataManager* Load() {
        engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
        return CreateDataManager();
    }

    static Json Authored(const std::string& name) {
        std::ifstream in(std::string(ZV_DATA_CONFIGS_DIR) + "/" + name + ".json", std::ios::binary);
        EXPECT_TRUE(in) << name;
        return Json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
};

TEST_F(DataValidationTest, TheShippedDataLoadsAndKeepsEveryRule) {
    UseShippedResources();
    DataManager* data = Load();
    EXPECT_EQ(log_->ErrorCount(), 0);
    EXPECT_EQ(data->lastCompletedStep(), 41);
    EXPECT_EQ(data->gameDirectorConfigs.size(), 6u);
    try {
        ConfigValidation::Validate(*data);
    } catch (const ConfigValidationError& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(log_->ErrorCount(), 0);
}

}  // namespace
}  // namespace zvtest
