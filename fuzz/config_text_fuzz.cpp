// The configuration loader with every record reader: the first byte picks a shipped text, the rest
// replaces it (scrambled as the data build does), and the whole load runs as the game runs it,
// with the run's first-use templates and the data checker's rules. Also the raw descramble.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/config_validation.h"
#include "config/data_manager.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "framework/game_manager.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

const std::vector<fs::path>& Texts() {
    static const std::vector<fs::path> texts = [] {
        std::vector<fs::path> out;
        for (const auto& e :
             fs::recursive_directory_iterator(fs::path(zvfuzz::ScratchResources()) / "Configs"))
            if (e.is_regular_file()) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }();
    return texts;
}

std::string Scrambled(const std::string& text) {
    const std::u16string key = engine::Utf8ToUtf16(GameManager::ZV_CONFIG_TEST());
    const std::u16string units = ConfigText::XOR(key, engine::Utf8ToUtf16(text));
    std::string bytes;
    for (const char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvfuzz::Setup();
    const std::string raw = zvfuzz::Text(data, size);
    ConfigText::DescrambleUtf16Le(raw, u"KEY");
    if (size == 0) return 0;
    const fs::path& target = Texts()[data[0] % Texts().size()];
    const std::string original = ReadFile(target);
    std::ofstream(target, std::ios::binary | std::ios::trunc) << Scrambled(raw.substr(1));
    engine::Resources::SetRoot(zvfuzz::ScratchResources());
    zvfuzz::LoadAsTheGame();
    if (DataManager* dm = DataManager::Instance(); dm && dm->lastCompletedStep() == 41) {
        try {
            ConfigValidation::Check(*dm);
        } catch (const std::exception&) {
            std::abort();  // the checker reports, it never throws
        }
    }
    std::ofstream(target, std::ios::binary | std::ios::trunc) << original;
    return 0;
}
