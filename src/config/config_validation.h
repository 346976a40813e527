// The rules across records, declared once here: ids unique, every referenced record present,
// every level, rarity and key a table is indexed by covered, the pacing charts reaching over a
// whole run. The rules on single fields live with their readers (config_rules.h); both report
// through the same lines, each naming the text, the record, the field and the rule.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "config/config_rules.h"

class DataManager;

// The first broken rule; the message names the text, the record, the field and the rule.
class ConfigValidationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ConfigValidation {

// Any run reaches at most this many seconds; the last row of every time chart must outlast it.
constexpr float kLongestRun = 86400;

// Run when the start-up load has finished: the templates the run reads on first use are read
// anew (the caches stay as they are) so their rules run too, the references noted while reading
// are resolved, and the rules across the loaded tables run. Each broken rule is reported once.
void CheckLoaded(DataManager& data);
// Whether a reference noted while the tables load surely resolves: its table holds the id already,
// or the text it names exists. False when unsure (a table still empty, the enemies' kinds).
bool ResolvesEarly(const DataManager& data, ConfigRules::Ref ref, const std::string& id);

// One text read the way the game reads it (its load step again, or its template's reader) and
// checked by the rules that involve it, against the rest of the loaded data; the tables are left
// as they were. For the fuzz target, which checks one text per input.
void CheckText(DataManager& data, const std::string& name);

// Every broken rule of the loaded configuration: the field rules broken while it loaded and the
// rules of CheckLoaded. Empty when the data is sound.
std::vector<std::string> Check(DataManager& data);
// The same, throwing ConfigValidationError with the first broken rule.
void Validate(DataManager& data);

}  // namespace ConfigValidation
