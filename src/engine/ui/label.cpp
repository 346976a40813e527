#include "engine/ui/label.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "[RRGGBB]" at the start of s, as a colour.
bool ParseColorTag(std::string_view s, Color& out) {
    if (s.size() < 8 || s[0] != '[' || s[7] != ']') return false;
    int v[6];
    for (int i = 0; i < 6; ++i)
        if ((v[i] = HexDigit(s[1 + i])) < 0) return false;
    out = {(v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f, (v[4] * 16 + v[5]) / 255.0f, 1};
    return true;
}

}  // namespace

std::vector<TextLine> ParseMarkup(std::string_view text, Color base, bool encoding) {
    std::vector<TextLine> lines(1);
    std::vector<Color> stack{base};
    std::string run;
    auto flush = [&] {
        if (run.empty()) return;
        lines.back().runs.push_back({std::move(run), stack.back()});
        run.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            flush();
            lines.emplace_back();
            continue;
        }
        if (ch == '[' && encoding) {
            const std::string_view rest = text.substr(i);
            if (rest.substr(0, 3) == "[-]") {
                flush();
                if (stack.size() > 1) stack.pop_back();
                i += 2;
                continue;
            }
            Color c;
            if (ParseColorTag(rest, c)) {
                flush();
                c.a = base.a;
                stack.push_back(c);
                i += 7;
                continue;
            }
        }
        run.push_back(ch);
    }
    flush();
    return lines;
}

void Label::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    lines_.reset();
}

void Label::SetPlainText(std::string t) {
    SetSupportEncoding(false);
    SetText(std::move(t));
}

void Label::SetSupportEncoding(bool on) {
    if (on == encoding_) return;
    encoding_ = on;
    lines_.reset();
}

TextAlignment Label::resolvedAlignment() const {
    if (alignment != TextAlignment::Automatic) return alignment;
    const float x = PivotOffset(pivot).x;
    return x < 0.25f ? TextAlignment::Left : (x > 0.75f ? TextAlignment::Right : TextAlignment::Center);
}

std::shared_ptr<const std::vector<TextLine>> Label::lines() const {
    const Color base{color.r, color.g, color.b, 1};
    if (!lines_ || !(linesColor_ == base)) {
        lines_ = std::make_shared<const std::vector<TextLine>>(ParseMarkup(text_, base, encoding_));
        linesColor_ = base;
    }
    return lines_;
}

void Label::Fill(DrawList& out, Color finalColor) const {
    if (text_.empty()) return;
    out.AddText(lines(), fontSize, resolvedAlignment(), PivotOffset(pivot).y, transform().WorldMatrix(),
                localRect(), finalColor.a);
}

}  // namespace engine
