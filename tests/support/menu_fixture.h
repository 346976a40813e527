// Test fixture for "MainMenuScene": a booted profile, the menu loaded directly (the splash's
// way there comes with its own screen), clicks through the toolkit and real taps on widgets.
//
//   BootAndLoadMenu();       // the menu's first frame; its opening transition runs
//   StepUntilIdle();         // the cover has gone and input is open
//   TapAt(hud()->GemsButton);
#pragma once

#include <optional>

#include "engine/math.h"
#include "support/run_fixture.h"

namespace engine {
class GameObject;
}
class HUDManager;

namespace zvtest {

class MenuFixture : public RunFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Boots with the walk-through finished, loads "MainMenuScene" and steps until its view
    // manager has started.
    void BootAndLoadMenu();
    static HUDManager* hud();
    // Steps until no screen transition runs (at most 2 s).
    void StepUntilIdle();
    // The toolkit's click, as a tap that nothing covers would give.
    static void Click(engine::GameObject* go);
    // A real touch at the object's centre: down in one frame, up in the next.
    void TapAt(engine::GameObject* go);
    static engine::Vector2 ScreenOfWidget(const engine::GameObject* go);
};

}  // namespace zvtest
