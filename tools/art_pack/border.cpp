/*
 * Works out the nine-slice border of a sprite from JSON, cuts the repeated part out of its picture
 * and writes its lines for the atlas description. BorderOf accepts only borders that leave a
 * middle of at least one pixel each way. Compact needs such a middle too, since it takes the
 * middle's first column and row as the pattern for the rest. SpriteLines then records the packed
 * size, and the size before the cut where that was larger. A bad border or an uneven picture is
 * reported by throwing std::runtime_error.
 */
#include "border.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

// Any other count throws, an empty list included. BorderOf relies on that to reject an empty text
// or a JSON value of the wrong type.
Border FromNumbers(const std::vector<int>& n, const std::string& what) {
    if (n.size() == 1) return {n[0], n[0], n[0], n[0]};
    if (n.size() == 4) return {n[0], n[1], n[2], n[3]};
    throw std::runtime_error("bad border " + what + ": one number or four (left top right bottom)");
}

}  // namespace

Border BorderOf(const nlohmann::json& entry, const nlohmann::json& variant, int w, int h) {
    Border b;
    std::string what;
    // A variant with its own "@border" hides the entry's "border" completely, so "none" gives a
    // sprite no border even where the entry has one.
    if (variant.is_object() && variant.contains("@border")) {
        const nlohmann::json& v = variant["@border"];
        what = v.dump();
        if (!v.is_string()) throw std::runtime_error("bad @border " + what + ": a text");
        const std::string text = v.get<std::string>();
        if (text == "none") return {};
        std::istringstream in(text);
        std::vector<int> n;
        for (std::string word; in >> word;) {
            size_t used = 0;
            int value = 0;
            try {
                value = std::stoi(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first character it cannot use: "12px" gives 12 with used at 2, not
            // 4, and is refused. Where stoi throws, used is 0, which no word read by >> can match.
            if (used != word.size()) throw std::runtime_error("bad @border " + what + ": not a number");
            n.push_back(value);
        }
        b = FromNumbers(n, what);
    } else if (entry.contains("border")) {
        const nlohmann::json& v = entry["border"];
        what = v.dump();
        std::vector<int> n;
        if (v.is_number_integer()) {
            n.push_back(v.get<int>());
        } else if (v.is_array()) {
            for (const auto& x : v) {
                if (!x.is_number_integer()) throw std::runtime_error("bad border " + what + ": not a number");
                n.push_back(x.get<int>());
            }
        }
        b = FromNumbers(n, what);
    } else {
        return {};
    }
    if (b.left < 0 || b.top < 0 || b.right < 0 || b.bottom < 0)
        throw std::runtime_error("bad border " + what + ": below zero");
    // Equality is refused too: insets of 8 and 8 leave a 16 pixel width nothing, while 17 pixels
    // leave one column.
    if (b.left + b.right >= w || b.top + b.bottom >= h)
        throw std::runtime_error("border " + what + " leaves a " + std::to_string(w) + " x " +
                                 std::to_string(h) + " sprite no middle");
    return b;
}

namespace {

// Two texels that look the same: both clear, or each channel within a step of rounding.
bool Same(const uint8_t* a, const uint8_t* b) {
    if (a[3] == 0 && b[3] == 0) return true;
    // The colour under two fully clear texels is ignored above; otherwise alpha is compared along
    // with the colours, and a difference of 2 still passes.
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 2) return false;
    return true;
}

}  // namespace

Image Compact(const Image& img, const Border& b, int keep) {
    const int midW = img.width - b.left - b.right, midH = img.height - b.top - b.bottom;
    if (midW < 1 || midH < 1) throw std::runtime_error("the border leaves the picture no middle");
    // Always throws, so the first mismatch ends the check.
    auto differs = [&](int x, int y, int fromX, int fromY, const char* way) {
        throw std::runtime_error("the picture stretches unevenly " + std::string(way) + ": texel " +
                                 std::to_string(x) + "," + std::to_string(y) + " differs from " +
                                 std::to_string(fromX) + "," + std::to_string(fromY) + " (border " +
                                 std::to_string(b.left) + " " + std::to_string(b.top) + " " +
                                 std::to_string(b.right) + " " + std::to_string(b.bottom) + ")");
    };
    // every column of the middle span the same, and every row
    for (int y = 0; y < img.height; ++y)
        for (int x = b.left + 1; x < b.left + midW; ++x)
            if (!Same(img.At(x, y), img.At(b.left, y))) differs(x, y, b.left, y, "across its middle");
    // Both checks compare with the first line of the middle, not with a neighbour, so a slow
    // gradient is caught once it has drifted by more than 2. This one covers the full width, side
    // edges included; only the four corners are never compared.
    for (int y = b.top + 1; y < b.top + midH; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!Same(img.At(x, y), img.At(x, b.top))) differs(x, y, x, b.top, "down its middle");
    // A middle already shorter than keep stays as it is.
    const int keptW = std::min(midW, keep), keptH = std::min(midH, keep);
    Image out;
    out.width = b.left + keptW + b.right;
    out.height = b.top + keptH + b.bottom;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Rows past the kept middle are counted from the bottom edge. With height 100, insets of
        // 10 and keep 4, the output is 24 high: row 13 comes from 13, row 14 from 100 - (24 - 14)
        // = 90. Columns work the same way below.
        const int sy = y < b.top + keptH ? y : img.height - (out.height - y);
        for (int x = 0; x < out.width; ++x) {
            const int sx = x < b.left + keptW ? x : img.width - (out.width - x);
            std::copy_n(img.At(sx, sy), 4, out.At(x, y));
        }
    }
    return out;
}

std::string SpriteLines(const std::string& name, int x, int y, int w, int h, const Border& border, int madeW,
                        int madeH) {
    std::ostringstream out;
    out << "sprite " << name << " " << x << " " << y << " " << w << " " << h << "\n";
    if (border.Any()) {
        out << "border " << border.left << " " << border.top << " " << border.right << " " << border.bottom;
        // One larger side is enough to write both numbers; the other falls back to the packed
        // size. A 24 x 30 sprite made 100 wide with madeH at 0 gets "100 30".
        if (madeW > w || madeH > h) out << " " << std::max(madeW, w) << " " << std::max(madeH, h);
        out << "\n";
    }
    return out.str();
}

}  // namespace art
