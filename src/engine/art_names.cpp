/*
 * Collects the art names the code uses and logs those that turn out to be missing. Register
 * appends to one mutex-guarded list, which the ArtUse constructors feed with whole families of
 * names; All hands back a sorted copy without repeats. ReportMissing keeps a separate set of what
 * it has already logged, so the two halves share no state.
 */
#include "engine/art_names.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/log.h"

namespace engine {

namespace {

// Function-local, so registrations made before main find them built.
std::vector<ArtName>& Registered() {
    static std::vector<ArtName> names;
    return names;
}
std::mutex& RegisteredMutex() {
    static std::mutex m;
    return m;
}
std::set<std::tuple<int, std::string, std::string>>& Reported() {
    static std::set<std::tuple<int, std::string, std::string>> reported;
    return reported;
}

// "/home/x/zelvana/src/screens/shell/menu_widgets.cpp" -> "src/screens/shell/menu_widgets.cpp"
std::string FromSrc(const std::string& file) {
    // The last "/src/" wins, and "/tests/" is tried only when there is none; at + 1 drops the
    // leading slash. A path with neither, such as a relative "src/a.cpp", comes back unchanged.
    for (const char* top : {"/src/", "/tests/"})
        if (const size_t at = file.rfind(top); at != std::string::npos) return file.substr(at + 1);
    return file;
}

const char* KindWord(ArtKind k) {
    switch (k) {
        case ArtKind::Sprite:
            return "sprite";
        case ArtKind::Texture:
            return "texture";
        case ArtKind::Clip:
            return "clip";
    }
    return "";
}

}  // namespace

bool ArtNames::Register(ArtKind kind, const std::string& atlas, const std::string& name,
                        const std::string& file) {
    std::lock_guard<std::mutex> lock(RegisteredMutex());
    Registered().push_back({kind, atlas, name, FromSrc(file)});
    // The constant result lets a static bool's initializer make the call.
    return true;
}

std::vector<ArtName> ArtNames::All() {
    std::vector<ArtName> out;
    {
        std::lock_guard<std::mutex> lock(RegisteredMutex());
        out = Registered();
    }
    // The file leads the order. Sort and unique share this key, so equal entries end up adjacent,
    // which unique needs to drop them.
    auto key = [](const ArtName& a) { return std::tie(a.where, a.name, a.atlas, a.kind); };
    std::sort(out.begin(), out.end(), [&](const ArtName& a, const ArtName& b) { return key(a) < key(b); });
    out.erase(std::unique(out.begin(), out.end(),
                          [&](const ArtName& a, const ArtName& b) { return key(a) == key(b); }),
              out.end());
    return out;
}

void ArtNames::ReportMissing(ArtKind kind, const std::string& atlas, const std::string& name) {
    // The atlas and kind are part of the key, so one name missing from two atlases is logged
    // twice.
    if (!Reported().emplace(static_cast<int>(kind), atlas, name).second) return;
    std::string line = std::string("[Art] no ") + KindWord(kind) + " \"" + name + "\"";
    if (kind == ArtKind::Sprite) line += atlas.empty() ? " (no atlas)" : " in atlas \"" + atlas + "\"";
    line += kind == ArtKind::Clip ? ": it stays silent" : ": drawn as a flat colour";
    Debug::LogWarning(line);
}

void ArtNames::ResetMissingForTests() {
    Reported().clear();
}

ArtUse::ArtUse(ArtKind kind, const char* atlas, const char* prefix, int first, int last, int digits,
               const char* file) {
    for (int n = first; n <= last; ++n) {
        char num[16];
        // With digits 2, 7 becomes "07" and 115 stays "115".
        std::snprintf(num, sizeof num, "%0*d", digits, n);
        ArtNames::Register(kind, atlas, std::string(prefix) + num, file);
    }
}

ArtUse::ArtUse(ArtKind kind, const char* atlas, std::initializer_list<const char*> names, const char* file) {
    for (const char* n : names) ArtNames::Register(kind, atlas, n, file);
}

}  // namespace engine
