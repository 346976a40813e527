// Builds the game's pictures: rasterizes the SVG sources the manifest lists into textures and
// packed atlases, writes each atlas's description, and a contact sheet of everything for review.
// Usage: zv_art_pack MANIFEST SVGDIR OUTDIR SHEET ICONDIR
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "border.h"
#include "engine/ui/pixel_middle.h"
#include "icons.h"
#include "image.h"
#include "packer.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Paints = std::vector<std::pair<std::string, std::string>>;

// One picture still to be rendered, with all variables and frames of its manifest entry resolved.
// The paints run from general to specific and may repeat a name; Recolour takes the last match, so
// their order decides the colour.
struct Made {
    std::string name;  // texture path or atlas sprite name
    std::string svg;
    int w = 0, h = 0;
    Paints paints;
    std::string icon;  // "set:name" of an installed icon set, for the ${icon:...} tokens
    art::Border border;  // an atlas sprite's, when it is nine-sliced
};

// Opened in binary so that the bytes arrive unchanged. An open failure throws, and main reports it
// with the current context.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts values in place of {key} tokens: "hud/{kind}_{n}" with kind=hp and n=03 becomes
// "hud/hp_03". The search starts over after each replacement, so a value must not contain its own
// token. Tokens without a variable stay in the text.
std::string Fill(std::string text, const std::map<std::string, std::string>& vars) {
    for (const auto& [k, v] : vars) {
        std::string key = "{" + k + "}";
        for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), v);
    }
    return text;
}

// Appends rather than replaces, so a later call overrides an earlier one when Recolour looks a
// name up. Keys starting with '@' are settings such as "@size" and "@icon", which Expand reads
// itself. A paint that is not a JSON string throws.
void AddPaints(Paints& into, const json& obj) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key()[0] != '@') into.emplace_back(it.key(), it.value().get<std::string>());
}

// Expands one entry: the product of its "each" variables, then its frames.
std::vector<Made> Expand(const json& e, const Paints& globals, const std::string& nameKey) {
    // Starts with one empty combination, so an entry without "each" still makes one picture. Each
    // variable multiplies the list by its number of values: two kinds and three colours give six.
    // A variable with no values leaves no combinations, and the entry then makes nothing.
    std::vector<std::pair<std::map<std::string, std::string>, json>> combos{{{}, json::object()}};
    if (e.contains("each")) {
        // The JSON object iterates in key order, not in the order written, so the alphabetically
        // first variable changes slowest in the result.
        for (auto var = e["each"].begin(); var != e["each"].end(); ++var) {
            std::vector<std::pair<std::map<std::string, std::string>, json>> next;
            for (const auto& [vars, paint] : combos)
                for (auto val = var.value().begin(); val != var.value().end(); ++val) {
                    auto v2 = vars;
                    v2[var.key()] = val.key();
                    json p2 = paint;
                    // When two variables set the same paint or '@' setting, the one later in key
                    // order wins.
                    for (auto it = val.value().begin(); it != val.value().end(); ++it) p2[it.key()] = it.value();
                    next.emplace_back(v2, p2);
                }
            combos = std::move(next);
        }
    }
    // Zero means a still picture without an {n} variable. A count of 1 also makes a single
    // picture, but with {n} set to "00" and the "vary" paints applied.
    int frames = e.value("frames", 0);
    std::vector<Made> out;
    for (const auto& [vars, paint] : combos) {
        for (int f = 0; f < std::max(frames, 1); ++f) {
            Made m;
            auto v = vars;
            // The order sets the priority: global paints, then the entry's, then the variant's,
            // then the per-frame values, each overriding those before it.
            m.paints = globals;
            if (e.contains("paint")) AddPaints(m.paints, e["paint"]);
            AddPaints(m.paints, paint);
            if (frames > 0) {
                char num[16];
                std::snprintf(num, sizeof num, "%02d", f);
                v["n"] = num;
                // Runs from 0 on the first frame to 1 on the last, so five frames give 0, 0.25,
                // 0.5, 0.75 and 1. A lone frame stays at 0 instead of dividing by zero.
                double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 0.0;
                if (e.contains("vary"))
                    for (auto it = e["vary"].begin(); it != e["vary"].end(); ++it) {
                        // The two numbers are the values at the first and last frame. With [1, 0]
                        // over five frames, frame 1 gets the text "0.750", which goes into the SVG
                        // like any other paint.
                        double a = it.value()[0], b = it.value()[1];
                        char val[32];
                        std::snprintf(val, sizeof val, "%.3f", a + (b - a) * t);
                        m.paints.emplace_back(it.key(), val);
                    }
            }
            // Frames of one variant differ in name only through {n}, so an animated entry needs
            // that token in its name pattern. The SVG name is filled from the same variables, so
            // variants or frames can also use different source files.
            m.name = Fill(e.at(nameKey).get<std::string>(), v);
            m.svg = Fill(e.at("svg").get<std::string>(), v);
            // The variant is looked at after the entry, so its "@icon" wins when both name one.
            for (const json* p : {e.contains("paint") ? &e["paint"] : nullptr, &paint})
                if (p && p->contains("@icon")) m.icon = (*p)["@icon"].get<std::string>();
            // A size such as "64x32" given by the variant replaces the entry's "size", which may
            // then be absent. Only the variant's settings are searched, not the entry's "paint"
            // block.
            std::string size = paint.contains("@size") ? paint["@size"].get<std::string>() : "";
            if (!size.empty()) {
                if (std::sscanf(size.c_str(), "%dx%d", &m.w, &m.h) != 2) throw std::runtime_error("bad @size " + size);
            } else {
                m.w = e.at("size")[0];
                m.h = e.at("size")[1];
            }
            if (frames > 1 && e.contains("sizeTo")) {
                // frames drawn larger as they play (an explosion grows): each made at its own size
                const double t = static_cast<double>(f) / (frames - 1);
                // The size read above is the first frame's. Going from 64 to 128 over five frames,
                // frame 1 is 64 + 64 * 0.25 = 80 wide, and the last frame lands exactly on
                // "sizeTo".
                m.w = static_cast<int>(std::lround(m.w + (e["sizeTo"][0].get<int>() - m.w) * t));
                m.h = static_cast<int>(std::lround(m.h + (e["sizeTo"][1].get<int>() - m.h) * t));
            }
            // Comes after the size is final, since the border is worked out with this frame's own
            // width and height.
            m.border = art::BorderOf(e, paint, m.w, m.h);
            out.push_back(std::move(m));
        }
    }
    return out;
}

