/*
 * Compares a stored JSON tree with a newly written one and describes the first stored value that
 * went missing. LossOnSave prepares the two sides from the saved text and the running profile,
 * FirstLostValue applies the looser rule for top-level keys, and Lost recurses through the rest.
 * The comparison runs one way: anything extra on the written side is ignored. The profile must be
 * loaded before LossOnSave is called, since it is written out as it stands.
 */
#include "profile/profile_loss_check.h"

#include <algorithm>

#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace ProfileLossCheck {
namespace {

using platform::JsonValue;

std::string Shown(const JsonValue& value) {
    std::string text = platform::SerializeJSON(value);
    // Keeps messages short: an 80-byte text becomes its first 57 bytes and three dots, 60 in all.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// Objects and arrays give false, but Lost deals with those before it asks.
bool HeldNothing(const JsonValue& value) {
    if (value.is_null()) return true;
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number()) return value == 0;
    if (value.is_string()) return value.get_ref<const std::string&>().empty();
    return false;
}

std::optional<std::string> Lost(const JsonValue& stored, const JsonValue& written, const std::string& at) {
    const auto place = [&at](const std::string& key) { return at.empty() ? key : at + "." + key; };
    if (stored.is_object()) {
        if (!written.is_object()) return at + " (" + Shown(stored) + ", now " + Shown(written) + ")";
        for (const auto& [key, value] : stored.items()) {
            const auto it = written.find(key);
            // A missing object or array is a loss even when it was empty; a missing plain field is
            // passed over.
            if (it == written.end()) {
                if (value.is_object() || value.is_array()) return place(key) + " (" + Shown(value) + ")";
                continue;  // a field this build does not write
            }
            if (auto lost = Lost(value, *it, place(key))) return lost;
        }
        return std::nullopt;
    }
    if (stored.is_array()) {
        if (!written.is_array()) return at + " (" + Shown(stored) + ", now " + Shown(written) + ")";
        // Order does not matter: stored [1,2] is held by written [2,1,3]. An entry counts as held
        // when some written entry loses nothing of it, so a written object may have gained fields.
        // The place is left empty because only the yes or no is used.
        for (size_t i = 0; i < stored.size(); ++i) {
            const JsonValue& entry = stored[i];
            const bool held = std::any_of(written.begin(), written.end(), [&entry](const JsonValue& w) {
                return !Lost(entry, w, "").has_value();
            });
            if (!held) return at + "[" + std::to_string(i) + "] (" + Shown(entry) + ")";
        }
        return std::nullopt;
    }
    if (stored == written || HeldNothing(stored)) return std::nullopt;  // numbers compare by value, 5 == 5.0
    return at + " (" + Shown(stored) + ", now " + Shown(written) + ")";
}

}  // namespace

std::optional<std::string> FirstLostValue(const JsonValue& stored, const JsonValue& written) {
    // Lost would report a missing object or array, so the top level is walked separately below,
    // where a missing key is skipped whatever it held.
    if (!stored.is_object() || !written.is_object()) return Lost(stored, written, "");
    for (const auto& [key, value] : stored.items()) {
        const auto it = written.find(key);
        if (it == written.end()) continue;
        if (auto lost = Lost(value, *it, key)) return lost;
    }
    return std::nullopt;
}

std::optional<std::string> LossOnSave(const std::string& storedText) {
    auto stored = platform::TryParseDictionary(storedText);
    if (!stored || !stored->is_object()) return std::nullopt;
    auto written = platform::TryParseDictionary(PlayerData::ToJSON().ToString());
    // Failing to write counts as a loss, whereas unreadable stored text above does not, as it
    // leaves nothing to compare.
    if (!written) return std::string("the profile cannot be written");
    stored->erase(Vireo::NewPlayerSchema::DailyChallenge);
    written->erase(Vireo::NewPlayerSchema::DailyChallenge);
    return FirstLostValue(*stored, *written);
}

}  // namespace ProfileLossCheck
