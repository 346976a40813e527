// The data checker: loads a game data folder (laid out like data/) as the game loads it and prints
// one line per broken rule, each naming the text, the record, the field and the rule; exits 1 when
// anything is broken, 0 when the data is sound. It reads more strictly than the game: a member no
// field reads, a key given twice in one object and a name that is no member of its enumeration
// are broken rules too, and the load goes on past the last. Every picture, sprite, clip and
// template the data or the code names must be in RESOURCES (the build's resources by default).
//
//   zv_check_data DIR [RESOURCES]
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_check.h"
#include "config/config_rules.h"
#include "config/config_text.h"
#include "config/data_manager.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "framework/boot_content.h"
#include "framework/game_manager.h"
#include "meta/drone_manager.h"
#include "platform/json_dict.h"

namespace fs = std::filesystem;

namespace {

struct Report {
    std::vector<std::string> lines;
    std::vector<std::string> unparsed;  // texts already reported as not parsing
    std::vector<ConfigRules::AssetName> assets;  // the pictures, clips and templates the data names
    void Add(const std::string& line) {
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every text checked to parse, then scrambled into a resource folder exactly as the data build does.
bool ScrambleAll(const fs::path& configs, const fs::path& out, Report& report) {
    const std::u16string key = engine::Utf8ToUtf16(GameManager::ZV_CONFIG_TEST());
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(configs))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string rel = fs::relative(file, configs).generic_string();
        rel.erase(rel.size() - 5);  // ".json"
        std::string text = ReadFile(file);
        if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        try {
            if (!platform::ParseJson(text).is_object())
                throw platform::JsonParseError("the text is no JSON object");
        } catch (const std::exception& e) {
            report.Add("\"" + rel + "\": does not parse as a JSON object: " + e.what());
            report.unparsed.push_back(rel);
        }
        const std::u16string units = ConfigText::XOR(key, engine::Utf8ToUtf16(text));
        std::string bytes;
        bytes.reserve(units.size() * 2);
        for (const char16_t u : units) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        const fs::path target = out / "Configs" / (rel + ".bytes");
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return !files.empty();
}

// The load as the game runs it: every field rule its readers declare, and the rules across
// records once the tables are loaded (the templates the run reads later included).
void CheckLoad(Report& report) {
    engine::LogCapture log;
    engine::Engine eng;
    ConfigRules::ResetForTests();
    ConfigRules::CollectAssetNames(true);
    ConfigRules::SetStrict(true);  // what the game ignores is reported too
    engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    DataManager* data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    for (const std::string& text : data->loadFailures())
        if (std::find(report.unparsed.begin(), report.unparsed.end(), text) == report.unparsed.end())
            report.Add("\"" + text + "\": the text is missing or cannot be read");
    for (const std::string& line : ConfigRules::Broken()) report.Add(line);
    if (data->lastCompletedStep() != 41) {
        for (const auto& line : log.lines())
            if (line.text.find("load step") != std::string::npos) report.Add(line.text);
        report.Add("the configuration load stopped after step " + std::to_string(data->lastCompletedStep()));
    }
    report.assets = ConfigRules::AssetNames();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zv_check_data DIR [RESOURCES]   (DIR holds configs/ like data/)\n");
        return 2;
    }
    const fs::path configs = fs::path(argv[1]) / "configs";
    if (!fs::is_directory(configs)) {
        std::printf("%s: no configs folder\n", argv[1]);
        return 1;
    }
    std::string work = (fs::temp_directory_path() / "zv-check-data-XXXXXX").string();
    if (!::mkdtemp(work.data())) {
        std::fprintf(stderr, "zv_check_data: cannot make a work folder\n");
        return 2;
    }
    engine::Debug::SetEchoToStderr(false);
    Report report;
    const fs::path resources = argc == 3 ? fs::path(argv[2]) : fs::path(engine::Resources::DefaultRoot());
    // the game's scenes and object templates, which the data's template names must find
    engine::Resources::SetRoot(resources.string());
    Boot::RegisterContent();
    if (ScrambleAll(configs, fs::path(work) / "resources", report)) {
        engine::Resources::SetRoot((fs::path(work) / "resources").string());
        engine::Application::SetTemporaryCachePath(
            (fs::path(work) / "cache").string());  // no real save is touched
        try {
            CheckLoad(report);
        } catch (const std::exception& e) {
            report.Add(std::string("the configuration does not load: ") + e.what());
        }
    } else {
        report.Add(configs.string() + ": no configuration texts");
    }
    for (const std::string& line : AssetCheck::Check(report.assets, resources)) report.Add(line);
    std::error_code ec;
    fs::remove_all(work, ec);
    for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
    return report.lines.empty() ? 0 : 1;
}
