#include "app/content.h"

#include "framework/boot_content.h"
#include "framework/demo_fast_broker.h"
#include "framework/demo_local_storage.h"

namespace zvapp {

void RegisterGameContent() {
    // Scenes, the boot's manager templates and, as they land, the subsystems' own templates.
    Boot::RegisterContent();
    // developer screens, opened only by --debug-screen
    DemoLocalStorage::RegisterContent();
    DemoFastBroker::RegisterContent();
}

}  // namespace zvapp
