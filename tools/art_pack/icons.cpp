/*
 * Looks up icons in installed Iconify sets and turns them into an SVG view box and body, ready to
 * be recoloured. IconSets::Get splits a "set:name" reference, reads the set's JSON on first use
 * and hands it to FindIcon, which follows aliases and turns their flips and rotations into one
 * transform. Sets and finished icons are both kept in the object's maps, so a repeated reference
 * does no new work. Recoloured takes a finished icon and swaps currentColor for a real colour.
 */
#include "icons.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

using nlohmann::json;

// %g writes whole numbers without a decimal point, 16 rather than 16.000000, and keeps six
// significant digits.
std::string Num(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", v);
    return s;
}

struct Box {
    double left = 0, top = 0, width = 16, height = 16;  // Iconify's defaults
};

// A field that is absent keeps the value already in the box, so calls must go from general to
// specific: set, icon, then aliases.
void TakeBox(const json& from, Box& box) {
    box.left = from.value("left", box.left);
    box.top = from.value("top", box.top);
    box.width = from.value("width", box.width);
    box.height = from.value("height", box.height);
}

}  // namespace

Icon FindIcon(const json& set, const std::string& name) {
    if (!set.is_object() || !set.contains("icons") || !set["icons"].is_object())
        throw std::runtime_error("not an Iconify icon set");
    Box box;
    TakeBox(set, box);
    // an alias names its parent and may flip, turn or resize it; the flips and turns add up
    std::string at = name;
    const json* icon = nullptr;
    std::vector<const json*> chain;
    // The limit ends a chain of aliases that loops back on itself, which then fails as a missing
    // icon. It leaves room for seven aliases before the icon.
    for (int depth = 0; depth < 8 && !icon; ++depth) {
        if (set["icons"].contains(at)) {
            icon = &set["icons"][at];
        } else if (set.contains("aliases") && set["aliases"].contains(at)) {
            const json& alias = set["aliases"][at];
            chain.push_back(&alias);
            at = alias.value("parent", "");
        } else {
            break;
        }
    }
    if (!icon || !icon->contains("body")) throw std::runtime_error("no icon \"" + name + "\" in the set");
    TakeBox(*icon, box);
    bool hFlip = icon->value("hFlip", false);
    bool vFlip = icon->value("vFlip", false);
    int turns = icon->value("rotate", 0);
    // The chain was gathered from the requested name towards the icon. Walking it backwards
    // applies the requested alias last, so its box values win.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        TakeBox(**it, box);
        // Unequal means exactly one side flips: a flip of an already flipped icon cancels out.
        hFlip = hFlip != (*it)->value("hFlip", false);
        vFlip = vFlip != (*it)->value("vFlip", false);
        turns += (*it)->value("rotate", 0);
    }

    std::string transform;
    if (hFlip && vFlip) {
        turns += 2;  // both flips are half a turn
    } else if (hFlip || vFlip) {
        // The shift brings the mirrored drawing back to start at 0,0: with left 2 and width 16, x
        // 2 goes to 16 and x 18 to 0. That is why the box's origin is cleared below.
        transform = hFlip ? "translate(" + Num(box.width + box.left) + " " + Num(-box.top) + ") scale(-1 1)"
                          : "translate(" + Num(-box.left) + " " + Num(box.height + box.top) + ") scale(1 -1)";
        box.left = box.top = 0;
    }
    // Brings any sum into 0 to 3, negative ones too: -1 becomes 3.
    turns = ((turns % 4) + 4) % 4;
    std::string turn;
    // A quarter turn pivots so that the drawing lands on the box with its sides swapped: 24 x 16
    // at 0,0 turns about 8,8 and fills 16 x 24.
    if (turns == 1)
        turn = "rotate(90 " + Num(box.height / 2 + box.top) + " " + Num(box.height / 2 + box.top) + ")";
    if (turns == 2)
        turn = "rotate(180 " + Num(box.width / 2 + box.left) + " " + Num(box.height / 2 + box.top) + ")";
    if (turns == 3)
        turn = "rotate(-90 " + Num(box.width / 2 + box.left) + " " + Num(box.width / 2 + box.left) + ")";
    // SVG applies the rightmost transform first, so the flip happens before the turn, whose pivot
    // was computed from the box after the flip.
    if (!turn.empty()) transform = transform.empty() ? turn : turn + " " + transform;
    if (turns % 2 == 1) {
        std::swap(box.left, box.top);
        std::swap(box.width, box.height);
    }

    Icon out;
    out.viewBox = Num(box.left) + " " + Num(box.top) + " " + Num(box.width) + " " + Num(box.height);
    out.body = (*icon)["body"].get<std::string>();
    if (!transform.empty()) out.body = "<g transform=\"" + transform + "\">" + out.body + "</g>";
    return out;
}

std::string Recoloured(const Icon& icon, const std::string& colour) {
    // a colour of its own is any fill or stroke that is neither currentColor nor none
    for (const char* attr : {"fill=\"", "stroke=\""}) {
        const std::string key = attr;
        for (size_t at = icon.body.find(key); at != std::string::npos; at = icon.body.find(key, at + 1)) {
            const size_t from = at + key.size();
            // The value runs up to the next quote, so fill="#f00" throws with #f00 in the message.
            const std::string value = icon.body.substr(from, icon.body.find('"', from) - from);
            if (value != "currentColor" && value != "none")
                throw std::runtime_error("the icon has a colour of its own (" + value + ")");
        }
    }
    // A style may carry colours that the attribute scan above does not read.
    if (icon.body.find("style=") != std::string::npos)
        throw std::runtime_error("the icon has a style of its own");
    std::string out = icon.body;
    const std::string cur = "currentColor";
    for (size_t at; (at = out.find(cur)) != std::string::npos;) out.replace(at, cur.size(), colour);
    return out;
}

const Icon& IconSets::Get(const std::string& ref) {
    if (auto it = icons_.find(ref); it != icons_.end()) return it->second;
    const size_t colon = ref.find(':');
    // Refuses "home", ":home" and "home:" alike.
    if (colon == std::string::npos || colon == 0 || colon + 1 == ref.size())
        throw std::runtime_error("icon \"" + ref + "\" is not of the form set:name");
    const std::string setName = ref.substr(0, colon);
    auto set = sets_.find(setName);
    if (set == sets_.end()) {
        const std::filesystem::path file = root_ / "@iconify-json" / setName / "icons.json";
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error("the icon set " + setName + " is not installed (no " + file.string() +
                                     "): run scripts/deps.sh");
        // With exceptions turned off, a syntax error comes back as a discarded value. The set is
        // stored only after this check, so a broken file is not remembered.
        json parsed = json::parse(in, nullptr, false);
        if (parsed.is_discarded())
            throw std::runtime_error(file.string() + " is not JSON: run scripts/deps.sh again");
        set = sets_.emplace(setName, std::move(parsed)).first;
    }
    // FindIcon knows only the icon's name, so the set's name is put in front of its message here.
    // If it throws, nothing is stored for this reference.
    try {
        return icons_.emplace(ref, FindIcon(set->second, ref.substr(colon + 1))).first->second;
    } catch (const std::exception& e) {
        throw std::runtime_error(setName + ": " + e.what());
    }
}

}  // namespace art