// Inputs shared by the Render calls of a run. SVG texts are cached by their name relative to
// svgDir, so variants and frames of one source read the file once.
struct Sources {
    fs::path svgDir;
    std::map<std::string, std::string> svgs;
    art::IconSets icons;
};

// Loads or reuses the SVG text, fills in the paints and rasterizes the result at the picture's own
// size.
art::Image Render(const Made& m, Sources& src) {
    auto it = src.svgs.find(m.svg);
    if (it == src.svgs.end()) it = src.svgs.emplace(m.svg, ReadFile(src.svgDir / m.svg)).first;
    if (m.icon.empty()) return art::Rasterize(art::Recolour(it->second, m.paints), m.w, m.h);
    const art::Icon& icon = src.icons.Get(m.icon);
    Paints paints = m.paints;
    // Added last so that it overrides a paint of the same name. It lets the SVG place the icon's
    // body in its own grid through ${iconView}.
    paints.emplace_back("iconView", icon.viewBox);
    return art::Rasterize(art::Recolour(it->second, paints, &icon), m.w, m.h);
}

struct SheetCell {
    std::string name;
    art::Image img;
};

// Lays the pictures out in 16 columns, each cell 160 pixels square above a 28 pixel label strip;
// 17 pictures take two rows and a 2560 x 376 sheet. The pixels are composed and written first,
// then the file is reopened in cairo to add the names.
void WriteContactSheet(const std::vector<SheetCell>& cells, const std::string& path) {
    constexpr int kCell = 160, kLabel = 28, kCols = 16;
    int rows = static_cast<int>((cells.size() + kCols - 1) / kCols);
    art::Image sheet;
    sheet.width = kCols * kCell;
    // An empty list still gets one row, so the image never has zero height.
    sheet.height = std::max(1, rows) * (kCell + kLabel);
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        // a checker behind the pictures shows where they are transparent
        size_t px = i / 4;
        int x = static_cast<int>(px % sheet.width), y = static_cast<int>(px / sheet.width);
        uint8_t c = ((x / 8 + y / 8) % 2) ? 96 : 80;
        sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = c;
        sheet.rgba[i + 3] = 255;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto& img = cells[i].img;
        int cx = static_cast<int>(i % kCols) * kCell, cy = static_cast<int>(i / kCols) * (kCell + kLabel);
        // Pictures are shrunk to leave 4 pixels on each side but never enlarged. A 304 x 100
        // picture gets scale 0.5 and is drawn 152 x 50, while a very thin one keeps at least one
        // pixel per side.
        double scale = std::min(1.0, std::min((kCell - 8.0) / img.width, (kCell - 8.0) / img.height));
        int dw = std::max(1, static_cast<int>(img.width * scale)), dh = std::max(1, static_cast<int>(img.height * scale));
        int ox = cx + (kCell - dw) / 2, oy = cy + (kCell - dh) / 2;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                // Takes the nearest source pixel. The clamps keep rounding in the division from
                // stepping past the last column or row.
                const uint8_t* s = img.At(std::min(img.width - 1, static_cast<int>(x / scale)),
                                          std::min(img.height - 1, static_cast<int>(y / scale)));
                uint8_t* d = sheet.At(ox + x, oy + y);
                // Blends straight alpha over the checker. The sheet's own alpha is left at 255.
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
            }
    }
    art::WritePng(sheet, path);
    // names under the cells, drawn onto the written picture
    cairo_surface_t* surf = cairo_image_surface_create_from_png(path.c_str());
    cairo_t* cr = cairo_create(surf);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (size_t i = 0; i < cells.size(); ++i) {
        int cx = static_cast<int>(i % kCols) * kCell, cy = static_cast<int>(i / kCols) * (kCell + kLabel);
        std::string n = cells[i].name;
        std::string line2;
        // The search begins 26 characters from the end, so a slash found there leaves at most 25
        // for the second line. Without a usable slash the last 26 are split off: a 30 character
        // name becomes 4 and 26.
        if (n.size() > 26) {
            // long paths wrap after a folder, keeping the file name whole on the second line
            size_t cut = n.find('/', n.size() - 26);
            if (cut == std::string::npos || cut + 1 >= n.size()) cut = n.size() - 27;
            line2 = n.substr(cut + 1);
            n = n.substr(0, cut + 1);
        }
        cairo_move_to(cr, cx + 3, cy + kCell + 10);
        cairo_show_text(cr, n.c_str());
        if (!line2.empty()) {
            cairo_move_to(cr, cx + 3, cy + kCell + 22);
            cairo_show_text(cr, line2.c_str());
        }
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surf, path.c_str());
    cairo_surface_destroy(surf);
}

