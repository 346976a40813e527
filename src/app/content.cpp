#include "app/content.h"

namespace zvapp {

void RegisterGameContent() {
    // The subsystems register their scenes and templates here as they are built.
}

}  // namespace zvapp
