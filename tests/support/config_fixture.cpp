/*
 * Gives each test a resource root under its own cache directory, where it writes, copies or
 * removes configuration texts before a DataManager loads them. The configuration statics are
 * cleared both in SetUp and in TearDown, so neither an earlier test nor this one leaves a loaded
 * state behind. The text helpers work on resourceRoot_, not on the engine's current root, so after
 * UseShippedResources they still touch only the test's folder.
 */
#include "support/config_fixture.h"

#include <filesystem>
#include <fstream>

#include "config/config_rules.h"
#include "config/data_manager.h"
#include "config/game_element.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"

namespace zvtest {

void ConfigFixture::SetUp() {
    PlatformFixture::SetUp();
    ResetConfigStatics();
    previousRoot_ = engine::Resources::root();
    resourceRoot_ = (std::filesystem::path(cacheDir()) / "resources").string();
    std::filesystem::create_directories(std::filesystem::path(resourceRoot_) / "Configs");
    engine::Resources::SetRoot(resourceRoot_);
}

// The order matters: the engine goes first, then the statics, and the cache is cleared once the
// previous root is back. The base class is torn down last, as its set-up came first.
void ConfigFixture::TearDown() {
    engine_.reset();  // the managers go while the statics still exist
    ResetConfigStatics();
    engine::Resources::SetRoot(previousRoot_);
    engine::Resources::ClearCache();
    PlatformFixture::TearDown();
}

void ConfigFixture::ResetConfigStatics() {
    ConfigRules::ResetForTests();
    DataManager::ResetForTests();
    GameElementManager::ResetForTests();
    PlayerData::ResetForTests();
    ZVActionManager::ResetForTests();
}

int ConfigFixture::BrokenRuleLines() const {
    int n = 0;
    // The rfind at position 0 tests for a prefix, so a line that quotes the rule text further in
    // is not counted; the comparison adds 1 or 0.
    for (const auto& line : log_->lines())
        n += line.type == engine::LogType::Error && line.text.rfind(kBrokenRule, 0) == 0;
    return n;
}

int ConfigFixture::OtherErrorLines() const {
    return log_->ErrorCount() - BrokenRuleLines();
}

void ConfigFixture::WriteConfigText(const std::string& name, const std::string& text) const {
    // scrambled here on its own, not through the game's reader, so the two can disagree in a test
    const std::u16string key = engine::Utf8ToUtf16(GameManager::ZV_CONFIG_TEST());
    std::u16string units = engine::Utf8ToUtf16(text);
    // The key repeats over the text: with a key of 3 units, unit 4 is XORed with key[1]. The same
    // XOR turns it back.
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(units[i] ^ key[i % key.size()]);
    WriteRawConfigText(name, units);
}

void ConfigFixture::WriteRawConfigText(const std::string& name, const std::u16string& units) const {
    const std::filesystem::path file = std::filesystem::path(resourceRoot_) / "Configs" / (name + ".bytes");
    std::filesystem::create_directories(file.parent_path());
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t u : units) {
        // The low byte goes first whatever the host's byte order: the unit 0x0416 is stored as 16
        // 04.
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ConfigFixture::ShippedResourcesDir() { return ZV_BUILD_RESOURCES_DIR; }

void ConfigFixture::UseShippedResources() { engine::Resources::SetRoot(ShippedResourcesDir()); }

void ConfigFixture::CopyShippedResources() const {
    namespace fs = std::filesystem;
    // the texts are copied, since tests rewrite them; the art and sound folders are only linked,
    // as copying them for every test would cost more than the tests. The texts' pack stays behind:
    // it would answer for the loose texts a test rewrites or takes out.
    fs::create_directories(resourceRoot_);
    for (const auto& e : fs::directory_iterator(ShippedResourcesDir())) {
        if (e.path().filename() == "Configs.pack") continue;
        const fs::path to = fs::path(resourceRoot_) / e.path().filename();
        if (e.is_directory() && e.path().filename() != "Configs") {
            // symlink_status looks at the link and not at its target, so a second call finds the
            // link and does not fail on creating it again.
            if (!fs::exists(fs::symlink_status(to))) fs::create_directory_symlink(e.path(), to);
        } else {
            // Overwrites texts of the same name, so a test must copy first and write its own texts
            // afterwards.
            fs::copy(e.path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
}

void ConfigFixture::RemoveConfigText(const std::string& name) const {
    std::filesystem::remove(std::filesystem::path(resourceRoot_) / "Configs" / (name + ".bytes"));
}

DataManager* ConfigFixture::CreateDataManager() {
    return engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
}

DataManager* ConfigFixture::CreateUnloadedDataManager() {
    engine::GameObject* object = engine::GameObject::Create("DataManager");
    // Must come before AddComponent, which would otherwise start the load.
    object->SetActive(false);  // no wake, no enable, no load
    return object->AddComponent<DataManager>();
}

void ConfigFixture::RunLoadStep(DataManager& manager, int number) {
    // Steps are found by their number, not by their place in the list; an unknown number fails the
    // test.
    for (const DataManager::LoadStep& step : DataManager::LoadSteps())
        if (step.number == number) return step.run(manager);
    ADD_FAILURE() << "no load step " << number;
}

}  // namespace zvtest