// Appends instead of replacing an extension, so "a.b" becomes "a.b.png".
std::string WithPng(std::string path) {
    if (fs::path(path).extension() != ".png") path += ".png";
    return path;
}

// "middle <r> <g> <b>" of a sprite at (x, y, w, h) on its page as written, the part inside its
// border (what its labels sit on), or "middle none": the game reads it instead of the picture.
std::string MiddleLine(const art::Image& page, int x, int y, int w, int h, const art::Border& b) {
    // The border is taken off each side: a 12 x 12 sprite at (10, 20) with borders of 4 is
    // measured over the 4 x 4 area at (14, 24).
    const auto m = engine::MiddleOfPixels(page.rgba.data(), page.width, page.height, x + b.left, y + b.top,
                                          w - b.left - b.right, h - b.top - b.bottom);
    if (!m) return "middle none\n";
    char line[96];
    // Nine significant digits are enough for a float to be read back unchanged.
    std::snprintf(line, sizeof line, "middle %.9g %.9g %.9g\n", (*m)[0], (*m)[1], (*m)[2]);
    return line;
}

// A '*' counts as a wildcard only at the end, where the text before it must begin the name:
// "btn_*" matches "btn_red", and "*" alone matches every name. Other patterns must equal the name
// exactly.
bool Matches(const std::string& pattern, const std::string& name) {
    if (!pattern.empty() && pattern.back() == '*') return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == name;
}

}  // namespace

