#include "packer.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

namespace art {
namespace {
// Places all sprites on shelves of a side x side square; false when they do not fit.
bool TryShelves(const std::vector<SpriteIn>& sprites, const std::vector<size_t>& order, int side,
                std::vector<Placed>& out) {
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const auto& s = sprites[i];
        if (x + s.w > side) {
            y += shelf + kPadding;
            x = 0;
            shelf = 0;
        }
        if (s.w > side || y + s.h > side) return false;
        out[i] = Placed{s.name, x, y, s.w, s.h};
        x += s.w + kPadding;
        shelf = std::max(shelf, s.h);
    }
    return true;
}
}  // namespace

PackResult Pack(const std::vector<SpriteIn>& sprites, int maxSide) {
    std::set<std::string> names;
    for (const auto& s : sprites) {
        if (!names.insert(s.name).second) throw std::runtime_error("duplicate sprite \"" + s.name + "\"");
        if (s.w <= 0 || s.h <= 0) throw std::runtime_error("sprite \"" + s.name + "\" has no size");
        if (s.w > maxSide || s.h > maxSide)
            throw std::runtime_error("sprite \"" + s.name + "\" is larger than " + std::to_string(maxSide));
    }
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sprites[a].h > sprites[b].h; });
    PackResult r;
    r.placed.resize(sprites.size());
    for (int side = 16; side <= maxSide; side *= 2) {
        if (TryShelves(sprites, order, side, r.placed)) {
            r.side = side;
            return r;
        }
    }
    // the last try at exactly maxSide covers a maxSide that is no power of two
    if (TryShelves(sprites, order, maxSide, r.placed)) {
        r.side = maxSide;
        return r;
    }
    throw std::runtime_error("sprites do not fit a " + std::to_string(maxSide) + " px texture");
}

}  // namespace art
