#include "packer.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

namespace art {
namespace {

struct Segment {
    int x, y, w;  // the top of the filled area over [x, x + w)
};

// Bottom-left skyline placement into a page `width` wide; the page's height when everything fits
// within maxHeight, else -1.
int TrySkyline(const std::vector<SpriteIn>& sprites, const std::vector<size_t>& order, int width, int maxHeight,
               std::vector<Placed>& out) {
    std::vector<Segment> sky{{0, 0, width + kPadding}};  // the padding after the last column is free
    int height = 0;
    for (size_t i : order) {
        const SpriteIn& s = sprites[i];
        const int fw = s.w + kPadding;  // footprint: the sprite and the gap after it
        int bestTop = -1, bestX = 0, bestY = 0;
        size_t bestAt = 0;
        for (size_t a = 0; a < sky.size(); ++a) {
            const int x = sky[a].x;
            if (x + fw > width + kPadding) break;
            int y = 0;
            for (size_t b = a; b < sky.size() && sky[b].x < x + fw; ++b) y = std::max(y, sky[b].y);
            const int top = y + s.h;
            if (top > maxHeight) continue;
            if (bestTop < 0 || top < bestTop || (top == bestTop && x < bestX)) {
                bestTop = top, bestX = x, bestY = y, bestAt = a;
            }
        }
        if (bestTop < 0) return -1;
        out[i] = Placed{s.name, bestX, bestY, s.w, s.h};
        height = std::max(height, bestTop);
        // the new segment replaces what it covers; a segment it cuts keeps its remainder
        const int end = bestX + fw;
        std::vector<Segment> next(sky.begin(), sky.begin() + static_cast<long>(bestAt));
        next.push_back({bestX, bestTop + kPadding, fw});
        for (size_t b = bestAt; b < sky.size(); ++b) {
            const Segment& g = sky[b];
            if (g.x + g.w <= end) continue;
            if (g.x < end) next.push_back({end, g.y, g.x + g.w - end});
            else next.push_back(g);
        }
        // neighbours at one height become one segment
        sky.clear();
        for (const Segment& g : next) {
            if (!sky.empty() && sky.back().y == g.y) sky.back().w += g.w;
            else sky.push_back(g);
        }
    }
    return height;
}

}  // namespace

PackResult Pack(const std::vector<SpriteIn>& sprites, int maxSide) {
    std::set<std::string> names;
    int widest = 1;
    for (const auto& s : sprites) {
        if (!names.insert(s.name).second) throw std::runtime_error("duplicate sprite \"" + s.name + "\"");
        if (s.w <= 0 || s.h <= 0) throw std::runtime_error("sprite \"" + s.name + "\" has no size");
        if (s.w > maxSide || s.h > maxSide)
            throw std::runtime_error("sprite \"" + s.name + "\" is larger than " + std::to_string(maxSide));
        widest = std::max(widest, s.w);
    }
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sprites[a].h != sprites[b].h ? sprites[a].h > sprites[b].h : sprites[a].w > sprites[b].w;
    });
    // Every page width from the widest sprite up is tried; the smallest area wins, then the squarer.
    PackResult best;
    long bestArea = -1;
    std::vector<Placed> placed(sprites.size());
    for (int width = widest; width <= maxSide; width += width < 256 ? 4 : 16) {
        const int height = TrySkyline(sprites, order, width, maxSide, placed);
        if (height < 0) continue;
        int used = 0;
        for (const Placed& p : placed) used = std::max(used, p.x + p.w);
        const long area = static_cast<long>(used) * std::max(height, 1);
        if (bestArea < 0 || area < bestArea ||
            (area == bestArea && std::max(used, height) < std::max(best.width, best.height))) {
            bestArea = area;
            best.width = std::max(used, 1);
            best.height = std::max(height, 1);
            best.placed = placed;
        }
    }
    if (bestArea < 0) throw std::runtime_error("sprites do not fit a " + std::to_string(maxSide) + " px texture");
    return best;
}

}  // namespace art
