// The pictures and clips the code names: registered where the code names them, so the data check
// finds each one in the built resources before the game runs, and reported once when a name the
// check passed resolves to nothing at run time (a file lost after the build).
//
//   SpriteOn(go, ZV_UI("AlertWindow"), ...);              // a sprite of the "UI" atlas
//   s->spriteName = ZV_SPRITE("FX", "softSquare");         // a sprite of another atlas
//   t->SetTexturePath(ZV_TEXTURE("UI/RespawnRing"));      // a whole texture by resource path
//   source->clip = Resources::LoadClip(ZV_CLIP("resources/Audio/Music/Menu_01"));
//
// Each macro stands for its name (a const char*) and registers it, with its source file, before
// main runs. Names the code composes (a prefix and a frame number) register the whole family with
// an ArtUse beside the code that composes them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

enum class ArtKind { Sprite, Texture, Clip };

struct ArtName {
    ArtKind kind;
    std::string atlas;  // sprites: the atlas that must hold it; others: empty
    std::string name;   // sprite name, or resource path without extension
    std::string where;  // the source file naming it, from "src/" (or "tests/")
};

class ArtNames {
  public:
    // ---- build time: what the code names
    static bool Register(ArtKind kind, const std::string& atlas, const std::string& name,
                         const std::string& file);
    static std::vector<ArtName> All();  // sorted by file, then name; each once

    // ---- run time: a named picture or clip that is not there
    // Logs "[Art] ..." the first time a name is reported in this process; later reports are silent.
    static void ReportMissing(ArtKind kind, const std::string& atlas, const std::string& name);
    static void ResetMissingForTests();  // forgets which names were reported
};

// Names registered together where the code composes them: "<prefix><n>" for n in [first, last],
// numbers written with at least `digits` digits ("Explosion_00" .. "Explosion_15"), or a list.
struct ArtUse {
    ArtUse(ArtKind kind, const char* atlas, const char* prefix, int first, int last, int digits,
           const char* file);
    ArtUse(ArtKind kind, const char* atlas, std::initializer_list<const char*> names, const char* file);
};

// ---- the registering literal (implementation of the macros below)
template <size_t N>
struct ArtLiteral {
    char text[N];
    constexpr ArtLiteral(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <ArtKind K, ArtLiteral Atlas, ArtLiteral Name, ArtLiteral File>
struct RegisteredArt {
    static inline const bool registered = ArtNames::Register(K, Atlas.text, Name.text, File.text);
    static const char* Get() { return registered ? Name.text : Name.text; }
};

}  // namespace engine

#define ZV_SPRITE(atlas, name) \
    (::engine::RegisteredArt<::engine::ArtKind::Sprite, atlas, name, __FILE__>::Get())
#define ZV_UI(name) ZV_SPRITE("UI", name)
#define ZV_TEXTURE(path) (::engine::RegisteredArt<::engine::ArtKind::Texture, "", path, __FILE__>::Get())
#define ZV_CLIP(path) (::engine::RegisteredArt<::engine::ArtKind::Clip, "", path, __FILE__>::Get())
