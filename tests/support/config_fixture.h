// Test fixture for the configuration: a resource root of its own per test, configuration texts
// written there scrambled with the key exactly as the game data build does, and the load run by
// creating a DataManager.
#pragma once

#include <string>

#include "support/platform_fixture.h"

class DataManager;

namespace zvtest {

class ConfigFixture : public PlatformFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Configs/<name>.bytes under this test's root: the UTF-16 units of text XORed with the
    // configuration key, as raw UTF-16LE. Names may hold folders ("Vehicles/V1").
    void WriteConfigText(const std::string& name, const std::string& text) const;
    // The same with units given as they should be stored (no scrambling), for odd encodings.
    void WriteRawConfigText(const std::string& name, const std::u16string& units) const;

    // The resources the build ships (build/resources): read in place, or copied into this test's
    // root so a test can take texts out or replace them.
    static std::string ShippedResourcesDir();
    static void UseShippedResources();
    void CopyShippedResources() const;
    void RemoveConfigText(const std::string& name) const;

    // An object "DataManager" with the manager: its enable runs the whole load inside this call.
    static DataManager* CreateDataManager();
    // A manager on an inactive object, so nothing has loaded; run single steps with RunLoadStep.
    static DataManager* CreateUnloadedDataManager();
    static void RunLoadStep(DataManager& manager, int number);  // throws what the step throws

    const std::string& resourceRoot() const { return resourceRoot_; }

    // Error lines of broken configuration rules (each begins so), and every other error line.
    static constexpr const char* kBrokenRule = "Broken configuration rule: ";
    int BrokenRuleLines() const;
    int OtherErrorLines() const;

  private:
    static void ResetConfigStatics();
    std::string resourceRoot_;
    std::string previousRoot_;
};

}  // namespace zvtest
