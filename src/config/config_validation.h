// Checks a loaded configuration against what its readers index and divide by, so broken game
// data is caught before a run trips over it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class DataManager;

// The first broken rule; the message names the text and the key.
class ConfigValidationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ConfigValidation {

// Any run reaches at most this many seconds; the last row of every time chart must outlast it.
constexpr float kLongestRun = 86400;

// Walks the loaded tables of data (and the templates they name, read through its getters) and
// answers one line per broken rule, naming the text and the key; none when the data is sound.
std::vector<std::string> Check(DataManager& data);
// The same, throwing ConfigValidationError with the first broken rule.
void Validate(DataManager& data);

}  // namespace ConfigValidation
