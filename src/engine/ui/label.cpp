#include "engine/ui/label.h"

#include <algorithm>

#include "engine/ui/text_measure.h"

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

// One code point of a line with its colour.
struct Glyph {
    std::string_view bytes;
    Color color;
};

size_t CodePointLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::vector<TextRun> RunsOf(const std::vector<Glyph>& glyphs) {
    std::vector<TextRun> runs;
    for (const Glyph& g : glyphs) {
        if (runs.empty() || !(runs.back().color == g.color)) runs.push_back({"", g.color});
        runs.back().text.append(g.bytes);
    }
    return runs;
}

// As the renderer lays a line out: run after run.
float WidthOf(const std::vector<Glyph>& glyphs, int fontSize) {
    float w = 0;
    for (const TextRun& r : RunsOf(glyphs)) w += MeasureText(r.text, fontSize);
    return w;
}

void WrapLine(const TextLine& line, float width, int fontSize, std::vector<TextLine>& out) {
    std::vector<Glyph> glyphs;
    for (const TextRun& run : line.runs)
        for (size_t i = 0; i < run.text.size();) {
            const size_t n = std::min(CodePointLength(static_cast<unsigned char>(run.text[i])), run.text.size() - i);
            glyphs.push_back({std::string_view(run.text).substr(i, n), run.color});
            i += n;
        }
    std::vector<Glyph> current;
    bool broke = false;  // the current line follows a break
    auto emit = [&] {
        out.push_back({RunsOf(current)});
        current.clear();
        broke = true;
    };
    size_t i = 0;
    while (i < glyphs.size()) {
        std::vector<Glyph> spaces, word;
        while (i < glyphs.size() && glyphs[i].bytes == " ") spaces.push_back(glyphs[i++]);
        while (i < glyphs.size() && glyphs[i].bytes != " ") word.push_back(glyphs[i++]);
        if (current.empty() && broke) spaces.clear();  // the space at a break goes
        std::vector<Glyph> joined = current;
        joined.insert(joined.end(), spaces.begin(), spaces.end());
        joined.insert(joined.end(), word.begin(), word.end());
        if (WidthOf(joined, fontSize) <= width || (current.empty() && word.empty())) {
            current = std::move(joined);
            continue;
        }
        if (!current.empty()) emit();
        // the word on a line of its own, split between code points while it is too wide
        for (const Glyph& g : word) {
            current.push_back(g);
            if (current.size() > 1 && WidthOf(current, fontSize) > width) {
                current.pop_back();
                emit();
                current.push_back(g);
            }
        }
    }
    if (!current.empty() || !broke) out.push_back({RunsOf(current)});
}

}  // namespace

std::vector<TextLine> WrapLines(const std::vector<TextLine>& lines, float width, int fontSize) {
    std::vector<TextLine> out;
    for (const TextLine& line : lines) WrapLine(line, width, fontSize, out);
    return out;
}

std::vector<TextLine> ParseMarkup(std::string_view text, Color base, bool encoding) {
    std::vector<TextLine> lines;
    ParseMarkupInto(text, base, encoding, lines);
    return lines;
}

void ParseMarkupInto(std::string_view text, Color base, bool encoding, std::vector<TextLine>& out) {
    // Lines, runs and their strings already in `out` are written over, so a text laid out again
    // in the same shape (a counter ticking) reuses their storage.
    thread_local std::vector<Color> stack;
    if (stack.capacity() < 8) stack.reserve(8);  // colours nest a few deep: the first tag grows nothing
    stack.assign(1, base);
    size_t lineCount = 0, runCount = 0;
    TextRun* open = nullptr;  // the run being written, none between runs
    auto endLine = [&] {
        auto& runs = out[lineCount - 1].runs;
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(runCount), runs.end());
    };
    auto startLine = [&] {
        if (lineCount > 0) endLine();
        if (lineCount == out.size()) {
            // room for a run from the start: a line laid out empty (a counter before its first
            // number) takes its first text without growing
            out.emplace_back();
            out.back().runs.reserve(1);
        }
        ++lineCount;
        runCount = 0;
        open = nullptr;
    };
    auto put = [&](char ch) {
        if (!open) {
            auto& runs = out[lineCount - 1].runs;
            if (runCount == runs.size()) runs.emplace_back();
            open = &runs[runCount++];
            open->text.clear();
            open->color = stack.back();
        }
        open->text.push_back(ch);
    };
    startLine();
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            startLine();
            continue;
        }
        if (ch == '[' && encoding) {
            const std::string_view rest = text.substr(i);
            if (rest.substr(0, 3) == "[-]") {
                open = nullptr;
                if (stack.size() > 1) stack.pop_back();
                i += 2;
                continue;
            }
            Color c;
            if (ParseColorTag(rest, c)) {
                open = nullptr;
                c.a = base.a;
                stack.push_back(c);
                i += 7;
                continue;
            }
        }
        put(ch);
    }
    endLine();
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(lineCount), out.end());
}

void Label::SetText(std::string_view t) {
    shownBytes_ = kAllShown;
    if (t == text_) return;
    text_.assign(t);
    linesStale_ = true;
}

void Label::SetPlainText(std::string_view t) {
    SetSupportEncoding(false);
    SetText(t);
}

