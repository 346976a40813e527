// The rules across records for the templates the run reads on first use (enemies, hazards,
// scenarios, the boss and the drones' files), and where each start-up text is read.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class DataManager;

namespace ConfigValidation {

// Every template the run can read, read anew (the caches stay as they are) and checked; the
// kinds ("type") of the enemies the run spawns, which kill goals name.
std::set<std::string> CheckTemplates(DataManager& data);
// The one template named, read anew and checked; false when name is no template of the run.
bool CheckTemplateText(DataManager& data, const std::string& name);
// The number of the load step that reads the text, or 0 when none does.
int32_t LoadStepOf(const DataManager& data, const std::string& name);

}  // namespace ConfigValidation
