// The configuration texts with every record reader and the data checker's rules. An input names
// the shipped text it replaces on its first line ("PLAYER_VEHICLE\n{...}"), or, when that line is
// no text's name, its first byte picks one and the rest replaces it. That one text is read the
// way the game reads it (its load step again, or its template's reader) and checked against the
// rest of the shipped data, loaded once per process from memory. Also the raw descramble.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/config_rules.h"
#include "config/config_text.h"
#include "config/config_validation.h"
#include "config/data_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "fuzz_support.h"
#include "meta/drone_manager.h"

namespace {

struct Loaded {
    ConfigText::MemoryTexts* texts = nullptr;
    std::vector<std::string> names;  // sorted: the first byte of an input picks one
    std::unique_ptr<engine::Engine> engine;
    DataManager* data = nullptr;
};

Loaded& Shipped() {
    static Loaded loaded = [] {
        Loaded l;
        l.texts = &zvfuzz::UseMemoryTexts();
        for (const auto& [name, text] : *l.texts) l.names.push_back(name);
        std::sort(l.names.begin(), l.names.end());
        l.engine = std::make_unique<engine::Engine>();
        engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
        l.data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        if (l.data->lastCompletedStep() != 41) std::abort();  // the shipped data loads
        return l;
    }();
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvfuzz::Setup();
    const std::string raw = zvfuzz::Text(data, size);
    // the raw descramble sees every path within its first units
    ConfigText::DescrambleUtf16Le(std::string_view(raw).substr(0, 512), u"KEY");
    if (size == 0) return 0;
    Loaded& shipped = Shipped();
    std::string name = shipped.names[data[0] % shipped.names.size()];
    std::string replacement = raw.substr(1);
    if (const size_t line = raw.find('\n');
        line != std::string::npos && shipped.texts->count(raw.substr(0, line))) {
        name = raw.substr(0, line);
        replacement = raw.substr(line + 1);
    }
    std::string& text = (*shipped.texts)[name];
    const std::string original = std::move(text);
    text = std::move(replacement);
    ConfigRules::ResetBroken();  // each input's report starts empty, so memory stays flat
    try {
        ConfigValidation::CheckText(*shipped.data, name);
    } catch (const std::exception&) {
        std::abort();  // the checker reports, it never throws
    }
    text = original;
    return 0;
}