void Label::SetSupportEncoding(bool on) {
    if (on == encoding_) return;
    encoding_ = on;
    linesStale_ = true;
}

TextAlignment Label::resolvedAlignment() const {
    if (alignment != TextAlignment::Automatic) return alignment;
    const float x = PivotOffset(pivot).x;
    return x < 0.25f ? TextAlignment::Left : (x > 0.75f ? TextAlignment::Right : TextAlignment::Center);
}

void Label::LayOut(std::string_view text, Color base, bool wrap, std::vector<TextLine>& out) const {
    ParseMarkupInto(text, base, encoding_, out);
    if (wrap) out = WrapLines(out, static_cast<float>(width()), fontSize);
}

const std::shared_ptr<std::vector<TextLine>>& Label::CurrentLines(Prepared& p) const {
    const Color base = BaseColor();
    const bool wrap = Wraps();
    const uint64_t measure = wrap ? TextMeasureGeneration() : 0;
    if (p.lines && p.encoding == encoding_ && p.color == base && p.wrap == wrap && (!wrap || p.width == width()) &&
        p.measure == measure)
        return p.lines;
    if (!p.lines || p.lines.use_count() > 1) p.lines = std::make_shared<std::vector<TextLine>>();
    LayOut(p.text, base, wrap, *p.lines);
    p.encoding = encoding_;
    p.color = base;
    p.wrap = wrap;
    p.width = width();
    p.measure = measure;
    return p.lines;
}

void Label::PrepareText(std::string_view text) {
    if (text.empty()) return;
    for (const Prepared& p : prepared_)
        if (p.text == text) return;
    Prepared p;
    p.text.assign(text);
    prepared_.push_back(std::move(p));
    CurrentLines(prepared_.back());
    text_.reserve(text.size());  // SetText then copies it into room it has
}

std::shared_ptr<const std::vector<TextLine>> Label::lines() const {
    const Color base = BaseColor();
    const bool wrap = Wraps();
    const uint64_t measure = wrap ? TextMeasureGeneration() : 0;
    if (!lines_ || linesStale_ || !(linesColor_ == base) || linesWrap_ != wrap || (wrap && linesWidth_ != width()) ||
        linesMeasure_ != measure) {
        const Prepared* prepared = nullptr;
        for (Prepared& p : prepared_)
            if (p.text == text_) {
                CurrentLines(p);
                prepared = &p;
                break;
            }
        if (prepared) {
            // shared with the prepared text: never written over (a later text lays out in new lines)
            if (lines_ && lines_.use_count() == 1) spareLines_ = std::move(lines_);
            lines_ = prepared->lines;
        } else {
            // Written over in place unless a draw list still holds the old lines; then in the lines
            // before those, which the last frame's list has let go (a text changing frame after
            // frame lays out in the same two).
            if (!lines_ || lines_.use_count() > 1) {
                if (spareLines_ && spareLines_.use_count() == 1) {
                    std::swap(lines_, spareLines_);
                } else {
                    spareLines_ = std::move(lines_);
                    lines_ = std::make_shared<std::vector<TextLine>>();
                }
            }
            LayOut(text_, base, wrap, *lines_);
        }
        linesStale_ = false;
        ++linesBuilt_;
        linesColor_ = base;
        linesWrap_ = wrap;
        linesWidth_ = width();
        linesMeasure_ = measure;
    }
    return lines_;
}

void Label::PrepareLines() const {
    for (auto* lines : {&lines_, &spareLines_}) {
        if (*lines) continue;
        *lines = std::make_shared<std::vector<TextLine>>(1);
        (*lines)->front().runs.resize(1);
    }
    linesStale_ = true;
}

int Label::drawnFontSize() const {
    if (!shrinkToFit || wordWrap || width() <= 0) return fontSize;
    const auto drawn = lines();
    const uint64_t measure = TextMeasureGeneration();
    if (fittedLines_ != linesBuilt_ || fittedFor_ != fontSize || fittedWidth_ != width() ||
        fittedMeasure_ != measure) {
        float widest = 0;
        for (const TextLine& line : *drawn) {
            float w = 0;
            for (const TextRun& r : line.runs) w += MeasureText(r.text, fontSize);
            widest = std::max(widest, w);
        }
        fitted_ = fontSize;
        // text width grows about in step with the size; the measure confirms each step down
        if (widest > float(width())) {
            fitted_ = std::max(8, static_cast<int>(float(fontSize) * float(width()) / widest));
            while (fitted_ > 8) {
                float w = 0;
                for (const TextLine& line : *drawn) {
                    float lw = 0;
                    for (const TextRun& r : line.runs) lw += MeasureText(r.text, fitted_);
                    w = std::max(w, lw);
                }
                if (w <= float(width())) break;
                --fitted_;
            }
        }
        fittedLines_ = linesBuilt_;
        fittedFor_ = fontSize;
        fittedWidth_ = width();
        fittedMeasure_ = measure;
    }
    return fitted_;
}

void Label::Fill(DrawList& out, Color finalColor) const {
    if (text_.empty() || shownBytes_ == 0) return;
    out.AddText(lines(), drawnFontSize(), resolvedAlignment(), PivotOffset(pivot).y, transform().WorldMatrix(),
                localRect(), finalColor.a, shownBytes_);
}

}  // namespace engine
