#include "support/debug_gui_driver.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace zvtest {

void DebugGUIDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Step(kFrame);
}

void DebugGUIDriver::Click(const std::string& label) {
    if (!gui().ItemRect(label)) Step();  // a screen opened this frame lays out in the next
    const auto rect = gui().ItemRect(label);
    ASSERT_TRUE(rect.has_value()) << "no widget \"" << label << "\" on the debug screens";
    gui().MouseMove(rect->centerX(), rect->centerY());
    Step();  // hovered
    gui().MouseButton(true);
    Step();  // pressed
    gui().MouseButton(false);
    Step();  // released on it: the click lands in this frame
}

void DebugGUIDriver::Type(const std::string& label, const std::string& text) {
    Click(label);  // the field takes the keys, its text selected
    gui().TypeText(text);
    Step();
}

}  // namespace zvtest
