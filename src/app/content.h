// Registers the game's scenes and templates with the engine (filled as subsystems land).
#pragma once

namespace zvapp {
void RegisterGameContent();
}
