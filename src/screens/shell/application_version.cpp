/*
 * Writes the version text into a label at start, finding the label on its own object when none is
 * set.
 */
#include "screens/shell/application_version.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "framework/utils.h"

namespace Utils {

void ApplicationVersion::Start() {
    if (!label) label = GetComponent<engine::Label>();
    if (label) label->SetPlainText("Ver: " + AppVersion());
}

}  // namespace Utils