// Makes the plain textures, then the atlases, their index and the contact sheet, and only then
// removes stale outputs and rewrites the list of what was made. An exception ends the run before
// that clean-up, so the previous list stays in place. Returns 2 for a wrong argument count, 1 for
// a failure and 0 on success.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: zv_art_pack MANIFEST SVGDIR OUTDIR SHEET ICONDIR\n";
        return 2;
    }
    fs::path outDir = argv[3];
    // Names the item in hand, so the message in the catch block says which picture or step failed.
    // Keep it updated before any step that can throw.
    std::string context = argv[1];
    try {
        json manifest = json::parse(ReadFile(argv[1]));
        Paints globals;
        if (manifest.contains("paints")) AddPaints(globals, manifest["paints"]);
        Sources src{argv[2], {}, art::IconSets(argv[5])};
        std::vector<std::string> outputs;
        std::vector<SheetCell> sheet;
        std::set<std::string> written;

        for (const auto& e : manifest["textures"]) {
            for (const Made& m : Expand(e, globals, "out")) {
                context = m.name;
                // a plain texture has no description to carry a border in
                if (m.border.Any()) throw std::runtime_error("a border belongs to an atlas's sprite");
                std::string rel = WithPng(m.name);
                // Checked on the final path, so "a" and "a.png" count as the same texture.
                if (!written.insert(rel).second) throw std::runtime_error("made twice");
                art::Image img = Render(m, src);
                art::WritePng(img, (outDir / rel).string());
                outputs.push_back(rel);
                sheet.push_back({m.name, std::move(img)});
            }
        }

        std::vector<std::string> atlasNames;
        for (auto a = manifest["atlases"].begin(); a != manifest["atlases"].end(); ++a) {
            const std::string atlas = a.key();
            context = "atlas " + atlas;
            std::vector<std::string> greyed;
            if (a.value().contains("disabled")) greyed = a.value()["disabled"].get<std::vector<std::string>>();
            struct Sprite {
                std::string name;
                art::Image img;
                art::Border border;
                int madeW = 0, madeH = 0;  // before its middle was cut
                art::Image whole;          // as made, for the contact sheet, when its middle was cut
            };
            std::vector<Sprite> sprites;
            for (const auto& e : a.value()["sprites"])
                for (const Made& m : Expand(e, globals, "name")) {
                    context = atlas + "/" + m.name;
                    art::Image whole = Render(m, src);
                    // a nine-sliced sprite draws its middle stretched: a few texels of it hold it
                    art::Image img = m.border.Any() ? art::Compact(whole, m.border) : art::Image{};
                    // Without a border the full picture moves into img and whole stays empty. The
                    // code below takes an empty whole to mean that img is the uncut picture.
                    if (!m.border.Any()) std::swap(img, whole);
                    sprites.push_back({m.name, std::move(img), m.border, m.w, m.h, std::move(whole)});
                }
            // Fixed before the greyed copies are appended, so the loop does not visit them and
            // grey them again. Indexing also stays valid while push_back makes the vector grow.
            size_t authored = sprites.size();
            for (size_t i = 0; i < authored; ++i)
                for (const auto& g : greyed)
                    if (Matches(g, sprites[i].name)) {
                        sprites.push_back(
                            {sprites[i].name + "_Disabled", art::Greyed(sprites[i].img), sprites[i].border,
                             sprites[i].madeW, sprites[i].madeH,
                             sprites[i].whole.rgba.empty() ? art::Image{} : art::Greyed(sprites[i].whole)});
                        // One greyed copy is enough even when several patterns match the name.
                        break;
                    }
            std::ostringstream desc;
            std::string text = "Atlases/" + atlas + ".atlas";
            if (a.value().value("split", false)) {
                // Each sprite its own page: only the pictures a screen draws are loaded, and a
                // scene's go with it (a packed page is held whole for any one of its sprites).
                for (size_t i = 0; i < sprites.size(); ++i) {
                    const auto& [n, img, border, madeW, madeH, whole] = sprites[i];
                    char num[24];
                    // Pages are numbered by the sprite's position, so the third sprite of atlas
                    // "ui" is written to Atlases/ui/002.png. The sprite's name appears only in the
                    // description, and greyed copies take the numbers after the authored sprites.
                    std::snprintf(num, sizeof num, "%03zu", i);
                    const std::string page = "Atlases/" + atlas + "/" + num;
                    art::WritePng(img, (outDir / (page + ".png")).string());
                    outputs.push_back(page + ".png");
                    desc << "texture " << page << " " << img.width << " " << img.height << "\n";
                    desc << art::SpriteLines(n, 0, 0, img.width, img.height, border, madeW, madeH);
                    // Has to follow WritePng, because the colour is measured on the file just
                    // written and not on img.
                    desc << MiddleLine(art::ReadPng((outDir / (page + ".png")).string()), 0, 0, img.width,
                                       img.height, border);
                    sheet.push_back({atlas + ":" + n, whole.rgba.empty() ? img : whole});
                }
            } else {
                std::vector<art::SpriteIn> in;
                // Pack returns its placements in this same order, which is what lets placed[i] be
                // paired with sprites[i] below.
                for (const auto& s : sprites) in.push_back({s.name, s.img.width, s.img.height});
                context = "atlas " + atlas;
                art::PackResult packed = art::Pack(in, a.value().value("max", 4096));
                art::Image page;
                page.width = packed.width;
                page.height = packed.height;
                // Starts fully transparent, so the padding between sprites and any unfilled area
                // stay so.
                page.rgba.assign(static_cast<size_t>(page.width) * page.height * 4, 0);
                desc << "texture Atlases/" << atlas << " " << page.width << " " << page.height << "\n";
                for (size_t i = 0; i < sprites.size(); ++i) {
                    const auto& p = packed.placed[i];
                    const auto& img = sprites[i].img;
                    // Rows are copied whole, four bytes a pixel, without blending. Placed sizes
                    // equal the sprite sizes, as the packer does not rotate or scale.
                    for (int y = 0; y < p.h; ++y)
                        std::copy_n(img.At(0, y), p.w * 4, page.At(p.x, p.y + y));
                }
                std::string png = "Atlases/" + atlas + ".png";
                art::WritePng(page, (outDir / png).string());
                outputs.push_back(png);
                // The packed page is read back once, and each sprite's middle is then measured at
                // its place on it.
                const art::Image written = art::ReadPng((outDir / png).string());
                for (size_t i = 0; i < sprites.size(); ++i) {
                    const auto& p = packed.placed[i];
                    desc << art::SpriteLines(p.name, p.x, p.y, p.w, p.h, sprites[i].border, sprites[i].madeW,
                                             sprites[i].madeH);
                    desc << MiddleLine(written, p.x, p.y, p.w, p.h, sprites[i].border);
                    const art::Image& whole = sprites[i].whole;
                    sheet.push_back({atlas + ":" + p.name, whole.rgba.empty() ? sprites[i].img : whole});
                }
            }
            // Opening a stream creates no folders; this relies on WritePng having made Atlases for
            // the pages above.
            std::ofstream(outDir / text, std::ios::binary) << desc.str();
            outputs.push_back(text);
            atlasNames.push_back(atlas);
        }
        context = "atlas index";
        {
            std::ofstream index(outDir / "Atlases/index.txt", std::ios::binary);
            for (const auto& n : atlasNames) index << n << "\n";
        }
        outputs.push_back("Atlases/index.txt");

        context = "contact sheet";
        WriteContactSheet(sheet, argv[4]);

        // pictures an earlier run made that the manifest no longer lists go, so nothing stale is found
        fs::path stamp = outDir / ".art-outputs";
        std::set<std::string> now(outputs.begin(), outputs.end());
        if (std::ifstream old{stamp}) {
            for (std::string line; std::getline(old, line);)
                if (!line.empty() && !now.count(line)) {
                    // The error code overload keeps a file that is already gone or cannot be
                    // removed from stopping the run.
                    std::error_code ec;
                    fs::remove(outDir / line, ec);
                }
        }
        std::ofstream out(stamp, std::ios::binary);
        for (const auto& o : outputs) out << o << "\n";
        std::cout << "art: " << written.size() << " textures, " << atlasNames.size() << " atlases\n";
    } catch (const std::exception& ex) {
        std::cerr << context << ": " << ex.what() << "\n";
        return 1;
    }
    return 0;
}
