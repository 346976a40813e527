/*
 * Shows a message and blanks it after a wait; ShowText stops the older wait first, or that would
 * clear the newer text too early.
 */
#include "screens/run/show_and_hide_text.h"

#include "engine/ui/label.h"

namespace Utils {

void ShowAndHideText::ShowText(const std::string& text) {
    StopRoutine(kRoutine);
    if (label) label->SetText(text);
    StartRoutine(kRoutine, ShowAndHide());
}

engine::Routine ShowAndHideText::ShowAndHide() {
    co_await engine::Seconds(time);
    if (label) label->SetText("");
}

}  // namespace Utils
