#include "app/content.h"

#include "framework/boot_content.h"

namespace zvapp {

void RegisterGameContent() {
    // Scenes, the boot's manager templates and, as they land, the subsystems' own templates.
    Boot::RegisterContent();
}

}  // namespace zvapp
